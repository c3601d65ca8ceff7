/*
 * Exercises the report engine end to end on small JSON templates: the loader's merging and its
 * error messages, the line breaker, filling cells by name, and the layout of grown cells, list
 * rows, underlines and frames into placed pages. Most layout tests go through laidOut, which loads
 * the card template, sets the page-header caption and the category rows, lets the test set more
 * values, and returns the laid-out document. Expected positions follow from the template. A 10 mm
 * margin and a 4 mm page header put each band's top at 14 mm. Cells are then looked up by name on
 * the resulting pages.
 */
#include "core/Error.h"
#include "report/FontMap.h"
#include "report/LineBreaker.h"
#include "report/Report.h"
#include "report/ReportLayout.h"
#include "report/RowSource.h"
#include "report/TemplateLoader.h"

#include <QFontInfo>
#include <QTest>

using namespace tolma::report;
using namespace Qt::StringLiterals;

namespace {

// A fixed page with a growing value and a list page of categories, the
// patterns the card printouts are made of.
const char* const kCardTemplate = R"({
  "title": "Карта Ёлкиной",
  "styles": {
    "label": {"frame": "all", "valign": "center"},
    "value": {"font": {"italic": true}, "frame": "all", "valign": "center"}
  },
  "pageHeader": {"height": 4, "cells": [
    {"name": "Caption", "width": 190, "height": 4, "align": "center", "font": {"size": 8}}]},
  "pageFooter": {"height": 4, "cells": [
    {"name": "PageNo", "left": 85, "width": 20, "height": 4, "align": "center", "font": {"size": 8},
     "wrap": false, "text": "Стр. {page} из {pages}"}]},
  "pages": [
    {"name": "Лист 1", "groups": [{"header": {"height": 60, "cells": [
      {"name": "Appendix", "left": 116, "top": 11, "width": 64, "height": 17, "align": "center",
       "runs": [{"text": "от "}, {"text": "     марта      ", "underline": true}, {"text": " 2015 г."}]},
      {"name": "IssueNo", "left": 10, "top": 30, "width": 11, "height": 4, "style": "label", "text": "4"},
      {"name": "IssueLabel", "left": 21, "top": 30, "width": 52, "height": 4, "style": "label",
       "text": "Орган, выдавший документ"},
      {"name": "meIssueOrg", "left": 73, "top": 30, "width": 107, "height": 4, "style": "value", "grow": true},
      {"name": "Below", "left": 10, "top": 34, "width": 170, "height": 4, "style": "label", "text": "Дата выдачи"},
      {"name": "Respons", "left": 10, "top": 40, "width": 30, "height": 4, "style": "value", "wrap": false}
    ]}}]},
    {"name": "Лист 2", "groups": [{
      "header": {"cells": [{"name": "Title", "left": 10, "width": 170, "height": 8, "align": "center",
                            "text": ["Раздел V", "Категории учёта"]}]},
      "data": {"source": "#Categor", "cells": [
        {"name": "StrNum", "left": 10, "width": 11, "height": 4, "style": "label", "text": "{StrNum}"},
        {"name": "Category", "left": 21, "width": 79, "height": 4, "style": "value", "text": "{Category}",
         "grow": true},
        {"name": "DocNum", "left": 100, "width": 29, "height": 4, "style": "value", "text": "4.{DocNum}",
         "blankWhen": ["4.0"]}]},
      "footer": {"cells": [{"name": "Total", "left": 10, "width": 170, "height": 4, "text": "Итого"}]}}]}
  ]
})";

// Font of the "value" style, which sets italic over the defaults. It is used to measure what value
// cells print.
FontSpec valueFont()
{
    FontSpec font;
    font.italic = true;
    return font;
}

// Height of one line in the value font. A grown value cell is expected to be this times its line
// count, but never less than its designed 4 mm.
double valueLine()
{
    return TextMetrics(valueFont()).lineHeight();
}

