/*
 * Builds the printed layout of form No. 15 as JSON and loads it through report::TemplateLoader.
 * Cell collects the keys of one positioned box. page() wraps a list of cells into a single header
 * group whose height is the lowest cell bottom, and the page builders place cells at fixed
 * coordinates. The title page comes first, then one page for each of tables 1000 to 4000, with a
 * signature block under the last. Named cells carry no text of their own here.
 */
#include "Form15Template.h"

#include "FormFigures.h"
#include "FormText.h"
#include "report/TemplateLoader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace tolma::statsheet {

// The registry name in capitals, appended to the form's title; the mixed-case registryName below
// serves the table titles.
const QString RegistryNameIn = QStringLiteral("ГОСУДАРСТВЕННОМ РЕГИСТРЕ ЛИЦ, ПОДВЕРГШИХСЯ ВОЗДЕЙСТВИЮ РАДИАЦИИ");

namespace {

// The printable width: 297 of paper less two margins of 10, as set in form15Template.
constexpr double PageWidth = 277;
constexpr double TitleFont = 10;
constexpr double TableFont = 8;

const QString registryName = QStringLiteral("Государственном регистре лиц, подвергшихся воздействию радиации");

/// One cell of the template; optional keys are added by the chained setters.
class Cell {
public:
    // Every cell carries a position and size; the chained setters add the remaining keys.
    Cell(double left, double top, double width, double height)
    {
        m_json[QStringLiteral("left")] = left;
        m_json[QStringLiteral("top")] = top;
        m_json[QStringLiteral("width")] = width;
        m_json[QStringLiteral("height")] = height;
    }
    Cell& name(const QString& value) { return set(QStringLiteral("name"), value); }
    Cell& text(const QString& value) { return set(QStringLiteral("text"), value); }
    // lines() writes the same text key as text(), but as an array, so whichever is called last
    // wins; framed() and underlined() likewise share the frame key.
    Cell& lines(const QStringList& value) { return set(QStringLiteral("text"), QJsonArray::fromStringList(value)); }
    Cell& framed() { return set(QStringLiteral("frame"), QStringLiteral("all")); }
    Cell& underlined() { return set(QStringLiteral("frame"), QStringLiteral("b")); }
    Cell& centred() { return set(QStringLiteral("align"), QStringLiteral("center")); }
    Cell& right() { return set(QStringLiteral("align"), QStringLiteral("right")); }
    Cell& top() { return set(QStringLiteral("valign"), QStringLiteral("top")); }
    Cell& single() { return set(QStringLiteral("wrap"), false); }
    Cell& font(double size, bool bold = false)
    {
        return set(QStringLiteral("font"), QJsonObject{{QStringLiteral("size"), size}, {QStringLiteral("bold"), bold}});
    }
    QJsonObject json() const { return m_json; }

private:
    Cell& set(const QString& key, const QJsonValue& value)
    {
        m_json[key] = value;
        return *this;
    }
    QJsonObject m_json;
};

using Cells = QList<Cell>;

QJsonObject page(const QString& name, const Cells& cells, double defaultFont)
{
    QJsonArray array;
    double bottom = 0;
    for (const Cell& cell : cells) {
        QJsonObject json = cell.json();
        // A cell's own font is kept; only cells without one get the page default, so bold title
        // cells keep both size and weight.
        if (!json.contains(QStringLiteral("font")))
            json[QStringLiteral("font")] = QJsonObject{{QStringLiteral("size"), defaultFont}};
        // The header height is the lowest cell bottom; on the title page the code values at top
        // 165 with height 6 make it 171.
        bottom = std::max(bottom, json.value(QStringLiteral("top")).toDouble() + json.value(QStringLiteral("height")).toDouble());
        array.append(json);
    }
    const QJsonObject header{{QStringLiteral("height"), bottom}, {QStringLiteral("cells"), array}};
    // Each page has a single group holding only a header with every cell.
    return {{QStringLiteral("name"), name},
            {QStringLiteral("groups"), QJsonArray{QJsonObject{{QStringLiteral("header"), header}}}}};
}

Cells titlePage()
{
    Cells cells;
    const double boxLeft = 30;
    // The boxes are centred: 277 − 2·30 leaves a width of 217, starting at 30.
    const double boxWidth = PageWidth - 2 * boxLeft;
    cells << Cell(boxLeft, 0, boxWidth, 6).text(QStringLiteral("ФЕДЕРАЛЬНОЕ СТАТИСТИЧЕСКОЕ НАБЛЮДЕНИЕ")).framed().centred().font(TitleFont, true);
    cells << Cell(boxLeft, 9, boxWidth, 6).text(QStringLiteral("КОНФИДЕНЦИАЛЬНОСТЬ ГАРАНТИРУЕТСЯ ПОЛУЧАТЕЛЕМ ИНФОРМАЦИИ")).framed().centred();
    cells << Cell(boxLeft, 18, boxWidth, 22)
                 .text(QStringLiteral(
                     "Нарушение порядка представления статистической информации, а равно представление недостоверной "
                     "статистической информации влечет ответственность, установленную статьей 13.19 Кодекса Российской "
                     "Федерации об административных правонарушениях от 30.12.2001 № 195-Ф3, а также статьей 3 Закона "
                     "Российской Федерации от 13.05.1992 № 2761-1 \"Об ответственности за нарушение порядка представления "
                     "государственной статистической отчетности\""))
                 .framed()
                 .centred()
                 .font(9);
    cells << Cell(boxLeft, 43, boxWidth, 6).text(QStringLiteral("ВОЗМОЖНО ПРЕДОСТАВЛЕНИЕ В ЭЛЕКТРОННОМ ВИДЕ")).framed().centred();
    cells << Cell(20, 53, PageWidth - 40, 16).name(QStringLiteral("Memo5")).text(form15Title()).framed().centred().font(TitleFont, true);

    const double whoWidth = 150;
    const double termWidth = 40;
    const double formLeft = 200;
    cells << Cell(0, 73, whoWidth, 6).text(QStringLiteral("Предоставляют:")).framed().centred();
    cells << Cell(whoWidth, 73, termWidth, 6).text(QStringLiteral("Сроки предоставления")).framed().centred();
    const QList<std::pair<QString, QString>> submitters{
        {QStringLiteral("медицинские организации, осуществляющие медицинское наблюдение за лицами, зарегистрированными в "
                        "регистре:\n- органу местного самоуправления в сфере охраны здоровья"),
         QStringLiteral("20 января")},
        {QStringLiteral("органы местного самоуправления в сфере охраны здоровья:\n- органу исполнительной власти субъекта "
                        "Российской Федерации в сфере охраны здоровья"),
         QStringLiteral("до 20 февраля")},
        {QStringLiteral("органы исполнительной власти субъектов Российской Федерации в сфере охраны здоровья:\n"
                        "- Министерству здравоохранения Российской Федерации"),
         QStringLiteral("до 5 марта")}};
    // Three submitter rows of height 12 start at 79 and end at 115, the same bottom as the Годовая
    // cell on the right (109 + 6).
    double top = 79;
    for (const auto& [who, term] : submitters) {
        cells << Cell(0, top, whoWidth, 12).text(who).framed().font(9);
        cells << Cell(whoWidth, top, termWidth, 12).text(term).framed().centred();
        top += 12;
    }
    cells << Cell(formLeft, 73, PageWidth - formLeft, 6).text(QStringLiteral("Форма № 15")).framed().centred().font(TitleFont, true);
    // The two empty lines pad the box below the order's text, which is aligned to the top.
    cells << Cell(formLeft, 79, PageWidth - formLeft, 30)
                 .lines({QStringLiteral("Приказ Росстата:"), QStringLiteral("Об утверждении формы"),
                         QStringLiteral("от 27.12.2016 № 866"), QString(), QString()})
                 .framed()
                 .centred()
                 .top();
    cells << Cell(formLeft, 109, PageWidth - formLeft, 6).text(QStringLiteral("Годовая")).framed().centred();

    // The organisation name spans a labelled line and a second full-width line below it.
    cells << Cell(0, 120, 80, 5).text(QStringLiteral("Наименование отчитывающейся организации ")).single();
    cells << Cell(80, 120, PageWidth - 80, 5).name(QStringLiteral("Memo14")).underlined().single();
    cells << Cell(0, 126, PageWidth, 5).name(QStringLiteral("Memo15")).underlined().single();
    cells << Cell(0, 133, 30, 5).text(QStringLiteral("Почтовый адрес")).single();
    cells << Cell(30, 133, PageWidth - 30, 5).name(QStringLiteral("Memo17")).underlined().single();

    // The code grid is 40 + 3·70 = 250 wide; its header row Код spans the three columns of width
    // 70.
    const double codeWidth = 40;
    const double columnWidth = 70;
    cells << Cell(0, 142, codeWidth, 18).lines({QStringLiteral("Код"), QStringLiteral("формы"), QStringLiteral("по ОКУД")}).framed().centred();
    cells << Cell(codeWidth, 142, 3 * columnWidth, 6).text(QStringLiteral("Код")).framed().centred();
    cells << Cell(codeWidth, 148, columnWidth, 12)
                 .lines({QStringLiteral("отчитывающейся организации "), QStringLiteral("по ОКПО")})
                 .framed()
                 .centred();
    cells << Cell(codeWidth + columnWidth, 148, columnWidth, 12).name(QStringLiteral("Memo21")).framed().centred();
    cells << Cell(codeWidth + 2 * columnWidth, 148, columnWidth, 12).name(QStringLiteral("Memo22")).framed().centred();
    // The first entry is never read: column 0 shows the fixed form code instead of a named value.
    const QStringList values{QString(), QStringLiteral("Memo28"), QStringLiteral("Memo29"), QStringLiteral("Memo30")};
    for (int column = 0; column < 4; ++column) {
        // Column 0 sits at 0 with width 40; column c from 1 to 3 sits at 40 + (c−1)·70, so column
        // 3 starts at 180.
        const double left = column == 0 ? 0 : codeWidth + (column - 1) * columnWidth;
        const double width = column == 0 ? codeWidth : columnWidth;
        cells << Cell(left, 160, width, 5).text(QString::number(column + 1)).framed().centred();
        Cell value(left, 165, width, 6);
        if (column == 0)
            value.text(QStringLiteral("0609370"));
        else
            value.name(values.at(column));
        cells << value.framed().centred();
    }
    return cells;
}

/// What differs between the four table pages.
struct TableSheet {
    // The table number drives widths, head layout, cell names and whether the signature block is
    // added.
    int table;
    QString code;
    QStringList title;
    QString unit;
    QString heading;  ///< over the ICD-10 ranges of tables 2000 to 4000
};

// Thirty-one row labels, read as fixedLabels.at(row − 1), so FormRowCount must not exceed 31; a
// label with a line break gets a taller row outside table 1000.
const QStringList fixedLabels{
    QStringLiteral("Все категории"), QStringLiteral("ЧАЭС1: ОЛБ"), QStringLiteral("ЧАЭС2: инвалиды"),
    QStringLiteral("ЧАЭС3: ликвидаторы 86-87"), QStringLiteral("ЧАЭС4: ликвидаторы 88-90"),
    QStringLiteral("ЧАЭС5: работающие (зона отчуждения)"), QStringLiteral("ЧАЭС6: эвакуированные"),
    QStringLiteral("ЧАЭС7: проживающие\n(зона с правом на отселение)"), QStringLiteral("ЧАЭС8: проживающие\n(зона отселения)"),
    QStringLiteral("ЧАЭС9: работающие (зона отселения)"), QStringLiteral("ЧАЭС10: выехавшие"),
    QStringLiteral("ЧАЭС11: военнослужащие"), QStringLiteral("ЧАЭС-потомки:"), QStringLiteral("    поколение 1 (сын, дочь)"),
    QStringLiteral("    поколение 2 (внук, внучка)"), QStringLiteral("    поколение 3 (правнук, правнучка)"),
    QStringLiteral("МАЯКТЕЧА1: ликвидаторы \nМаяк 57-58, Теча 49-56"), QStringLiteral("МАЯКТЕЧА2: ликвидаторы \nМаяк 59-61, Теча 57-62"),
    QStringLiteral("МАЯКТЕЧА3: эвакуированные"), QStringLiteral("МАЯКТЕЧА4: проживающие \n(более 1 мЗв)"),
    QStringLiteral("МАЯКТЕЧА5: проживавшие Теча \n(более 35 сЗв)"), QStringLiteral("МАЯКТЕЧА6: проживавшие Теча\n(от 7 до 35 сЗв)"),
    QStringLiteral("МАЯКТЕЧА7: выехавшие \n(более 1 мЗв)"), QStringLiteral("МАЯКТЕЧА-потомки:"),
    QStringLiteral("    поколение 1 (сын, дочь)"), QStringLiteral("    поколение 2 (внук, внучка)"),
    QStringLiteral("    поколение 3 (правнук, правнучка)"), QStringLiteral("СИП25: более 25 сЗв"),
    QStringLiteral("СИП5: от 5 до 25 сЗв"), QStringLiteral("СИП-дети"), QStringLiteral("ВПОР: ветераны подразделений \nособого риска")};

// Eighteen ICD-10 heads, one per figure column of tables 2000 to 4000, so those tables may have at
// most 18 figure columns.
const QStringList icdRanges{QStringLiteral("A00-T98"), QStringLiteral("C00-D48"), QStringLiteral("C00-C97"),
                            QStringLiteral("D50-D89"), QStringLiteral("E00-E90"), QStringLiteral("F00-F99"),
                            QStringLiteral("G00-H95"), QStringLiteral("I00-I99"), QStringLiteral("J00-J99"),
                            QStringLiteral("K00-K93"), QStringLiteral("L00-L99"), QStringLiteral("M00-M99"),
                            QStringLiteral("N00-N99"), QStringLiteral("O00-O99"), QStringLiteral("P00-P99"),
                            QStringLiteral("Q00-Q99"), QStringLiteral("R00-R99"), QStringLiteral("S00-T98")};

// The heads span 16 to 38 and the column numbers 38 to 42, where the first data row begins.
constexpr double HeadTop = 16;
constexpr double HeadHeight = 22;
constexpr double NumbersHeight = 4;
constexpr double SingleRow = 3.4;
constexpr double DoubleRow = 6.4;

/// Table 1000's column heads: 3 and 4, "Снято с учёта" over 5 to 7, 8 and 9.
void headsOf1000(Cells& cells, double left, double width)
{
    const QStringList heads{QStringLiteral("Состояло на учёте на начало отчетного года"), QStringLiteral("Взято на учёт"),
                            QStringLiteral("Выбыло"), QStringLiteral("Исключено из регистра"), QStringLiteral("Умерло"),
                            QStringLiteral("Состоит на учёте на конец отчетного года"),
                            QStringLiteral("Обследовано в отчётном году")};
    // The group head spans heads 2 to 4: three widths, starting at left + 2·width.
    cells << Cell(left + 2 * width, HeadTop, 3 * width, 6).text(QStringLiteral("Снято с учёта")).framed().centred();
    for (int i = 0; i < heads.size(); ++i) {
        const bool underRemoved = i >= 2 && i <= 4;
        // Heads under the group start 6 lower and are 6 shorter, so every head ends at 38.
        const double top = underRemoved ? HeadTop + 6 : HeadTop;
        cells << Cell(left + i * width, top, width, HeadHeight - (top - HeadTop)).text(heads.at(i)).framed().centred();
    }
}

Cells tablePage(const TableSheet& sheet, int pageNumber)
{
    Cells cells;
    const bool first = sheet.table == 1000;
    // Table 1000 has wider label and number columns; the figure columns share what is left of the
    // 277.
    const double labelWidth = first ? 110 : 55;
    const double numberWidth = first ? 12 : 8;
    const int columns = lastColumn(sheet.table) - FirstFigureColumn + 1;
    // With seven figure columns on table 1000 each is (277 − 110 − 12)/7 ≈ 22.1 wide; with
    // eighteen on the other tables each is (277 − 55 − 8)/18 ≈ 11.9.
    const double columnWidth = (PageWidth - labelWidth - numberWidth) / columns;
    const double figuresLeft = labelWidth + numberWidth;

    // The page number sits at the top right and the title lines from 4 to 12; the table code on
    // the left and the unit on the right take 12 to 16.
    cells << Cell(PageWidth - 20, 0, 20, 4).text(QString::number(pageNumber)).right().single();
    cells << Cell(0, 4, PageWidth, 8).lines(sheet.title).centred().font(TableFont + 1, true);
    cells << Cell(0, 12, 40, 4).text(sheet.code).single();
    cells << Cell(PageWidth - 60, 12, 60, 4).text(sheet.unit).right().single();
    cells << Cell(0, HeadTop, labelWidth, HeadHeight).text(QStringLiteral("Категория учёта")).framed().centred();
    cells << Cell(labelWidth, HeadTop, numberWidth, HeadHeight).lines({QStringLiteral("№"), QStringLiteral("стр.")}).framed().centred();
    if (first) {
        headsOf1000(cells, figuresLeft, columnWidth);
    } else {
        // Outside table 1000 a band of height 8 carries the heading, and the ICD-10 heads fill the
        // remaining 14 beneath it.
        cells << Cell(figuresLeft, HeadTop, columns * columnWidth, 8).text(sheet.heading).framed().centred();
        for (int i = 0; i < columns; ++i)
            cells << Cell(figuresLeft + i * columnWidth, HeadTop + 8, columnWidth, HeadHeight - 8)
                         .text(icdRanges.at(i))
                         .framed()
                         .centred()
                         .single()
                         .font(TableFont - 1);
    }
    double top = HeadTop + HeadHeight;
    // The numbering row counts the label as 1, the row number as 2 and the figure columns from 3
    // on, so it has columns + 2 cells.
    for (int column = 1; column <= columns + 2; ++column) {
        const double left = column == 1 ? 0 : column == 2 ? labelWidth : figuresLeft + (column - 3) * columnWidth;
        const double width = column == 1 ? labelWidth : column == 2 ? numberWidth : columnWidth;
        cells << Cell(left, top, width, NumbersHeight).text(QString::number(column)).framed().centred().single();
    }
    top += NumbersHeight;
    for (int row = 1; row <= FormRowCount; ++row) {
        const QString label = fixedLabels.at(row - 1);
        // Table 1000 ignores line breaks for height because its labels carry no text here, so all
        // its rows are 3.4 high.
        const double height = !first && label.contains(QLatin1Char('\n')) ? DoubleRow : SingleRow;
        Cell labelCell(0, top, labelWidth, height);
        // Each cell is named from table, row and column, with the label as column 1 and the row
        // number as column 2; figure cells take their own column number.
        labelCell.name(cellName(sheet.table, row, 1)).framed();
        if (!first)
            labelCell.text(label);
        cells << labelCell;
        cells << Cell(labelWidth, top, numberWidth, height).name(cellName(sheet.table, row, 2)).framed().centred().single();
        for (int column = FirstFigureColumn; column <= lastColumn(sheet.table); ++column)
            cells << Cell(figuresLeft + (column - FirstFigureColumn) * columnWidth, top, columnWidth, height)
                         .name(cellName(sheet.table, row, column))
                         .framed()
                         .centred()
                         .single();
        // Rows stack downward from 42, so each double-height label shifts every later row down by
        // 3.
        top += height;
    }
    return cells;
}

/// The signature block under table 4000.
void signatureBlock(Cells& cells, double top)
{
    // The caption on the left is top-aligned in a 105 by 15 box beside the two rows of fields.
    cells << Cell(0, top, 105, 15)
                 .text(QStringLiteral("Должностное лицо, ответственное за предоставление статистической информации (лицо, "
                                      "уполномоченное предоставлять статистическую информацию от имени юридического лица)"))
                 .top()
                 .font(TableFont - 0.5);
    // A field is an underlined value line of height 4 with a small caption of height 3 right under
    // it; an empty name leaves the line unnamed, as for the signature.
    const auto field = [&](double left, double width, double y, const QString& name, const QString& caption) {
        Cell value(left, y, width, 4);
        if (!name.isEmpty())
            value.name(name);
        cells << value.underlined().centred().single();
        cells << Cell(left, y + 4, width, 3).text(caption).centred().single().font(TableFont - 1.5);
    };
    field(110, 55, top, QStringLiteral("Memo2267"), QStringLiteral("(должность)"));
    field(168, 50, top, QStringLiteral("Memo2269"), QStringLiteral("(Ф.И.О.)"));
    field(221, 56, top, QString(), QStringLiteral("(подпись)"));
    field(110, 55, top + 8, QStringLiteral("Memo2272"), QStringLiteral("(номер контактного телефона)"));
    // The e-mail line is built by hand, so it has a label at its left and no caption below.
    cells << Cell(168, top + 8, 12, 4).text(QStringLiteral("E-mail:")).single();
    cells << Cell(180, top + 8, 38, 4).name(QStringLiteral("Memo379")).underlined().single();
    field(221, 56, top + 8, QStringLiteral("Memo2274"), QStringLiteral("(дата составления документа)"));
}

// Uses the same bottom rule as page(), computed before the page is built so that the signature can
// be placed under the last row.
double bottomOf(const Cells& cells)
{
    double bottom = 0;
    for (const Cell& cell : cells) {
        const QJsonObject json = cell.json();
        bottom = std::max(bottom, json.value(QStringLiteral("top")).toDouble() + json.value(QStringLiteral("height")).toDouble());
    }
    return bottom;
}

} // namespace

