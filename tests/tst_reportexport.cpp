/*
 * Writes one laid-out list document in each export format and checks the files: the PDF's text and
 * embedded fonts, HTML positions, RTF sections and shapes, CSV quoting, spreadsheet contents and
 * plain-text columns. listOf builds the document from a four-column list template whose rows are
 * chosen to stress escaping. Every writer takes the document, a target path and a Progress. Checks
 * that need outside programs call them through run and are skipped when the program is missing.
 * Cancelled and unwritable exports are checked for leaving no file behind and for their error
 * text.
 */
#include "archive/ZipArchive.h"
#include "core/Error.h"
#include "core/Progress.h"
#include "report/FontMap.h"
#include "report/HtmlExport.h"
#include "report/ListExport.h"
#include "report/PdfExport.h"
#include "report/Report.h"
#include "report/ReportLayout.h"
#include "report/RtfExport.h"
#include "report/RowSource.h"
#include "report/TemplateLoader.h"
#include "report/XlsxExport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tolma::report;
using namespace Qt::StringLiterals;

namespace {

// Header and data cells share one style and the same four columns of 15, 100, 30 and 40 mm, so
// exports that rebuild columns can line them up.
const char* const kListTemplate = R"({
  "title": "Список лиц",
  "styles": {"cell": {"frame": "all", "valign": "center"}},
  "pageHeader": {"height": 4, "cells": [{"name": "Caption", "width": 190, "height": 4, "align": "center"}]},
  "pageFooter": {"height": 4, "cells": [
    {"left": 85, "width": 20, "height": 4, "align": "center", "wrap": false, "text": "Стр. {page} из {pages}"}]},
  "pages": [{"groups": [{
    "header": {"cells": [
      {"style": "cell", "width": 15, "height": 4, "text": "№"},
      {"style": "cell", "left": 15, "width": 100, "height": 4, "text": "Фамилия; имя"},
      {"style": "cell", "left": 115, "width": 30, "height": 4, "text": "Рождён"},
      {"style": "cell", "left": 145, "width": 40, "height": 4, "text": "Рег. номер"}]},
    "data": {"source": "persons", "cells": [
      {"style": "cell", "width": 15, "height": 4, "text": "{Num}"},
      {"style": "cell", "left": 15, "width": 100, "height": 4, "text": "{Name}", "grow": true},
      {"style": "cell", "left": 115, "width": 30, "height": 4, "text": "{Born}"},
      {"style": "cell", "left": 145, "width": 40, "height": 4, "text": "{RegNum}"}]},
    "footer": {"cells": [{"width": 145, "height": 4, "text": "Всего: {Total}"}]}}]}]
})";

// Remembers whether it was asked to stop and stops after @p pages steps.
class StoppingProgress final : public tolma::Progress {
public:
    // update returns false once done reaches stopAt. With a stopAt of 1, the step at 0 passes and
    // every later step is refused.
    explicit StoppingProgress(qint64 stopAt) : m_stopAt(stopAt) {}
    void begin(const QString&, qint64) override {}
    bool update(qint64 done) override { return done < m_stopAt; }

private:
    qint64 m_stopAt;
};

// The footer's {Total} is replaced in the JSON text itself, so the footer prints the row count as
// fixed text.
Document listOf(int count)
{
    QByteArray json(kListTemplate);
    json.replace("Всего: {Total}", "Всего: " + QByteArray::number(count));
    Report report(TemplateLoader::fromJson(json, u"list.json"_s));
    report.setValue(u"Caption"_s, u"Список лиц: Ёлкина Алёна"_s);
    TableRows rows({u"Num"_s, u"Name"_s, u"Born"_s, u"RegNum"_s});
    // Row values print as they are: braces are no fields, quotes and backslashes no markup.
    const QHash<int, QString> names = {{2, u"Щёкин \"Ёж\"; Пётр"_s}, {3, u"Ёжик {Name} \\ 3"_s}};
    // Born takes i % 10 as its day, so row 140 is born on 00.01.1986. Registration numbers start
    // above 2^53, the point past which not every integer fits in a double.
    for (int i = 1; i <= count; ++i)
        rows.append({QString::number(i), names.value(i, u"Ёлкина Алёна %1"_s.arg(i)),
                     u"0%1.01.1986"_s.arg(i % 10), QString::number(9007199254740993LL + i)});
    report.setRows(u"persons"_s, rows);
    return layoutReport(report);
}