// Builds category rows numbered from 1. DocNum is the row number modulo 3, so every third row
// holds "0", and the template's blankWhen blanks that cell. A non-empty longText replaces the
// category of the first row only.
TableRows categories(int count, const QString& longText = {})
{
    TableRows rows({u"StrNum"_s, u"Category"_s, u"DocNum"_s});
    for (int i = 1; i <= count; ++i)
        rows.append({QString::number(i), i == 1 && !longText.isEmpty() ? longText : u"Ёлочная категория %1"_s.arg(i),
                      QString::number(i % 3)});
    return rows;
}

// Each call loads a fresh report, so values set in one test never reach another. fill runs after
// the rows are set and before layout.
Document laidOut(const TableRows& rows, const std::function<void(Report&)>& fill = {})
{
    Report report(TemplateLoader::fromJson(kCardTemplate, u"card.json"_s));
    report.setValue(u"Caption"_s, u"Регистрационная карта: Ёлкина Алёна Сергеевна"_s);
    report.setRows(u"#Categor"_s, rows);
    if (fill)
        fill(report);
    return layoutReport(report);
}

// Collects, in page order, every cell of that name on a page. A data cell is placed once for each
// printed row, so one name can match many cells.
QList<const PlacedCell*> cellsNamed(const Page& page, const QString& name)
{
    QList<const PlacedCell*> found;
    for (const PlacedCell& cell : page.cells)
        if (cell.name == name)
            found.append(&cell);
    return found;
}

// Text of each placed line of a cell, in order, for comparing wrapping results.
QStringList linesOf(const PlacedCell& cell)
{
    QStringList lines;
    for (const TextLine& line : cell.lines)
        lines.append(line.text());
    return lines;
}

} // namespace