QString form15Title()
{
    // The title ends with a line break and "за ", and the same text fills the title page's Memo5
    // cell.
    return QStringLiteral("СВЕДЕНИЯ О МЕДИЦИНСКОМ НАБЛЮДЕНИИ ЗА СОСТОЯНИЕМ ЗДОРОВЬЯ ЛИЦ, ЗАРЕГИСТРИРОВАННЫХ В ") + RegistryNameIn
        + QStringLiteral("\nза ");
}

report::ReportTemplate form15Template()
{
    // Table 1000 has no heading, since headsOf1000 supplies its column heads.
    const QList<TableSheet> sheets{
        {1000, QStringLiteral("(1000)"), {QStringLiteral("1. Число лиц, зарегистрированных в ") + registryName},
         QStringLiteral("Код по ОКЕИ: человек - 792"), QString()},
        {2000, QStringLiteral("(2000)"), {QStringLiteral("2. Общее число заболеваний у лиц, зарегистрированных в ") + registryName},
         QStringLiteral("Код по ОКЕИ: единица - 642"), QStringLiteral("Коды по МКБ-10 зарегистрированных заболеваний")},
        {3000, QStringLiteral("(3000)"),
         {QStringLiteral("3. Число заболеваний у лиц, с впервые в жизни установленным диагнозом,"),
          QStringLiteral("зарегистрированных в ") + registryName},
         QStringLiteral("Код по ОКЕИ: единица - 642"), QStringLiteral("Коды по МКБ-10 зарегистрированных заболеваний")},
        {4000, QStringLiteral("(4000)"),
         {QStringLiteral("4. Число умерших по первоначальной причине смерти из числа лиц, зарегистрированных в ") + registryName},
         QStringLiteral("Код по ОКЕИ: человек - 792"), QStringLiteral("Коды по МКБ-10 первоначальных причин смерти")}};
    // The title page uses the larger default font; table pages default to 8 and are numbered 2 to
    // 5 in the order of the sheets.
    QJsonArray pages{page(QStringLiteral("Титульный лист"), titlePage(), TitleFont)};
    int number = 2;
    for (const TableSheet& sheet : sheets) {
        Cells cells = tablePage(sheet, number);
        if (sheet.table == 4000)
            signatureBlock(cells, bottomOf(cells) + 2);
        pages.append(page(QStringLiteral("Таблица %1").arg(sheet.table), cells, TableFont));
        ++number;
    }
    // The paper is 297 by 210 with margins of 10; the defaults give the Times New Roman family and
    // vertical centring.
    const QJsonObject root{
        {QStringLiteral("title"), QStringLiteral("Форма № 15")},
        {QStringLiteral("paper"), QJsonObject{{QStringLiteral("width"), 297}, {QStringLiteral("height"), 210}, {QStringLiteral("margins"), 10}}},
        {QStringLiteral("defaults"),
         QJsonObject{{QStringLiteral("font"), QJsonObject{{QStringLiteral("family"), QStringLiteral("Times New Roman")}}},
                     {QStringLiteral("valign"), QStringLiteral("center")}}},
        {QStringLiteral("pages"), pages}};
    // The JSON is serialised compactly and parsed back by the loader, which also gives the
    // template its name.
    return report::TemplateLoader::fromJson(QJsonDocument(root).toJson(QJsonDocument::Compact), QStringLiteral("Форма № 15"));
}

} // namespace tolma::statsheet