// Returns the program's standard output read as UTF-8. It returns an empty string if the program
// runs past 60 s or exits with a nonzero code, so the callers' contains checks fail rather than
// hang.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// An unreadable file reads as empty, which makes the callers' startsWith checks fail.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestReportExport : public QObject {
    Q_OBJECT

private slots:
    // 140 rows lay out on three sheets. The PDF marker and the embedded-font key are always
    // checked; the text checks need pdftotext and are skipped without it.
    void thePdfHoldsTheTextWithItsFontsEmbedded()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"список.pdf"_s);
        const Document document = listOf(140);
        QCOMPARE(document.pages.size(), 3);
        tolma::NoProgress progress;
        writePdf(document, path, progress);
        const QByteArray pdf = readAll(path);
        QVERIFY(pdf.startsWith("%PDF-"));
        // /FontFile2 is the PDF key for an embedded TrueType font program.
        QVERIFY2(pdf.contains("/FontFile2"), "the fonts must be embedded");
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString text = run(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        QVERIFY(text.contains(u"Список лиц: Ёлкина Алёна"_s));
        QVERIFY(text.contains(u"Щёкин \"Ёж\"; Пётр"_s));
        QVERIFY(text.contains(u"Ёлкина Алёна 140"_s));
        QVERIFY(text.contains(u"Стр. 1 из 3"_s));
        QVERIFY(text.contains(u"Стр. 3 из 3"_s));
        QVERIFY(text.contains(u"Всего: 140"_s));
        // pdftotext ends each page with a form feed, so three form feeds mean three pages.
        QCOMPARE(text.count(u'\f'), 3);
        // The first two lines of the pdffonts listing are its heading and a rule line.
        const QStringList fonts = run(u"pdffonts"_s, {path}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        // The emb column is read as the fifth token from the end, because the type column before
        // it can hold several words.
        for (const QString& font : fonts) {
            QVERIFY2(font.contains(u"LiberationSans"_s), qPrintable(font));
            QVERIFY2(font.split(u' ', Qt::SkipEmptyParts).at(font.split(u' ', Qt::SkipEmptyParts).size() - 5)
                         == u"yes"_s,
                     qPrintable(font));
        }
    }

    // Each writer is stopped after its first progress step. It must throw tolma::Cancelled and
    // leave nothing at the target path.
    void aCancelledExportLeavesNoFile()
    {
        QTemporaryDir dir;
        const Document document = listOf(140);
        for (const auto& write : {writePdf, writeHtml, writeRtf, writeCsv, writePlainText, writeXlsx}) {
            const QString path = dir.filePath(u"прерван"_s);
            StoppingProgress progress(1);
            QVERIFY_THROWS_EXCEPTION(tolma::Cancelled, write(document, path, progress));
            QVERIFY(!QFile::exists(path));
        }
    }

    // Writing into a folder that does not exist must throw an error whose message names the full
    // path.
    void anUnwritableFileIsReported()
    {
        tolma::NoProgress progress;
        try {
            writePdf(listOf(1), u"/nonexistent-folder/ёж.pdf"_s, progress);
            QFAIL("the export must fail");
        } catch (const tolma::Error& error) {
            QCOMPARE(error.message(), u"Не удалось записать файл «/nonexistent-folder/ёж.pdf»."_s);
        }
    }

    void theHtmlPlacesEachSheetAndLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"список.html"_s);
        const Document document = listOf(140);
        tolma::NoProgress progress;
        writeHtml(document, path, progress);
        const QString html = QString::fromUtf8(readAll(path));
        QVERIFY(html.startsWith(u"<!DOCTYPE html>"_s));
        // One sheet div per page, sized in millimetres to the A4 paper.
        QCOMPARE(html.count(u"<div class=\"sheet\" style=\"width:210.00mm;height:297.00mm\">"_s), 3);
        QVERIFY(html.contains(u">Щёкин &quot;Ёж&quot;; Пётр</span>"_s));
        QVERIFY(html.contains(u">Стр. 3 из 3</span>"_s));
        // The first data row's name: 10 mm margin, 15 mm column, 0.5 mm padding.
        const QList<PlacedCell>& cells = document.pages.first().cells;
        const PlacedCell& name = *std::find_if(cells.begin(), cells.end(), [](const PlacedCell& cell) {
            return cell.text == u"Ёлкина Алёна 1"_s;
        });
        // The left edge is 10 + 15 + 0.5 = 25.5 mm. The top is the first line's baseline minus the
        // font ascent, printed to two decimals in millimetres.
        QVERIFY(html.contains(u"left:25.50mm;top:%1\">Ёлкина Алёна 1</span>"_s.arg(
            QString::number(name.lines.first().baseline - TextMetrics(name.font).ascent(), 'f', 2) + u"mm"_s)));
    }

    void theRtfKeepsEachLineInItsFrame()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"список.rtf"_s);
        const Document document = listOf(140);
        tolma::NoProgress progress;
        writeRtf(document, path, progress);
        const QString rtf = QString::fromLatin1(readAll(path));
        QVERIFY(rtf.startsWith(u"{\\rtf1"_s));
        // One section per page.
        QCOMPARE(rtf.count(u"\\sectd"_s), 3);
        qsizetype rules = 0;
        for (const Page& page : document.pages)
            rules += page.rules.size();
        // One shape per rule, summed over all pages.
        QCOMPARE(rtf.count(u"{\\shp{"_s), rules);
        QVERIFY(rtf.contains(u" \\u1025?\\u1078?\\u1080?\\u1082? \\{Name\\} \\\\ 3\\par"_s));
        if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
            QSKIP("no word processor (soffice) to open the RTF");
        // A word processor shows each sheet's lines on that sheet.
        QProcess convert;
        convert.start(u"soffice"_s, {u"--headless"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, dir.path(), path});
        QVERIFY(convert.waitForFinished(180000));
        // The converter writes the PDF next to the RTF under the same name, ending in .pdf.
        const QString pdf = dir.filePath(u"список.pdf"_s);
        const QString first = run(u"pdftotext"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, u"-"_s});
        QVERIFY(first.contains(u"Ёлкина Алёна 1"_s));
        QVERIFY(first.contains(u"Стр. 1 из 3"_s));
        QVERIFY(!first.contains(u"Ёлкина Алёна 140"_s));
        const QString last = run(u"pdftotext"_s, {u"-f"_s, u"3"_s, u"-l"_s, u"3"_s, pdf, u"-"_s});
        QVERIFY(last.contains(u"Ёлкина Алёна 140"_s));
        QVERIFY(last.contains(u"Стр. 3 из 3"_s));
    }

    // Fields holding the separator, a quote, a line break or a blank at an edge are quoted, with
    // inner quotes doubled. Other fields pass through as they are.
    void csvFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << u"Ёлкина"_s << u"Ёлкина"_s;
        QTest::newRow("separator") << u"Ёж; ёлка"_s << u"\"Ёж; ёлка\""_s;
        QTest::newRow("quotes") << u"ОВД \"Ёлкино\""_s << u"\"ОВД \"\"Ёлкино\"\"\""_s;
        QTest::newRow("line break") << u"Ёж\nёлка"_s << u"\"Ёж\nёлка\""_s;
        QTest::newRow("edge blank") << u"  .  ."_s << u"\"  .  .\""_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void csvFields()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(csvField(text), field);
    }

    void theCsvHoldsEveryRowOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"список.csv"_s);
        tolma::NoProgress progress;
        writeCsv(listOf(140), path, progress);
        const QByteArray bytes = readAll(path);
        // The file starts with the UTF-8 byte order mark, which is cut off before the text is
        // decoded.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s);
        // Heading, 140 rows, the total, and the empty end of the last line; no page headers or footers.
        QCOMPARE(lines.size(), 143);
        QCOMPARE(lines.at(0), u"№;\"Фамилия; имя\";Рождён;Рег. номер"_s);
        // Row 1's registration number is 9007199254740993 + 1, kept whole as text.
        QCOMPARE(lines.at(1), u"1;Ёлкина Алёна 1;01.01.1986;9007199254740994"_s);
        QCOMPARE(lines.at(2), u"2;\"Щёкин \"\"Ёж\"\"; Пётр\";02.01.1986;9007199254740995"_s);
        // Row 140: its day is 140 % 10 = 0 and its number is 9007199254740993 + 140.
        QCOMPARE(lines.at(140), u"140;Ёлкина Алёна 140;00.01.1986;9007199254741133"_s);
        QCOMPARE(lines.at(141), u"Всего: 140"_s);
    }

    void theSpreadsheetHoldsTheRecords()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"список.xlsx"_s);
        tolma::NoProgress progress;
        writeXlsx(listOf(140), path, progress);
        // Once writing finishes, no temporary .part file is left next to the spreadsheet.
        QVERIFY(!QFile::exists(path + u".part"_s));
        QVERIFY(tolma::archiveEntries(path).contains(u"xl/worksheets/sheet1.xml"_s));
        const QString unpacked = dir.filePath(u"unpacked"_s);
        QVERIFY(QDir().mkpath(unpacked));
        tolma::unpackArchive(path, unpacked, {}, progress);
        const QString strings = QString::fromUtf8(readAll(unpacked + u"/sharedStrings.xml"_s));
        QVERIFY(strings.contains(u"Фамилия; имя"_s));
        QVERIFY(strings.contains(u"Щёкин &quot;Ёж&quot;; Пётр"_s) || strings.contains(u"Щёкин \"Ёж\"; Пётр"_s));
        QVERIFY(strings.contains(u"Ёлкина Алёна 140"_s));
        // Registration numbers stay text: as numbers a spreadsheet would round them.
        QVERIFY(strings.contains(u"<t>9007199254741133</t>"_s));
        // Page headers and footers are not exported to the spreadsheet.
        QVERIFY(!strings.contains(u"Стр. 1"_s));
        // Heading, 140 rows and the total.
        const QString sheet = QString::fromUtf8(readAll(unpacked + u"/sheet1.xml"_s));
        QCOMPARE(sheet.count(u"<row "_s), 142);
        // The first column is as wide as the numbers, not as the total's line below them.
        const QRegularExpression firstColumn(uR"re(<col min="1" max="1" width="([0-9.]+)")re"_s);
        const double width = firstColumn.match(sheet).captured(1).toDouble();
        // The width must fall between 5 and 10.
        QVERIFY2(width > 5 && width < 10, qPrintable(QString::number(width)));
    }

    void thePlainTextKeepsTheColumns()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"список.txt"_s);
        tolma::NoProgress progress;
        writePlainText(listOf(12), path, progress);
        const QStringList lines = QString::fromUtf8(readAll(path)).split(u'\n');
        // Columns of 15, 100, 30 and 40 mm: 2 mm a character.
        QCOMPARE(lines.at(0), u"№       Фамилия; имя                                      Рождён         Рег. номер"_s);
        QCOMPARE(lines.at(11), u"11      Ёлкина Алёна 11                                   01.01.1986     9007199254741004"_s);
        QCOMPARE(lines.at(13), u"Всего: 12"_s);
    }
};

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
