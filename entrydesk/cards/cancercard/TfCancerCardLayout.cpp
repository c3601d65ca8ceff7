/*
 * Lays out the oncology card's two pages at fixed pixel positions and registers each control with
 * the card as it is made. Rows go top down with a running y, which every helper advances by the
 * height it used plus one pixel, so the order of calls is the order on the page. The helpers that
 * make check boxes, memos and radio groups also add a snapshot entry and wire change tracking.
 * Each page builder ends by naming the first control of each of its sections.
 */
#include "TfCancerCard.h"

#include "CardRadioGroup.h"

#include "cards/CardGrid.h"
#include "cards/CardMemo.h"
#include "cards/FormRows.h"
#include "cards/MaskedEdit.h"
#include "cards/PageFlow.h"

#include <QCheckBox>
#include <QLabel>

namespace tolma::entry {

namespace {

const QString OneDigit = QStringLiteral("!0;1; ");
const CardDictionary Icd10{QStringLiteral("Код МКБ"), QStringLiteral("МКБ")};
const CardDictionary IcdO{QStringLiteral("Код МКБ-О"), QStringLiteral("МКБ-О")};

// Fields are one pixel shorter than a row, and each row advances y by RowHeight + 1, which is 18
// pixels.
constexpr int RowHeight = 17;
constexpr int Left = 4;
constexpr int Right = CardPage::Width - 4;
// Most fields start at x 200, which leaves the label the span from Left to FieldX - 4; a
// full-width field runs on to Right.
constexpr int FieldX = 200, FieldWidth = Right - FieldX;
constexpr int CodeWidth = 60, DateWidth = 80, DigitWidth = 24;
constexpr int MemoHeight = 26;
// The height of a radio group box holding one line of items, as used for "rgFirstFill" and
// "rgSex".
constexpr int GroupHeight = 36;
// Legends and grid titles are set in a smaller type so that a page holds them.
constexpr int SmallTypePixels = 9;

/// Items as rows of an HTML table, @p columns to a row, so that the legend's columns line up.
QString legendTable(const QStringList& items, int columns)
{
    // With no spacing or padding the lines stay tight; only the 12-pixel right padding of each
    // cell separates the columns.
    QString html = QStringLiteral("<table cellspacing=0 cellpadding=0>");
    for (int i = 0; i < items.size(); i += columns) {
        html += QStringLiteral("<tr>");
        // items.value() returns an empty string past the end, which pads a short last row: 7 items
        // in 2 columns give 4 rows, the last with one empty cell. Each item is escaped, but tabs
        // pass through, and the state legend in buildPage2 later replaces them.
        for (int c = 0; c < columns; ++c)
            html += QStringLiteral("<td style=\"padding-right:12px\">%1</td>").arg(items.value(i + c).toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

} // namespace

QLabel* TfCancerCard::addLabel(CardPage* page, const QString& text, const QRect& geometry)
{
    // addRowLabel also receives markup from addHeading and the legends, so plain label text is
    // escaped here; wrapping stays off, keeping a label on one line unless the caller turns it
    // back on.
    QLabel* label = addRowLabel(page, text.toHtmlEscaped(), geometry);
    label->setWordWrap(false);
    return label;
}

void TfCancerCard::addHeading(CardPage* page, int& y, const QString& caption)
{
    addRowLabel(page, QStringLiteral("<b>%1</b>").arg(caption.toHtmlEscaped()), QRect(Left, y, Right - Left, RowHeight));
    y += RowHeight + 1;
}

void TfCancerCard::addLegend(CardPage* page, int& y, const QStringList& items, int columns, int height)
{
    // Indented 12 pixels from Left; the caller gives the height, since the number of lines depends
    // on the items.
    QLabel* label = addRowLabel(page, legendTable(items, columns), QRect(Left + 12, y, Right - Left - 12, height));
    label->setFont(form::smallType(label->font(), SmallTypePixels));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    y += height + 1;
}

MaskedEdit* TfCancerCard::addRow(CardPage* page, int& y, const QString& label, const QString& name, const QString& mask,
                                 int maxLength, int fieldX, int fieldWidth)
{
    // The label ends 4 pixels before the field: at the usual FieldX of 200 it runs from 4 to 196.
    addLabel(page, label, QRect(Left, y, fieldX - Left - 4, RowHeight));
    MaskedEdit* edit = addField(page, name, mask, QRect(fieldX, y, fieldWidth, RowHeight - 1));
    edit->setMaxLength(maxLength);
    y += RowHeight + 1;
    return edit;
}

QCheckBox* TfCancerCard::addCheckBox(CardPage* page, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* box = new QCheckBox(caption, page);
    box->setObjectName(name);
    box->setGeometry(geometry);
    trackControl(box);
    // The snapshot keeps a box as "True" or "False"; restoring checks it only for exactly "True".
    addSnapshotEntry({[box] { return box->isChecked() ? QStringLiteral("True") : QStringLiteral("False"); },
                      [box](const QString& state) { box->setChecked(state == QLatin1String("True")); }});
    // Every box made here joins m_clinicBoxes: "chbInSitu" and the eight confirmation boxes on
    // page 1.
    m_clinicBoxes << box;
    return box;
}

CardMemo* TfCancerCard::addMemo(CardPage* page, const QString& name, const QRect& geometry)
{
    auto* memo = new CardMemo(name, page);
    memo->setGeometry(geometry);
    connect(memo, &QPlainTextEdit::textChanged, this, &TfCard::CheckControlStateChanges);
    addSnapshotEntry({[memo] { return memo->toPlainText(); }, [memo](const QString& text) { memo->setPlainText(text); }});
    return memo;
}

CardRadioGroup* TfCancerCard::addRadioGroup(CardPage* page, const QString& name, const QString& caption,
                                            const QStringList& items, int columns, const QRect& geometry)
{
    auto* group = new CardRadioGroup(name, caption, items, columns, page);
    group->setGeometry(geometry);
    connect(group, &CardRadioGroup::itemIndexChanged, this, &TfCard::CheckControlStateChanges);
    // addSnapshotEntry returns the entry's index, and only the sex group's index is kept, for
    // changedSinceSnapshot; restoring parses the text with toInt, so "-1" clears the choice.
    const qsizetype entry = addSnapshotEntry(
        {[group] { return group->indexText(); }, [group](const QString& index) { group->setItemIndex(index.toInt()); }});
    if (name == QLatin1String("rgSex"))
        m_sexEntry = entry;
    return group;
}

void TfCancerCard::buildPage1()
{
    // Page 1 holds the form header and sections 0 to 3.
    CardPage* page = addPage();
    page->setObjectName(QStringLiteral("Panel1"));
    QLabel* title = addRowLabel(page,
                                QStringLiteral("<b>Форма<br>Регистр лиц, подвергшихся радиационному воздействию<br>"
                                               "«Сведения об онкологическом заболевании»</b>"),
                                QRect(Left, 2, Right - Left, 40));
    title->setAlignment(Qt::AlignCenter);
    // Starts just below the title, which spans y 2 to 42.
    int y = 44;
    CardRadioGroup* firstFill = addRadioGroup(page, QStringLiteral("rgFirstFill"), QStringLiteral(" 1. Заполняется: "),
                                              {QStringLiteral("впервые"), QStringLiteral("повторно")}, 2,
                                              QRect(Left, y, 260, GroupHeight));
    y += GroupHeight + 2;
    // Kept for setExaminationDateField at the end of the page.
    MaskedEdit* examDate = addRow(page, y, QStringLiteral("2. Дата заполнения формы"), QStringLiteral("meExamDate"),
                                  mask::Date, 10, FieldX, DateWidth);
    addRow(page, y, QStringLiteral("3. Код организации по ОКПО"), QStringLiteral("meOrgCode"),
           QStringLiteral("!99999999;1; "), 8, FieldX, DateWidth);
    addRow(page, y, QStringLiteral("4. Регистрационный номер"), QStringLiteral("meRegCard"), QStringLiteral("!9999999;1; "),
           7, FieldX, DateWidth);

    addHeading(page, y, QStringLiteral("Раздел I. Идентификация больного"));
    MaskedEdit* surname = addRow(page, y, QStringLiteral("1. Фамилия"), QStringLiteral("meSurname"), {}, 40, FieldX, FieldWidth);
    addRow(page, y, QStringLiteral("2. Прежняя     фамилия"), QStringLiteral("meMaidenName"), {}, 40, FieldX, FieldWidth);
    addRow(page, y, QStringLiteral("3. Имя"), QStringLiteral("meFirstName"), {}, 40, FieldX, FieldWidth);
    addRow(page, y, QStringLiteral("4. Отчество"), QStringLiteral("mePatronymic"), {}, 40, FieldX, FieldWidth);
    addRadioGroup(page, QStringLiteral("rgSex"), QStringLiteral(" 5. Пол "),
                  {QStringLiteral("мужской"), QStringLiteral("женский")}, 2, QRect(Left, y, 260, GroupHeight));
    // The birth date sits beside the sex, level with its items.
    constexpr int BirthLabelX = 272, BirthFieldX = Right - DateWidth;
    // Aligns the birth row with the bottom of the group: with y at 226 after the rows above,
    // birthY is 226 + 36 - 17 - 2 = 243.
    const int birthY = y + GroupHeight - RowHeight - 2;
    addLabel(page, QStringLiteral("6. Дата рождения"), QRect(BirthLabelX, birthY, BirthFieldX - BirthLabelX - 4, RowHeight));
    addField(page, QStringLiteral("meBirthDate"), mask::Date, QRect(BirthFieldX, birthY, DateWidth, RowHeight - 1))
        ->setMaxLength(10);
    // The group's height plus 2 takes y past both the group and the birth date, to 264 in that
    // trace.
    y += GroupHeight + 2;

    addHeading(page, y, QStringLiteral("Раздел II. Адрес места жительства или пребывания"));
    MaskedEdit* oblast = addRow(page, y, QStringLiteral("1. Субъект РФ"), QStringLiteral("meOblast"), {}, 25, FieldX, FieldWidth);
    addRow(page, y, QStringLiteral("2. Район"), QStringLiteral("meArea"), {}, 25, FieldX, FieldWidth);
    addRow(page, y, QStringLiteral("3. Населённый пункт"), QStringLiteral("mePlace"), {}, 25, FieldX, FieldWidth);

    addHeading(page, y, QStringLiteral("Раздел III. Клинический диагноз"));
    constexpr int OrderX = 400;
    // The long label needs the field further right, at x 400.
    MaskedEdit* orderNum = addRow(page, y, QStringLiteral("1. Порядковый номер опухоли по очерёдности диагностирования "),
                                  QStringLiteral("meOrderNum"), OneDigit, 1, OrderX, DigitWidth);
    addLabel(page, QStringLiteral("2. Диагноз -            топография        опухоли"), QRect(Left, y, FieldX - Left - 4, RowHeight))
        ->setWordWrap(true);
    addMemo(page, QStringLiteral("mClinDiagText"), QRect(FieldX, y, FieldWidth, MemoHeight));
    // The memo is 26 pixels high, taller than a row, so y moves by its height rather than through
    // addRow.
    y += MemoHeight + 1;
    MaskedEdit* code = addRow(page, y, QStringLiteral("3. Код МКБ-10"), QStringLiteral("meClinDiagCode"), mask::Icd, 5,
                              FieldX, CodeWidth);
    // The same Icd10 dictionary serves the two death cause codes on page 2.
    setDictionary(code, Icd10);
    setLatinField(code);
    addRow(page, y, QStringLiteral("4. Дата установления диагноза"), QStringLiteral("meDiagDate"), mask::Date, 10, FieldX,
           DateWidth);
    addRow(page, y, QStringLiteral("5. Стадия заболевания"), QStringLiteral("meDisStage"), OneDigit, 1, FieldX, DigitWidth);

    addLabel(page, QStringLiteral("6. Стадия заболевания по системе TNM"), QRect(Left, y, FieldX - Left - 4, RowHeight));
    // x walks right across the TNM fields. From 200, T's label sits at 200 and meT, 14 + 8 × 2 =
    // 30 wide, at 212. N follows at 248 and 260, M at 288 and 300, and meM1 at 328, leaving x at
    // 372 for "in situ".
    int x = FieldX;
    for (const auto& [letter, name, mask, width] :
         {std::tuple{QStringLiteral("T"), QStringLiteral("meT"), QStringLiteral("!cc;1; "), 2},
          std::tuple{QStringLiteral("N"), QStringLiteral("meN"), QStringLiteral("!c;1; "), 1},
          std::tuple{QStringLiteral("M"), QStringLiteral("meM"), QStringLiteral("!c;1; "), 1},
          std::tuple{QString(), QStringLiteral("meM1"), QStringLiteral("!ccc;1; "), 3}}) {
        // meM1 has no letter, so it follows meM after only the 6-pixel gap.
        if (!letter.isEmpty()) {
            addLabel(page, letter, QRect(x, y, 10, RowHeight));
            x += 12;
        }
        MaskedEdit* stage = addField(page, name, mask, QRect(x, y, 14 + 8 * width, RowHeight - 1));
        stage->setMaxLength(width);
        setLatinField(stage);
        x += 14 + 8 * width + 6;
    }
    addCheckBox(page, QStringLiteral("chbInSitu"), QStringLiteral("in situ"), QRect(x, y, Right - x, RowHeight));
    y += RowHeight + 1;

    addLabel(page, QStringLiteral("7. Диагноз подтверждён"), QRect(Left, y, FieldX - Left - 4, RowHeight));
    const QList<std::pair<QString, QString>> confirmations{
        {QStringLiteral("chbMorph"), QStringLiteral("Морфологически")},
        {QStringLiteral("chbCit"), QStringLiteral("Цитологически")},
        {QStringLiteral("chbXRay"), QStringLiteral("Рентгенологически")},
        {QStringLiteral("chbSurg"), QStringLiteral("При эксплоративной операции")},
        {QStringLiteral("chbEndos"), QStringLiteral("Эндоскопически")},
        {QStringLiteral("chbIsot"), QStringLiteral("Изотопным методом")},
        {QStringLiteral("chbOnlyClin"), QStringLiteral("Только клинически")},
        {QStringLiteral("chbUSnd"), QStringLiteral("УЗИ")}};
    // Column by column: the first holds the long captions.
    constexpr int FirstBoxX = 150, SecondBoxX = 336;
    // Boxes 0 to 3 fill the first column at x 150 and boxes 4 to 7 the second at 336, each on row
    // i % 4; the first column's width stops where the second begins.
    for (int i = 0; i < confirmations.size(); ++i) {
        const int x = i < 4 ? FirstBoxX : SecondBoxX;
        addCheckBox(page, confirmations[i].first, confirmations[i].second,
                    QRect(x, y + (i % 4) * RowHeight, i < 4 ? SecondBoxX - FirstBoxX : Right - SecondBoxX, RowHeight));
    }
    // Four rows of boxes, 69 pixels in all.
    y += 4 * RowHeight + 1;

    addLabel(page, QStringLiteral("8. Морфологи-      ческий тип        опухоли"), QRect(Left, y, FieldX - Left - 4, RowHeight))
        ->setWordWrap(true);
    addMemo(page, QStringLiteral("mMorphType"), QRect(FieldX, y, FieldWidth, MemoHeight));
    y += MemoHeight + 1;
    addLabel(page, QStringLiteral("9. Код морфологии (код МКБ-О)"), QRect(Left, y, FieldX - Left - 4, RowHeight));
    addLabel(page, QStringLiteral("М-"), QRect(FieldX, y, 16, RowHeight));
    // Placed after the 16-pixel "М-" label and a 2-pixel gap.
    MaskedEdit* morphology = addField(page, QStringLiteral("meMorphCode"), mask::Morphology,
                                      QRect(FieldX + 18, y, CodeWidth, RowHeight - 1));
    morphology->setMaxLength(6);
    setDictionary(morphology, IcdO);
    setLatinField(morphology);
    y += RowHeight + 1;
    // The long label pushes this field 60 pixels right and shortens it by the same amount, so it
    // still ends at Right.
    addRow(page, y, QStringLiteral("10. Номер морфологического исследования"), QStringLiteral("meMorphNum"), {}, 20, FieldX + 60,
           FieldWidth - 60);
    // The form's mask "!99/99/9999" takes the system's date separator, a point here.
    addRow(page, y, QStringLiteral("11. Дата исследования"), QStringLiteral("meMorphDate"), mask::Date, 10, FieldX, DateWidth);

    // Each section is given its first control; for section 0 this is the radio group, whose focus
    // passes to its first item.
    addSection(0, QStringLiteral("Общие сведения"), firstFill);
    addSection(1, QStringLiteral("1. Идентификация больного"), surname);
    addSection(2, QStringLiteral("2. Адрес места жительства"), oblast);
    addSection(3, QStringLiteral("3. Клинический диагноз"), orderNum);
    setExaminationDateField(examDate);
}

void TfCancerCard::buildPage2()
{
    // Page 2 starts at y 4 and holds sections 4 to 6, after the coded fields 12 and 13 that
    // continue section 3's numbering.
    CardPage* page = addPage();
    page->setObjectName(QStringLiteral("Panel2"));
    int y = 4;
    // Code fields on page 2 start at x 330, to the right of their long labels, and the death cause
    // codes use the same x.
    constexpr int CodeX = 330;
    addRow(page, y, QStringLiteral("12. Обстоятельства выявления опухоли"), QStringLiteral("meRevealCondt"), OneDigit, 1,
           CodeX, DigitWidth);
    // Items run row by row, two to a row, so the left column reads 1 to 4 and the right one 5, 6
    // and 0; the seventh item leaves an empty cell.
    addLegend(page, y,
              {QStringLiteral("1 - обратился сам"), QStringLiteral("5 - посмертно при аутопсии"),
               QStringLiteral("2 - активно, при медсмотре"), QStringLiteral("6 - посмертно без аутопсии"),
               QStringLiteral("3 - активно, в смотровом кабинете"), QStringLiteral("0 - неизвестно"),
               QStringLiteral("4 - при других обстоятельствах")},
              2, 46);
    addRow(page, y, QStringLiteral("13. Результат аутопсии применительно к данной опухоли"), QStringLiteral("meAutop"),
           QStringLiteral("9;1; "), 1, CodeX, DigitWidth);
    // Each continuation line sits in the slot that puts it under its own entry in the same column,
    // e.g. "первичной опухоли" under item 3 on the left.
    addLegend(page, y,
              {QStringLiteral("1 - диагноз подтверждён"), QStringLiteral("5 - диагноз подтверждён + другая"),
               QStringLiteral("2 - признаков опухоли нет"), QStringLiteral("локализация первичной опухоли"),
               QStringLiteral("3 - диагноз изменён, другая локализация"), QStringLiteral("6 - рак обнаружен при аутопсии"),
               QStringLiteral("первичной опухоли"), QStringLiteral("7 - диагноз не подтверждён"),
               QStringLiteral("4 - диагноз изменён, другой морфологический тип"), QStringLiteral("0 - неизвестно")},
              2, 56);

    addHeading(page, y, QStringLiteral("Раздел IV. Отдалённые результаты лечения"));
    // The state codes and groups are built as a two-column legend, then each tab becomes two
    // non-breaking spaces so every code stands apart from its text; the label gets a fixed 120
    // pixels.
    QLabel* states = addRowLabel(
        page,
        legendTable({QStringLiteral("Шифр состояния:"), QStringLiteral("Клиническая группа:"),
                     QStringLiteral("1\tжив;"), QStringLiteral("1\tI группа;"),
                     QStringLiteral("2\tумер в результате осложнений,"), QStringLiteral("2\tII группа;"),
                     QStringLiteral("\tсвязанных с операцией;"), QStringLiteral("3\tIII группа;"),
                     QStringLiteral("3\tумер от других причин, связанных"), QStringLiteral("4\tIV группа."),
                     QStringLiteral("\tс основным заболеванием;"), QStringLiteral("Группа инвалидности:"),
                     QStringLiteral("4\tумер от других заболеваний;"), QStringLiteral("1\tI группа;"),
                     QStringLiteral("5\tвыехал;"), QStringLiteral("2\tII группа;"),
                     QStringLiteral("6\tнет сведений;"), QStringLiteral("3\tIII группа;"),
                     QStringLiteral("7\tдиагноз не подтвердился."), QStringLiteral("4\tребёнок-инвалид.")},
                    2)
            .replace(QLatin1Char('\t'), QStringLiteral("&nbsp;&nbsp;")),
        QRect(Left + 12, y, Right - Left - 12, 120));
    states->setFont(form::smallType(states->font(), SmallTypePixels));
    states->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    y += 121;
    constexpr int ResultsHeight = 80;
    // Shows the "#TreatRes" work table, whose rows entries() hands to the checks.
    CardGrid* results = addGrid(page, QStringLiteral("dbgTreatRes"), work::TreatRes, QRect(Left, y, Right - Left, ResultsHeight));
    // prepareShow relies on the positions of these four columns for its masks and the
    // clinical-group pick list.
    results->setColumns({{85, QStringLiteral("Отчётный год"), Qt::AlignHCenter},
                         {100, QStringLiteral("Шифр состояния"), Qt::AlignHCenter},
                         {115, QStringLiteral("Клиническая группа"), Qt::AlignHCenter},
                         {125, QStringLiteral("Группа инвалидности"), Qt::AlignHCenter}});
    y += ResultsHeight + 2;

    addHeading(page, y, QStringLiteral("Раздел V. Сведения о смерти"));
    MaskedEdit* deathDate =
        addRow(page, y, QStringLiteral("1. Дата смерти"), QStringLiteral("meDeathDate"), mask::Date, 10, FieldX, DateWidth);
    addLabel(page, QStringLiteral("2. Диагноз ос-      новной при-      чины смерти"), QRect(Left, y, FieldX - Left - 4, RowHeight))
        ->setWordWrap(true);
    addMemo(page, QStringLiteral("mDeathReasonText"), QRect(FieldX, y, FieldWidth, MemoHeight));
    y += MemoHeight + 1;
    for (const auto& [label, name] :
         {std::pair{QStringLiteral("3. Код МКБ-10"), QStringLiteral("meDeathReasonCode")},
          std::pair{QStringLiteral("4. В случае смерти от травмы или отравления      код МКБ-10 внешней причины смерти"),
                    QStringLiteral("meDeathOutReason")}}) {
        // The external cause label wraps over two rows, so y advances 35 pixels for it instead of
        // 18; its field stays one row high, at the top.
        const int labelHeight = name == QLatin1String("meDeathOutReason") ? 2 * RowHeight : RowHeight;
        addLabel(page, label, QRect(Left, y, CodeX - Left - 4, labelHeight))->setWordWrap(true);
        MaskedEdit* cause = addField(page, name, mask::Icd, QRect(CodeX, y, CodeWidth, RowHeight - 1));
        cause->setMaxLength(5);
        // Both cause codes use the Icd10 dictionary of the diagnosis code.
        setDictionary(cause, Icd10);
        setLatinField(cause);
        y += labelHeight + 1;
    }

    addHeading(page, y, QStringLiteral("Раздел VI. Специальное лечение"));
    // The caption is paired with an empty cell so it stands alone on the first row; the codes
    // follow in two columns.
    addLegend(page, y,
              {QStringLiteral("Проведённое лечение первичной опухоли"), QString(), QStringLiteral("1 - радикальное полное"),
               QStringLiteral("4 - симптоматическое"), QStringLiteral("2 - радикальное неполное"),
               QStringLiteral("5 - медицинские противопоказания"), QStringLiteral("3 - паллиативное"),
               QStringLiteral("6 - отказ больного от лечения"), QStringLiteral("0 - неизвестно")},
              2, 56);
    // The grid takes the rest of the page, from y down to 4 pixels above the page's bottom.
    CardGrid* treatment =
        addGrid(page, QStringLiteral("dbgTreatment"), work::Treatment, QRect(Left, y, Right - Left, CardPage::Height - y - 4));
    // prepareShow gives columns 0 and 1 date masks and column 2 a digit mask.
    treatment->setColumns({{165, QStringLiteral("Начало лечения (дд.мм.гггг)"), Qt::AlignHCenter},
                           {180, QStringLiteral("Окончание лечения (дд.мм.гггг)"), Qt::AlignHCenter},
                           {80, QStringLiteral("Вид лечения"), Qt::AlignHCenter}});

    addSection(4, QStringLiteral("4. Отдалённые результаты лечения"), results);
    addSection(5, QStringLiteral("5. Сведения о смерти"), deathDate);
    // The treatment grid is also the last navigation bound set in the constructor.
    addSection(6, QStringLiteral("6. Специальное лечение"), treatment);
}

} // namespace tolma::entry
