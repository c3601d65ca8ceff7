// Times a 5,000-row list printout: layout into sheets, then PDF, HTML, RTF and CSV.
//   bench_report [rows, default 5000] [output folder, default a temporary one]
#include "core/Progress.h"
#include "report/HtmlExport.h"
#include "report/ListExport.h"
#include "report/PdfExport.h"
#include "report/RtfExport.h"
#include "report/Report.h"
#include "report/ReportLayout.h"
#include "report/RowSource.h"
#include "report/TemplateLoader.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace tolma;
using namespace Qt::StringLiterals;

namespace {

// The printout's template: a caption line on every sheet, a page counter at the foot, column
// titles over a data band read from the "persons" source, and a closing total. The column widths
// 12+30+70+22+56 add up to 190, the caption's width. Each data cell's {Num}, {RegNum}, {Name},
// {Born} or {Address} must match a column name given to TableRows in persons().
const char* const kList = R"({
  "title": "Список лиц",
  "styles": {
    "cell": {"frame": "all", "valign": "center"},
    "head": {"frame": "all", "valign": "center", "align": "center", "font": {"size": 8}}
  },
  "pageHeader": {"height": 4, "cells": [{"name": "Caption", "width": 190, "height": 4, "align": "center",
                                          "font": {"size": 8}}]},
  "pageFooter": {"height": 4, "cells": [{"left": 85, "width": 20, "height": 4, "align": "center",
                                          "font": {"size": 8}, "wrap": false, "text": "Стр. {page} из {pages}"}]},
  "pages": [{"groups": [{
    "header": {"cells": [
      {"style": "head", "width": 12, "height": 8, "text": ["№", "п/п"]},
      {"style": "head", "left": 12, "width": 30, "height": 8, "text": ["Регистрационный", "номер"]},
      {"style": "head", "left": 42, "width": 70, "height": 8, "text": "Фамилия, имя, отчество"},
      {"style": "head", "left": 112, "width": 22, "height": 8, "text": ["Дата", "рождения"]},
      {"style": "head", "left": 134, "width": 56, "height": 8, "text": "Адрес"}]},
    "data": {"source": "persons", "cells": [
      {"style": "cell", "width": 12, "height": 4, "align": "center", "text": "{Num}"},
      {"style": "cell", "left": 12, "width": 30, "height": 4, "text": "{RegNum}"},
      {"style": "cell", "left": 42, "width": 70, "height": 4, "font": {"italic": true}, "text": "{Name}", "grow": true},
      {"style": "cell", "left": 112, "width": 22, "height": 4, "align": "center", "text": "{Born}"},
      {"style": "cell", "left": 134, "width": 56, "height": 4, "text": "{Address}", "grow": true}]},
    "footer": {"cells": [{"width": 190, "height": 6, "valign": "bottom", "text": "Всего лиц: {Total}"}]}}]}]
})";

// The surnames and names mix ё with a long hyphenated surname, so every row carries non-ASCII text
// of varying length.
const QStringList kSurnames = {u"Ёлкина"_s, u"Щёкин"_s, u"Семёнова-Преображенская"_s, u"Иванов"_s, u"Пётрова"_s};
const QStringList kNames = {u"Алёна Сергеевна"_s, u"Фёдор Артёмович"_s, u"Пётр Иванович"_s, u"Ольга"_s};

// Builds count rows by cycling the name lists and deriving every field from the row number. For i
// = 7: RegNum is 9007199254740993 + 7 = 9007199254741000, the surname is the third (7 % 5 = 2),
// the name the fourth (7 % 4 = 3), and Born is 08.08.1947. Because 7 % 7 == 0, the address is the
// long district form with д. 7, кв. 7.
report::TableRows persons(int count)
{
    report::TableRows rows({u"Num"_s, u"RegNum"_s, u"Name"_s, u"Born"_s, u"Address"_s});
    // Days run from 1 to 28 and months from 1 to 12, so every date is valid. Years run from 1940
    // to 1999.
    for (int i = 1; i <= count; ++i)
        rows.append({QString::number(i), u"%1"_s.arg(9007199254740993LL + i),
                     kSurnames.at(i % kSurnames.size()) + u' ' + kNames.at(i % kNames.size()),
                     u"%1.%2.19%3"_s.arg(i % 28 + 1, 2, 10, QChar(u'0')).arg(i % 12 + 1, 2, 10, QChar(u'0')).arg(40 + i % 60),
                     i % 7 == 0 ? u"Ёлкинский район, пос. Берёзовка, ул. Лесная, д. %1, кв. %2"_s.arg(i % 90).arg(i % 40)
                                : u"г. Ёлкино, ул. Мира, д. %1"_s.arg(i % 120)});
    return rows;
}

// Gives fractional seconds from the timer's nanoseconds, so the timer must have been started.
double seconds(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QGuiApplication is built, so this must come first. The
    // offscreen plugin lets the bench run without a display, and a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A non-numeric first argument gives 0 rows. QTemporaryDir removes its folder on exit, so
    // files survive only when a folder is given.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();

    // The total also covers parsing the template and generating the rows, not just the timed steps
    // below.
    QElapsedTimer total;
    total.start();
    QByteArray json(kList);
    // {Total} is replaced in the raw JSON before parsing, so the footer shows the requested count
    // rather than one counted by the report.
    json.replace("{Total}", QByteArray::number(count));
    report::Report list(report::TemplateLoader::fromJson(json, u"bench"_s));
    list.setValue(u"Caption"_s, u"Список лиц регистра: %1 строк"_s.arg(count));
    const report::TableRows rows = persons(count);
    list.setRows(u"persons"_s, rows);

    QElapsedTimer step;
    step.start();
    // Layout runs once. Every writer below reads the same Document, so each export time leaves out
    // layout.
    const report::Document document = report::layoutReport(list);
    const double layout = seconds(step);

    NoProgress progress;
    step.restart();
    const QString pdf = folder + u"/list.pdf"_s;
    report::writePdf(document, pdf, progress);
    const double writing = seconds(step);

    step.restart();
    report::writeHtml(document, folder + u"/list.html"_s, progress);
    const double html = seconds(step);

    step.restart();
    report::writeRtf(document, folder + u"/list.rtf"_s, progress);
    const double rtf = seconds(step);

    step.restart();
    report::writeCsv(document, folder + u"/list.csv"_s, progress);
    const double csv = seconds(step);

    std::printf("%d rows, %lld sheets\n", count, qint64(document.pages.size()));
    std::printf("layout         %7.3f s\n", layout);
    // The file size is divided by 1024 with integer division, so it is rounded down to whole KiB.
    std::printf("PDF            %7.3f s  (%lld KiB)\n", writing, QFileInfo(pdf).size() / 1024);
    std::printf("layout + PDF   %7.3f s\n", layout + writing);
    std::printf("HTML           %7.3f s\n", html);
    std::printf("RTF            %7.3f s\n", rtf);
    std::printf("CSV            %7.3f s\n", csv);
    std::printf("total          %7.3f s\n", seconds(total));
    return 0;
}