// Each private slot is a Qt Test case. A _data slot supplies rows that the slot of the same name
// reads with QFETCH.
class TestReport : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a requested family with the family that must actually be printed. The last
    // row shows that the lookup ignores letter case.
    void fontsAreTheMetricTwins_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("printed");
        QTest::newRow("Arial") << u"Arial"_s << u"Liberation Sans"_s;
        QTest::newRow("Times New Roman") << u"Times New Roman"_s << u"Liberation Serif"_s;
        QTest::newRow("spelt in capitals") << u"ARIAL"_s << u"Liberation Sans"_s;
    }

    void fontsAreTheMetricTwins()
    {
        QFETCH(QString, family);
        QFETCH(QString, printed);
        FontSpec font;
        font.family = family;
        // The font must really be installed, or every line would break elsewhere.
        QCOMPARE(QFontInfo(twipsFont(font)).family(), printed);
    }

    // Each row is a broken template plus a piece of the details the loader must report. Matching
    // only a piece checks that the JSON path and the reason are named without pinning the whole
    // text.
    void templateMistakesAreNamed_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("details");
        // Wraps the given cell JSON in a minimal one-page header band 10 mm high, so each row
        // varies only the cell.
        const auto page = [](const QByteArray& cell) {
            return R"({"pages": [{"groups": [{"header": {"height": 10, "cells": [)" + cell + "]}}]}]}";
        };
        // Broken JSON is reported with its line number; the missing value sits on the third line
        // of this text.
        QTest::newRow("broken JSON") << QByteArray("{\n\"pages\": [\n}") << u"строка 3"_s;
        QTest::newRow("no pages") << QByteArray(R"({"title": "Ёж"})") << u"нет ни одной страницы"_s;
        QTest::newRow("a misspelt key") << page(R"({"widht": 10, "height": 4})")
                                        << u"pages[0].groups[0].header.cells[0]: неизвестное свойство «widht»"_s;
        QTest::newRow("an unknown style") << page(R"({"style": "значение", "width": 10, "height": 4})")
                                          << u"нет стиля «значение»"_s;
        QTest::newRow("a name used twice")
            << page(R"({"name": "meЁж", "width": 10, "height": 4}, {"name": "meЁж", "width": 10, "height": 4})")
            << u"cells[1].name: имя «meЁж» уже занято другой ячейкой"_s;
        // A top of 8 plus a height of 4 reaches 12, past the bottom of the 10 mm band.
        QTest::newRow("a cell below its band") << page(R"({"top": 8, "width": 10, "height": 4})")
                                               << u"ячейка выходит за нижний край полосы"_s;
        QTest::newRow("a misspelt alignment") << page(R"({"width": 10, "height": 4, "align": "middle"})")
                                              << u"align: ожидается одно из: left, center, right"_s;
        QTest::newRow("a misspelt frame") << page(R"({"width": 10, "height": 4, "frame": "lrx"})")
                                          << u"frame: ожидается \"all\" или буквы l, t, r, b"_s;
        QTest::newRow("text and runs at once")
            << page(R"({"width": 10, "height": 4, "text": "Ёж", "runs": [{"text": "ёж"}]})")
            << u"указаны и text, и runs"_s;
        QTest::newRow("a cell without width") << page(R"({"height": 4})") << u"cells[0].width: не указано"_s;
        QTest::newRow("a cell of no height") << page(R"({"width": 4, "height": 0})")
                                             << u"cells[0].height: ожидается положительное число"_s;
        // A page-footer cell with grow is refused, and its path starts at pageFooter rather than
        // pages.
        QTest::newRow("a growing page footer")
            << QByteArray(R"({"pageFooter": {"cells": [{"width": 10, "height": 4, "grow": true}]}, "pages": [{}]})")
            << u"pageFooter.cells[0].grow: ячейка колонтитула не может расти"_s;
        QTest::newRow("a list without its source")
            << QByteArray(R"({"pages": [{"groups": [{"data": {"cells": []}}]}]})") << u"не указан источник строк"_s;
    }

    // The loader throws tolma::Error with a fixed message naming the file and puts the specifics
    // in details. QFAIL flags a template that was wrongly accepted.
    void templateMistakesAreNamed()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, details);
        try {
            TemplateLoader::fromJson(json, u"ёлка.json"_s);
            QFAIL("the template must be refused");
        } catch (const tolma::Error& error) {
            QCOMPARE(error.message(), u"Шаблон печатной формы «ёлка.json» содержит ошибку."_s);
            QVERIFY2(error.details().contains(details), qPrintable(error.details()));
        }
    }

    // Checks that defaults, a style and the cell itself combine key by key, with none replacing
    // another wholesale. It also checks that paper settings pass from the document to each page.
    void stylesAndDefaultsMergeKeyByKey()
    {
        const ReportTemplate layout = TemplateLoader::fromJson(R"({
          "paper": {"margins": [15, 5, 5, 5]},
          "defaults": {"font": {"family": "Times New Roman", "size": 11}, "padding": 1},
          "styles": {"value": {"font": {"italic": true}, "frame": "b", "text": "—"}},
          "pages": [
            {"groups": [{"header": {"cells": [
              {"style": "value", "width": 10, "height": 4, "font": {"size": 8}},
              {"style": "value", "width": 10, "height": 4, "text": ["Ёж", "ёлка"]}]}}]},
            {"paper": {"width": 297, "height": 210}, "groups": []}]
        })", u"ёлка.json"_s);
        const CellTemplate& first = layout.pages.at(0).groups.at(0).header.cells.at(0);
        // The family comes from the defaults, the size 8 from the cell over the defaults' 11, and
        // italic from the style.
        QCOMPARE(first.font, (FontSpec{u"Times New Roman"_s, 8, false, true}));
        QCOMPARE(first.padding, 1.0);
        // A frame of "b" draws only the bottom edge. The padding of 1 comes from the defaults.
        QVERIFY(first.frame.bottom && !first.frame.top);
        // The style's text fills a cell that gives none of its own.
        QCOMPARE(first.runs.first().text, u"—"_s);
        // A text array overrides the style's text, and its items are joined by a newline.
        QCOMPARE(layout.pages.at(0).groups.at(0).header.cells.at(1).runs.first().text, u"Ёж\nёлка"_s);
        // With no height given, the header band comes out as tall as its 4 mm cells.
        QCOMPARE(layout.pages.at(0).groups.at(0).header.height, 4.0);
        QCOMPARE(layout.pages.at(0).paper.marginLeft, 15.0);
        // The second page takes its own paper size but keeps the document's margins.
        QCOMPARE(layout.pages.at(1).paper.width, 297.0);
        QCOMPARE(layout.pages.at(1).paper.marginLeft, 15.0);
    }

    // Each row sets the cell width to the measured width of widthOf in the value font, so the
    // break points follow from character counts rather than millimetres.
    void lineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("widthOf");  // the cell is exactly as wide as this text
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits exactly") << u"Ёжиков Пётр"_s << u"Ёжиков Пётр"_s << true << QStringList{u"Ёжиков Пётр"_s};
        QTest::newRow("breaks at the last blank that fits")
            << u"Ёжиков Пётр Семёнович"_s << u"Ёжиков Пётр Сем"_s << true
            << QStringList{u"Ёжиков Пётр"_s, u"Семёнович"_s};
        QTest::newRow("blanks at a break are dropped")
            << u"Ёжиков    Пётр"_s << u"Ёжиков  "_s << true << QStringList{u"Ёжиков"_s, u"Пётр"_s};
        QTest::newRow("a line break keeps the blanks after it")
            << u"2. Прежняя\n    фамилия"_s << u"2. Прежняя фамилия"_s << true
            << QStringList{u"2. Прежняя"_s, u"    фамилия"_s};
        // Twelve letters in a cell five letters wide come out as lines of 5, 5 and 2.
        QTest::newRow("a word wider than the cell is cut")
            << u"ЁЁЁЁЁЁЁЁЁЁЁЁ"_s << u"ЁЁЁЁЁ"_s << true << QStringList{u"ЁЁЁЁЁ"_s, u"ЁЁЁЁЁ"_s, u"ЁЁ"_s};
        // The cell is one blank wider than the 16-character text, so all of its trailing blanks
        // fit and stay.
        QTest::newRow("trailing blanks stay while they fit")
            << u"     марта      "_s << u"     марта       "_s << true << QStringList{u"     марта      "_s};
        // An empty text still yields one empty span, so a cell always has at least one line.
        QTest::newRow("an empty text is one empty line") << QString() << u"Ё"_s << true << QStringList{QString()};
        QTest::newRow("empty lines are kept") << u"Ёж\n\nёж"_s << u"Ёж"_s << true
                                              << QStringList{u"Ёж"_s, QString(), u"ёж"_s};
        // With wrap off, only newlines break the text, however narrow the cell is.
        QTest::newRow("without wrapping a paragraph is one line")
            << u"Ёжиков Пётр Семёнович"_s << u"Ёж"_s << false << QStringList{u"Ёжиков Пётр Семёнович"_s};
        // 200 characters, blanks at 50, 105 and 130, a cell 110 characters wide.
        const QString name = QString(49, u'Ж') + u' ' + QString(54, u'Ж') + u' ' + QString(24, u'Ж') + u' '
                           + QString(70, u'Ж');
        // The blank at index 104 is the last one within 110 characters, so the first line is the
        // 104 letters before it. That blank is dropped, and the remaining 95 characters fit on the
        // second line.
        QTest::newRow("a long name breaks after its 104th character")
            << name << QString(110, u'Ж') << true
            << QStringList{name.left(104), name.mid(105)};
        // With no blank to break at, the first line takes exactly as many letters as fit, 110, and
        // the other 10 follow.
        QTest::newRow("a name without blanks breaks after its 110th character")
            << QString(120, u'Ж') << QString(110, u'Ж') << true << QStringList{QString(110, u'Ж'), QString(10, u'Ж')};
    }

    void lineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, widthOf);
        QFETCH(bool, wrap);
        QFETCH(QStringList, lines);
        const TextMetrics metrics(valueFont());
        QStringList broken;
        // breakLines returns spans into the text, so each line is cut out of the text with mid.
        for (const LineSpan& span : breakLines(text, metrics, metrics.width(widthOf), wrap))
            broken.append(text.mid(span.start, span.length));
        QCOMPARE(broken, lines);
    }

    // Expected rects add the template's left to the 10 mm margin and its top to 14 mm, so
    // meIssueOrg at 73 and 30 lands at 83 and 44.
    void namedCellsStandWhereTheTemplateSays()
    {
        const Document document = laidOut(categories(2), [](Report& report) {
            report.setValue(u"meIssueOrg"_s, u"ОВД района Ёлкино"_s);
        });
        const Page& first = document.pages.first();
        // Left from the printable area (10 mm margin), top from the band under the 4 mm page header.
        QCOMPARE(first.cell(u"meIssueOrg"_s)->rect, QRectF(83, 44, 107, 4));
        QCOMPARE(first.cell(u"Appendix"_s)->rect, QRectF(126, 25, 64, 17));
        QCOMPARE(first.cell(u"Caption"_s)->rect, QRectF(10, 10, 190, 4));
        // The footer cell sits at 85 + 10 = 95 across and 297 - 10 - 4 = 283 down, which puts the
        // page footer on the bottom margin.
        QCOMPARE(first.cell(u"PageNo"_s)->rect, QRectF(95, 283, 20, 4));
        QCOMPARE(linesOf(*first.cell(u"meIssueOrg"_s)), QStringList{u"ОВД района Ёлкино"_s});
        // A text array in the template prints as separate lines.
        QCOMPARE(linesOf(*document.pages.at(1).cell(u"Title"_s)), (QStringList{u"Раздел V"_s, u"Категории учёта"_s}));
    }

    // setValue overrides a cell's template text until clearValues brings it back. setMark writes a
    // mark or clears it. A name that no cell has throws.
    void fillingByNameReplacesTheTemplateText()
    {
        Report report(TemplateLoader::fromJson(kCardTemplate, u"card.json"_s));
        QCOMPARE(report.value(u"Below"_s), u"Дата выдачи"_s);
        report.setValue(u"Below"_s, u"Дата выдачи: 01.02.2003"_s);
        report.setMark(u"IssueNo"_s, true);
        QCOMPARE(report.value(u"Below"_s), u"Дата выдачи: 01.02.2003"_s);
        // A mark set to true prints as "V"; set to false, it prints as an empty text.
        QCOMPARE(report.value(u"IssueNo"_s), u"V"_s);
        report.setMark(u"IssueNo"_s, false);
        QCOMPARE(report.value(u"IssueNo"_s), QString());
        QVERIFY_THROWS_EXCEPTION(tolma::Error, report.setValue(u"meIssueOrg1"_s, u"Ёж"_s));
        report.clearValues();
        QCOMPARE(report.value(u"Below"_s), u"Дата выдачи"_s);
    }

    // Each row gives the value for meIssueOrg and how many lines it must take in the 107 mm cell.
    void aGrowingCellGrowsItsRowAndPushesTheBlockDown_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line keeps the designed height") << u"ОВД района Ёлкино"_s << 1;
        QTest::newRow("an empty value never shrinks the row") << QString() << 1;
        QTest::newRow("three lines grow the row")
            << u"Отделом УФМС России\nпо Ёлкинскому району\nгор. Ёлкино"_s << 3;
        // Three copies of the phrase wrap to three lines even though the text has no newline.
        QTest::newRow("a long text wraps and grows")
            << QString(u"Отделением по вопросам миграции Ёлкинского района "_s).repeated(3).trimmed() << 3;
    }

    // The row at top 30 grows as one: the label cells beside meIssueOrg take its height, and
    // everything designed below it moves down by the growth.
    void aGrowingCellGrowsItsRowAndPushesTheBlockDown()
    {
        QFETCH(QString, value);
        QFETCH(int, lines);
        const Document document = laidOut(categories(1), [&value](Report& report) {
            report.setValue(u"meIssueOrg"_s, value);
        });
        const Page& page = document.pages.first();
        QCOMPARE(page.cell(u"meIssueOrg"_s)->lines.size(), lines);
        // The larger of 4 mm and the line count times the line height, so an empty value keeps the
        // designed 4 mm.
        const double height = std::max(4.0, lines * valueLine());
        for (const char* name : {"IssueNo", "IssueLabel", "meIssueOrg"}) {
            QCOMPARE(page.cell(QString::fromLatin1(name))->rect.top(), 44.0);
            QCOMPARE(page.cell(QString::fromLatin1(name))->rect.height(), height);
        }
        // Below was designed directly under the row, at 48 = 44 + 4, so it follows the grown
        // bottom at 44 + height.
        QCOMPARE(page.cell(u"Below"_s)->rect.top(), 44 + height);
        // Respons, designed at 40 + 14 = 54, moves down by the same growth, height - 4.
        QCOMPARE(page.cell(u"Respons"_s)->rect.top(), 54 + height - 4);
        // Cells above the growing one stay where they were.
        QCOMPARE(page.cell(u"Appendix"_s)->rect.top(), 25.0);
    }

    // The first category contains a newline, so its row takes two lines. Every cell of that row
    // must match that height, and the later rows start at its bottom.
    void aGrownDataRowKeepsItsFramesAligned()
    {
        const Document document = laidOut(categories(3, u"Ликвидатор последствий\nаварии на ЧАЭС, ёмкость"_s));
        const Page& list = document.pages.at(1);
        const QList<const PlacedCell*> numbers = cellsNamed(list, u"StrNum"_s);
        const QList<const PlacedCell*> texts = cellsNamed(list, u"Category"_s);
        const QList<const PlacedCell*> docs = cellsNamed(list, u"DocNum"_s);
        QCOMPARE(numbers.size(), 3);
        // Two lines of the value font must exceed 4 mm, or this test would show no growth.
        const double grown = 2 * valueLine();
        QVERIFY(grown > 4);
        for (const auto& column : {numbers, texts, docs}) {
            QCOMPARE(column.at(0)->rect.height(), grown);
            // The next row starts exactly at the grown bottom and keeps its designed 4 mm.
            QCOMPARE(column.at(1)->rect.top(), column.at(0)->rect.bottom());
            QCOMPARE(column.at(1)->rect.height(), 4.0);
        }
        QCOMPARE(linesOf(*texts.at(0)), (QStringList{u"Ликвидатор последствий"_s, u"аварии на ЧАЭС, ёмкость"_s}));
        // The group footer follows directly after the last data row.
        QCOMPARE(cellsNamed(list, u"Total"_s).first()->rect.top(), docs.at(2)->rect.bottom());
    }

    // Column fields in data cells are filled per row. "4.{DocNum}" yields 4.1 and 4.2, and the
    // third row's "4.0" matches blankWhen.
    void dataCellsPrintTheirColumns()
    {
        const Document document = laidOut(categories(3));
        const QList<const PlacedCell*> docs = cellsNamed(document.pages.at(1), u"DocNum"_s);
        // Row 3 holds "0": the cell prints nothing rather than "4.0".
        QCOMPARE(docs.at(0)->text, u"4.1"_s);
        QCOMPARE(docs.at(1)->text, u"4.2"_s);
        QCOMPARE(docs.at(2)->text, QString());
        QCOMPARE(cellsNamed(document.pages.at(1), u"Category"_s).at(1)->text, u"Ёлочная категория 2"_s);
    }

    void aListContinuesOnNewSheets_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("listSheets");
        // 269 mm between page header and footer: an 8 mm header, 4 mm rows, a 4 mm footer.
        QTest::newRow("no rows: header and footer only") << 0 << 1;
        // With 64 rows, 8 + 256 + 4 = 268 mm leaves room for the footer as well.
        QTest::newRow("rows and footer just fit") << 64 << 1;
        // With 65 rows, 8 + 260 = 268 mm leaves no 4 mm for the footer.
        QTest::newRow("the footer goes to the next sheet") << 65 << 2;
        // The 66th row would end at 272 mm, so it opens the second sheet.
        QTest::newRow("one row over") << 66 << 2;
        // Later sheets have no header, so each takes 67 rows in 268 mm. 65 + 67 + 67 = 199 leaves
        // row 200 and the footer for a fourth sheet.
        QTest::newRow("four sheets") << 200 << 4;
    }

    // The card sheet always comes first, so the total is one more than the list sheets. The page
    // number and caption are checked on every page.
    void aListContinuesOnNewSheets()
    {
        QFETCH(int, rows);
        QFETCH(int, listSheets);
        const Document document = laidOut(categories(rows));
        const int total = 1 + listSheets;
        QCOMPARE(document.pages.size(), total);
        int printedRows = 0;
        for (int i = 0; i < total; ++i) {
            const Page& page = document.pages.at(i);
            // templatePage tells which template page each printed page was laid out from: 0 for
            // the card, 1 for every list sheet.
            QCOMPARE(page.templatePage, i == 0 ? 0 : 1);
            QCOMPARE(page.cell(u"PageNo"_s)->text, u"Стр. %1 из %2"_s.arg(i + 1).arg(total));
            QCOMPARE(page.cell(u"Caption"_s)->text, u"Регистрационная карта: Ёлкина Алёна Сергеевна"_s);
            for (const PlacedCell* cell : cellsNamed(page, u"Category"_s)) {
                // Rows must stay between the page header's bottom at 14 mm and the footer's top at
                // 283 mm. The 1e-9 allows for rounding in summed heights.
                QVERIFY(cell->rect.top() >= 14 - 1e-9);
                QVERIFY(cell->rect.bottom() <= 283 + 1e-9);
            }
            printedRows += int(cellsNamed(page, u"StrNum"_s).size());
        }
        // Each row is printed exactly once across all the sheets.
        QCOMPARE(printedRows, rows);
        // The list starts on a sheet of its own; its header is not repeated, its footer comes last.
        QVERIFY(!document.pages.at(0).cell(u"Title"_s));
        QCOMPARE(document.pages.at(1).cell(u"Title"_s)->rect.top(), 14.0);
        for (int i = 2; i < total; ++i)
            QVERIFY(!document.pages.at(i).cell(u"Title"_s));
        QVERIFY(document.pages.last().cell(u"Total"_s));
        // Only when the first list sheet is full with 65 rows does sheet two begin with row 66.
        if (listSheets > 1 && rows > 65)
            QCOMPARE(document.pages.at(2).cell(u"StrNum"_s)->text, u"66"_s);
    }

    // Appendix's three runs print as one line of three fragments. Only the underlined middle run
    // gets a rule, and the rule spans that run's own width.
    void underlinedRunsAreUnderlinedAlone()
    {
        const Document document = laidOut(categories(0));
        const Page& page = document.pages.first();
        const PlacedCell* appendix = page.cell(u"Appendix"_s);
        QCOMPARE(linesOf(*appendix), QStringList{u"от      марта       2015 г."_s});
        const QList<Fragment>& fragments = appendix->lines.first().fragments;
        QCOMPARE(fragments.size(), 3);
        // Appendix names no font, so its runs are measured in a default FontSpec.
        const TextMetrics metrics(FontSpec{});
        const double start = fragments.at(1).x;
        QCOMPARE(start, fragments.at(0).x + metrics.width(u"от "_s));
        QList<Rule> underlines;
        // Frame and underline rules share page.rules. Keeping only horizontal rules strictly
        // inside the cell's height leaves out any frames on its edges.
        for (const Rule& rule : page.rules)
            if (rule.line.y1() == rule.line.y2() && rule.line.y1() > appendix->rect.top()
                && rule.line.y1() < appendix->rect.bottom())
                underlines.append(rule);
        QCOMPARE(underlines.size(), 1);
        QCOMPARE(underlines.first().line.x1(), start);
        QCOMPARE(underlines.first().line.x2(), start + metrics.width(u"     марта      "_s));
        // The underline lies below the baseline, with y growing downwards.
        QVERIFY(underlines.first().line.y1() > appendix->lines.first().baseline);
    }

    // Respons has wrap set to false, so a text wider than its 30 mm stays on one line and is
    // flagged as clipped. A short value in a wrapping cell is not flagged.
    void aCellThatDoesNotWrapIsCut()
    {
        const Document document = laidOut(categories(0), [](Report& report) {
            report.setValue(u"Respons"_s, u"Ёлкина-Преображенская А. С."_s);
            report.setValue(u"meIssueOrg"_s, u"ОВД"_s);
        });
        const PlacedCell* respons = document.pages.first().cell(u"Respons"_s);
        QCOMPARE(linesOf(*respons), QStringList{u"Ёлкина-Преображенская А. С."_s});
        QVERIFY(respons->clipped);
        QVERIFY(!document.pages.first().cell(u"meIssueOrg"_s)->clipped);
    }

    // The frame of a grown cell is drawn at its new bottom, so one rule must match the bottom edge
    // of the grown rect exactly.
    void framesFollowGrownCells()
    {
        const Document document = laidOut(categories(1), [](Report& report) {
            report.setValue(u"meIssueOrg"_s, u"Отдел\nЁлкино\nгород"_s);
        });
        const Page& page = document.pages.first();
        const QRectF grown = page.cell(u"meIssueOrg"_s)->rect;
        QVERIFY(grown.height() > 4);
        bool bottomFound = false;
        for (const Rule& rule : page.rules)
            bottomFound = bottomFound || rule.line == QLineF(grown.bottomLeft(), grown.bottomRight());
        QVERIFY(bottomFound);
    }

    // Both failures surface only at layout: rows that were never set for the list source, and a
    // field name that no column has.
    void layoutFailures_data()
    {
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<QString>("categoryText");
        QTest::addColumn<QString>("message");
        QTest::newRow("rows not given") << false << QString() << u"нет данных списка «#Categor»"_s;
        QTest::newRow("a misspelt column") << true << u"{Categroy}"_s << u"неизвестное поле «Categroy»"_s;
    }

    void layoutFailures()
    {
        QFETCH(bool, withRows);
        QFETCH(QString, categoryText);
        QFETCH(QString, message);
        // The misspelt field is swapped into the Category cell's JSON text before loading. The
        // loader accepts it; only layout refuses it.
        QByteArray json(kCardTemplate);
        if (!categoryText.isEmpty())
            json.replace("\"text\": \"{Category}\"", "\"text\": \"" + categoryText.toUtf8() + '"');
        Report report(TemplateLoader::fromJson(json, u"card.json"_s));
        const TableRows rows = categories(2);
        if (withRows)
            report.setRows(u"#Categor"_s, rows);
        try {
            layoutReport(report);
            QFAIL("the layout must refuse");
        } catch (const tolma::Error& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }

    // Brace groups that name no field or value are left in the text as they are. With zero rows,
    // the list sheet still prints the footer.
    void bracesThatAreNoFieldPrintAsTheyStand()
    {
        QByteArray json(kCardTemplate);
        json.replace("\"text\": \"Итого\"", "\"text\": \"Итого {по разделу} {} {1a}\"");
        Report report(TemplateLoader::fromJson(json, u"card.json"_s));
        const TableRows rows = categories(0);
        report.setRows(u"#Categor"_s, rows);
        QCOMPARE(layoutReport(report).pages.at(1).cell(u"Total"_s)->text, u"Итого {по разделу} {} {1a}"_s);
    }
};

// QTEST_MAIN supplies main, which runs every private slot. The moc include is needed because the
// QObject class is declared in this .cpp file.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
