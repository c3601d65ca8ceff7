/*
 * Lays out the registration card's four pages as absolutely placed rows. Each row is an optional
 * section number, a wrapping label and a masked edit, stacked downward through a running y
 * coordinate passed by reference. addHeading and addRow share m_rowSection and m_rowInSection: a
 * heading restarts the numbering, and the rows after it are numbered in the order they are added.
 * Each build method registers its sections with addSection after laying them out, using indexes 0
 * to 13 in page order. prepareShow sets the grids' per-column edit masks separately from the
 * layout.
 */
#include "TfRegCard.h"

#include "cards/CardGrid.h"
#include "cards/FormRows.h"
#include "cards/MaskedEdit.h"
#include "cards/PageFlow.h"
#include "cards/WorkTableModel.h"

#include <QLabel>

#include <algorithm>

namespace tolma::entry {

using form::formText;

namespace {

// Masks are named once so that the same kind of field, such as a registration number on page 1 and
// in sections XI and XII, gets the same mask everywhere.
const QString& Date = mask::Date;
const QString Digit = QStringLiteral("!9;1; ");
const QString Okpo = QStringLiteral("!99999999;1; ");
const QString RegNumber = QStringLiteral("!9999999;1; ");
const QString DocNumber = QStringLiteral("!9999999999;1; ");
const QString Zip = QStringLiteral("!999999;1; ");
const QString Terson = QStringLiteral("!9999999999999;1; ");
// DoseValue is shared by the summed dose field meDose7 and by the dose columns of both dosimetry
// grids in prepareShow.
const QString DoseValue = QStringLiteral("!9999999,9999;1; ");

// Rows are packed tightly: page 4 carries three sections and a grid.
constexpr int RowHeight = 18;
constexpr int HeadingHeight = 16;
// The three columns sit side by side with small gaps. The number spans x 2 to 42, and the label
// starts at 44 and spans 290 pixels to 334. The field starts at 338 and stops 4 pixels short of
// the page's right edge.
constexpr int NumberX = 2, NumberWidth = 40;
constexpr int LabelX = 44, LabelWidth = 290;
constexpr int FieldX = 338, FieldWidth = CardPage::Width - FieldX - 4;
// The dosimetry grid's title is five lines high.
constexpr int MiscHeight = 90, LiqHeight = 140;

// This is the title of the row-number column in the section V to VII grids.
const QString RowNumberTitle = QStringLiteral("№\nп/п");

} // namespace

// A heading takes two stacked blocks: the section label at the fixed HeadingHeight, then the
// caption, which grows to as many lines as it wraps to across the page's inner width. A heading
// also restarts row numbering, so each addRow after it is numbered under this section until the
// next heading.
void TfRegCard::addHeading(CardPage* page, int& y, const QString& section, const QString& caption)
{
    addRowLabel(page, QStringLiteral("<b>Раздел %1</b>").arg(section), QRect(NumberX, y, CardPage::Width - 4, HeadingHeight))
        ->setAlignment(Qt::AlignCenter);
    y += HeadingHeight;
    // The caption label is created with an empty rectangle and placed only after heightForWidth
    // has told how tall it wraps.
    QLabel* label = addRowLabel(page, QStringLiteral("<b>%1</b>").arg(formText(caption)), {});
    label->setAlignment(Qt::AlignCenter);
    // A caption needing 40 pixels advances y by 40; one that fits on a single line still takes
    // HeadingHeight, 16.
    const int height = std::max(HeadingHeight, label->heightForWidth(CardPage::Width - 4));
    label->setGeometry(NumberX, y, CardPage::Width - 4, height);
    y += height;
    m_rowSection = section;
    m_rowInSection = 0;
}

// Places one labelled field at y and moves y below it. The number is incremented before it is
// shown, so the first row after heading II reads II.1.
MaskedEdit* TfRegCard::addRow(CardPage* page, int& y, const QString& label, const QString& name, const QString& mask,
                              int maxLength, bool upper)
{
    // Rows after a section heading carry the form's number ("II.3"); the date and organisation rows none.
    if (!m_rowSection.isEmpty())
        addRowLabel(page, QStringLiteral("%1.%2").arg(m_rowSection).arg(++m_rowInSection),
                    QRect(NumberX, y, NumberWidth, RowHeight));
    QLabel* text = addRowLabel(page, formText(label), {});
    // A label the column wraps takes as many lines as it needs.
    const int height = std::max(RowHeight, text->heightForWidth(LabelWidth));
    text->setGeometry(LabelX, y, LabelWidth, height);
    // The field is RowHeight - 2 (16 pixels) high at the row's top, whatever the label's height.
    // With the 2-pixel gap added below, one-line rows sit 20 pixels apart. A label needing 34
    // pixels pushes the next row 36 pixels down and leaves blank space beside it under the field.
    MaskedEdit* edit = addField(page, name, mask, QRect(FieldX, y, FieldWidth, RowHeight - 2));
    edit->setMaxLength(maxLength);
    // Typed letters arrive upper-cased by the card's keyboard; the flag documents which fields expect it.
    edit->setProperty("upperCase", upper);
    // m_fields is what entries() reads, so a field added any other way is not seen by the save
    // checks.
    m_fields << edit;
    y += height + 2;
    return edit;
}

void TfRegCard::buildPage1()
{
    CardPage* page = addPage();
    page->setObjectName(QStringLiteral("Panel1"));
    QLabel* title = addRowLabel(page,
                                QStringLiteral("<b>Форма<br>Регистр лиц, подвергшихся радиационному воздействию<br>"
                                               "«Сведения о зарегистрированном лице»</b>"),
                                QRect(2, 2, CardPage::Width - 4, 48));
    title->setAlignment(Qt::AlignCenter);
    int y = 54;
    MaskedEdit* examDate = addRow(page, y, QStringLiteral("Дата регистрации / (дд.мм.гггг)"),
                                  QStringLiteral("meExamDate"), Date, 10, false);
    addRow(page, y, QStringLiteral("Взят на учёт: / 1 - вновь; 2 - повторно"), QStringLiteral("meFirstTime"), Digit,
           1, false);
    // The Okpo mask and length 8 are paired here and again for the parents' organisation codes in
    // sections XI and XII.
    addRow(page, y, QStringLiteral("Код организации / по ОКПО"), QStringLiteral("meOrgCode1"), Okpo, 8, false);
    addRow(page, y, QStringLiteral("Дополнительный / код организации"), QStringLiteral("meOrgExtCode"),
           QStringLiteral("!999999;1; "), 6, false);

    addHeading(page, y, QStringLiteral("I"), QStringLiteral("Идентификация"));
    MaskedEdit* regCard = addRow(page, y, QStringLiteral("Регистрационный номер"),
                                 QStringLiteral("meRegCard1"), RegNumber, 7, false);
    addRow(page, y, QStringLiteral("Фамилия"), QStringLiteral("meSurname1"), {}, 40, true);
    addRow(page, y, QStringLiteral("Прежняя фамилия"), QStringLiteral("meMaidenName1"), {}, 40, true);
    addRow(page, y, QStringLiteral("Имя"), QStringLiteral("meFirstName1"), {}, 40, true);
    addRow(page, y, QStringLiteral("Отчество"), QStringLiteral("mePatronymic1"), {}, 40, true);
    addRow(page, y, QStringLiteral("Пол (мужской - 1, женский - 2)"), QStringLiteral("meSex1"),
           Digit, 1, false);
    addRow(page, y, QStringLiteral("Дата рождения (дд.мм.гггг)"), QStringLiteral("meBirthDate1"),
           Date, 10, false);

    addHeading(page, y, QStringLiteral("II"), QStringLiteral("Документ, удостоверяющий личность"));
    MaskedEdit* docType = addRow(page, y, QStringLiteral("Паспорт - 1; свидетельство о рождении - 2; военный / билет - 3; "
                                                "удостоверение личности офицера - 4"),
                                 QStringLiteral("meDocType1"), Digit, 1, false);
    // setLatinField is applied to each document series field: this one and the parents' series in
    // sections XI and XII.
    setLatinField(addRow(page, y, QStringLiteral("Серия"), QStringLiteral("meDocSer1"), {}, 8, true));
    addRow(page, y, QStringLiteral("Номер"), QStringLiteral("meDocNum1"), DocNumber, 10, false);
    // The issuing organisation is free text, with no mask and a length limit of 8000; the
    // constructor registers it as a free-text control.
    addRow(page, y, QStringLiteral("Выдавший орган"), QStringLiteral("meIssueOrg"), {}, 8000, true);
    addRow(page, y, QStringLiteral("Дата выдачи (дд.мм.гггг)"), QStringLiteral("meIssueDate"), Date,
           10, false);

    addHeading(page, y, QStringLiteral("III"),
               QStringLiteral("Страховое свидетельство обязательного пенсионного страхования"));
    MaskedEdit* insurance = addRow(page, y, QStringLiteral("Страховой номер индивидуального / лицевого счёта (СНИЛС)"),
                                   QStringLiteral("meInsurNumber"), mask::Insurance, 14, false);

    // Each addSection gets the first widget of its section. The indexes continue from page to page
    // and end at 13 on page 4.
    addSection(0, QStringLiteral("Дата регистрации, организация"), examDate);
    addSection(1, QStringLiteral("I. Идентификация"), regCard);
    addSection(2, QStringLiteral("II. Документ, удостоверяющий личность"), docType);
    addSection(3, QStringLiteral("III. СНИЛС"), insurance);
}

void TfRegCard::buildPage2()
{
    CardPage* page = addPage();
    page->setObjectName(QStringLiteral("Panel2"));
    // Pages 2 to 4 start at y 4 because their first item is a heading.
    int y = 4;
    addHeading(page, y, QStringLiteral("IV"), QStringLiteral("Адрес места жительства или пребывания"));
    MaskedEdit* zip = addRow(page, y, QStringLiteral("Почтовый индекс"), QStringLiteral("meZIP3"),
                             Zip, 6, false);
    addRow(page, y, QStringLiteral("Субъект РФ"), QStringLiteral("meOblast3"), {}, 25, true);
    addRow(page, y, QStringLiteral("Район"), QStringLiteral("meArea3"), {}, 25, true);
    addRow(page, y, QStringLiteral("Сельский совет"), QStringLiteral("meRural3"), {}, 25, true);
    addRow(page, y, QStringLiteral("Населённый пункт"), QStringLiteral("mePlace3"), {}, 25, true);
    MaskedEdit* terson = addRow(page, y, QStringLiteral("Код ТЕРСОН"),
                                QStringLiteral("meTERSON3"), Terson, 13, false);
    MaskedEdit* oktmo = addRow(page, y, QStringLiteral("Код ОКТМО"), QStringLiteral("meOKTMO"),
                               QStringLiteral("!99999999999;1; "), 11, false);
    addRow(page, y, QStringLiteral("Улица"), QStringLiteral("meStreet"), {}, 40, true);
    addRow(page, y, QStringLiteral("Дом, корп., кв."), QStringLiteral("meHouse"), {}, 20, true);
    // Dictionaries are attached once the edits exist; section IX's TERSON field on page 3 gets the
    // same dictionary names.
    setDictionary(terson, {QStringLiteral("Код ТЕРСОН"), QStringLiteral("ТЕРСОН")});
    setDictionary(oktmo, {QStringLiteral("Код ОКТМО"), QStringLiteral("ОКТМО")});

    addHeading(page, y, QStringLiteral("V"),
               QStringLiteral("Сведения о документах, подтверждающих отнесение / гражданина к категории учёта"));
    // The category grid is the last item on page 2, so it takes all the remaining height down to 4
    // pixels above the page's bottom.
    CardGrid* categor = addGrid(page, QStringLiteral("dbgCategor"), work::Categor,
                                QRect(2, y, CardPage::Width - 4, CardPage::Height - y - 4));
    // Each entry gives a column width and title, with an optional alignment. Column 0 is the row
    // number, and prepareShow refers to columns by their position in this list.
    categor->setColumns({{41, RowNumberTitle},
                         {255, QStringLiteral("Категория")},
                         {55, QStringLiteral("Серия удо-\ncтоверения")},
                         {55, QStringLiteral("Номер удо-\nстоверения"), Qt::AlignRight},
                         {25, QStringLiteral("Поко-\nление"), Qt::AlignHCenter}});

    addSection(4, QStringLiteral("IV. Адрес места жительства"), zip);
    addSection(5, QStringLiteral("V. Категории учёта"), categor);
}

void TfRegCard::buildPage3()
{
    CardPage* page = addPage();
    page->setObjectName(QStringLiteral("Panel3"));
    int y = 4;
    addHeading(page, y, QStringLiteral("VI"), QStringLiteral("Сведения о воздействии радиации (кроме 3 и 4 категорий)"));
    // Unlike the section V grid, both dosimetry grids have fixed heights, because more sections
    // follow them on the page.
    CardGrid* misc =
        addGrid(page, QStringLiteral("dbgDoseMiscCat"), work::DoseMiscCat, QRect(2, y, CardPage::Width - 4, MiscHeight));
    // Columns 1 to 5 are titled category, start, finish, dose and unit, the same order as the
    // MiscCategory to MiscUnit positions the checks read.
    misc->setColumns({{41, RowNumberTitle},
                      {34, QStringLiteral("Кате-\nгория")},
                      {62, QStringLiteral("Начальная\nдата")},
                      {62, QStringLiteral("Конечная\nдата")},
                      {52, QStringLiteral("Доза\nоблучения"), Qt::AlignRight},
                      {77, QStringLiteral("Единица измере-\nния дозы (текст)")},
                      {98, QStringLiteral("Организация, оценившая\nдозу облучения (текст)")}});
    // Leaves a 4-pixel gap below the grid before heading VII.
    y += MiscHeight + 4;
    addHeading(page, y, QStringLiteral("VII"), QStringLiteral("Данные дозиметрии (для 3 и 4 категорий)"));
    // Its start and finish columns, 1 and 2, match the DoseStart and DoseFinish positions the
    // checks test for blanks and for duplicate starts.
    CardGrid* liq = addGrid(page, QStringLiteral("dbgDoseLiq"), work::Dose, QRect(2, y, CardPage::Width - 4, LiqHeight));
    liq->setColumns({{41, RowNumberTitle},
                     // Dates as wide as in section VI, so that a whole date shows.
                     {62, QStringLiteral("Начальная\nдата")},
                     {62, QStringLiteral("Конечная\nдата")},
                     {50, QStringLiteral("Доза\nвнешнего\nоблучения"), Qt::AlignRight},
                     {58, QStringLiteral("Единица\nизмерения\nдозы (текст)")},
                     {90, QStringLiteral("Тип метода оценки\nдозы (по инд. дози-\nметру - 1; по дози-\n"
                                         "метру для группы -\n2; др. способы - 3)"),
                      Qt::AlignHCenter},
                     {70, QStringLiteral("Организация,\nоценившая дозу\nвнешнего\nоблучения\n(текст)")}});
    // y moves past the grid plus a 4-pixel gap, as after section VI.
    y += LiqHeight + 4;
    addHeading(page, y, QStringLiteral("VIII"),
               QStringLiteral("Суммарная доза внешнего облучения за все сроки пребывания в зоне ликвидации "
                              "последствий катастрофы на ЧАЭС (для 3 и 4 категорий)"));
    // The checks treat the four section VIII fields as a group. Any of them filled requires
    // category 3 or 4, and the start and finish dates each become required once another of the
    // four is filled.
    MaskedEdit* start = addRow(page, y, QStringLiteral("Начальная дата первого въезда в зону работ (дд.мм.гггг)"),
                               QStringLiteral("meDateStart7"), Date, 10, false);
    addRow(page, y, QStringLiteral("Конечная дата послед. отъезда из зоны работ (дд.мм.гггг)"),
           QStringLiteral("meDateFinish7"), Date, 10, false);
    // Length 12 is DoseValue's seven digits, a comma and four digits.
    addRow(page, y, QStringLiteral("Суммарная доза внешнего облучения"), QStringLiteral("meDose7"),
           DoseValue, 12, false);
    addRow(page, y, QStringLiteral("Единица измерения дозы облучения / (рад - 1; Рентген - 2; мГр - 3; мЗв - 4)"),
           QStringLiteral("meDoseUnit7"), Digit, 1, false);
    addHeading(page, y, QStringLiteral("IX"),
               QStringLiteral("Адрес места жительства или пребывания на дату катастрофы / на ЧАЭС (26.04.1986) "
                              "(для 6, 7, 8 и 10 категорий)"));
    // Section IX's fields end in 8 and are the set the checks tie to categories 6, 7, 8 or 10.
    MaskedEdit* zip = addRow(page, y, QStringLiteral("Почтовый индекс"), QStringLiteral("meZIP8"),
                             Zip, 6, false);
    addRow(page, y, QStringLiteral("Область СССР"), QStringLiteral("meOblast8"), {}, 25, true);
    addRow(page, y, QStringLiteral("Район"), QStringLiteral("meArea8"), {}, 25, true);
    addRow(page, y, QStringLiteral("Сельский совет"), QStringLiteral("meRural8"), {}, 25, true);
    addRow(page, y, QStringLiteral("Населённый пункт"), QStringLiteral("mePlace8"), {}, 25, true);
    MaskedEdit* terson = addRow(page, y, QStringLiteral("Код ТЕРСОН"),
                                QStringLiteral("meTERSON8"), Terson, 13, false);
    setDictionary(terson, {QStringLiteral("Код ТЕРСОН"), QStringLiteral("ТЕРСОН")});

    addSection(6, QStringLiteral("VI. Воздействие радиации (кроме кат. 3 и 4)"), misc);
    addSection(7, QStringLiteral("VII. Данные дозиметрии (кат. 3 и 4)"), liq);
    addSection(8, QStringLiteral("VIII. Суммарная доза (кат. 3 и 4)"), start);
    addSection(9, QStringLiteral("IX. Адрес на 26.04.1986 г. (кат. 6, 7, 8, 10)"), zip);
}

void TfRegCard::buildPage4()
{
    CardPage* page = addPage();
    page->setObjectName(QStringLiteral("Panel4"));
    int y = 4;
    addHeading(page, y, QStringLiteral("X"),
               QStringLiteral("Диагнозы заболеваний, имевшихся до воздействия радиации (код МКБ-10)"));
    // The disease grid is 140 by 64 pixels, with two untitled columns of 41 and 70; y then moves
    // by 66, leaving a 2-pixel gap.
    CardGrid* dis = addGrid(page, QStringLiteral("dbgChronDis"), work::Dis, QRect(2, y, 140, 64));
    // The grid's own font is copied and made italic, so only this grid shows its entries in
    // italics.
    QFont italic = dis->font();
    italic.setItalic(true);
    dis->setFont(italic);
    dis->setColumns({{41}, {70}});
    // The dictionary goes on column 1, the same column prepareShow gives mask::Icd.
    setGridDictionary(dis, 1, {QStringLiteral("Код МКБ"), QStringLiteral("МКБ")});
    y += 66;

    // This label is shared by the document-type rows of both parent sections.
    const QString docTypeLabel = QStringLiteral("Вид документа, удостоверяющего личность (паспорт - 1; / военный "
                                                "билет - 3; удостоверение личности офицера - 4)");
    addHeading(page, y, QStringLiteral("XI"),
               QStringLiteral("Информация о матери (для 12 и 20 кат., если мать зарегистрирована в КВИЛ)"));
    // The mother's field names end in 11 and the father's in 12. motherFilled and fatherFilled
    // list exactly these names, so a rename here must be repeated there.
    MaskedEdit* mother = addRow(page, y, QStringLiteral("Код по ОКПО зарегистровавшей организации"),
                                QStringLiteral("meOrgCode11"), Okpo, 8, false);
    addRow(page, y, QStringLiteral("Регистрационный номер"), QStringLiteral("meRegCard11"),
           RegNumber, 7, false);
    addRow(page, y, QStringLiteral("Фамилия"), QStringLiteral("meSurname11"), {}, 40, true);
    addRow(page, y, QStringLiteral("Прежняя фамилия"), QStringLiteral("meMaidenName11"), {}, 40, true);
    addRow(page, y, QStringLiteral("Имя"), QStringLiteral("meFirstname11"), {}, 40, true);
    addRow(page, y, QStringLiteral("Отчество"), QStringLiteral("mePatronymic11"), {}, 40, true);
    addRow(page, y, QStringLiteral("Дата рождения (дд.мм.гггг)"), QStringLiteral("meBirthDate11"),
           Date, 10, false);
    addRow(page, y, docTypeLabel, QStringLiteral("meDocType11"), Digit, 1, false);
    setLatinField(addRow(page, y, QStringLiteral("Серия документа, удостоверяющего личность"),
                         QStringLiteral("meDocSer11"), {}, 8, true));
    addRow(page, y, QStringLiteral("Номер документа, удостоверяющего личность"),
           QStringLiteral("meDocNum11"), DocNumber, 10, false);

    addHeading(page, y, QStringLiteral("XII"),
               QStringLiteral("Информация об отце (для 12 и 20 кат., если отец зарегистрирован в КВИЛ)"));
    MaskedEdit* father = addRow(page, y, QStringLiteral("Код по ОКПО зарегистрировавшей организации"),
                                QStringLiteral("meOrgCode12"), Okpo, 8, false);
    addRow(page, y, QStringLiteral("Регистрационный номер"), QStringLiteral("meRegCard12"),
           RegNumber, 7, false);
    // The father's section has no maiden-name row, so it holds one field fewer than the mother's.
    addRow(page, y, QStringLiteral("Фамилия"), QStringLiteral("meSurname12"), {}, 40, true);
    addRow(page, y, QStringLiteral("Имя"), QStringLiteral("meFirstname12"), {}, 40, true);
    addRow(page, y, QStringLiteral("Отчество"), QStringLiteral("mePatronymic12"), {}, 40, true);
    addRow(page, y, QStringLiteral("Дата рождения (дд.мм.гггг)"), QStringLiteral("meBirthDate12"),
           Date, 10, false);
    addRow(page, y, docTypeLabel, QStringLiteral("meDocType12"), Digit, 1, false);
    setLatinField(addRow(page, y, QStringLiteral("Серия документа, удостоверяющего личность"),
                         QStringLiteral("meDocSer12"), {}, 8, true));
    addRow(page, y, QStringLiteral("Номер документа, удостоверяющего личность"),
           QStringLiteral("meDocNum12"), DocNumber, 10, false);

    addHeading(page, y, QStringLiteral("XIII"), QStringLiteral("Информация об ответственном за заполнение формы"));
    // meRespons is the last field, and the constructor uses it with meExamDate to bound
    // navigation.
    MaskedEdit* respons = addRow(page, y, QStringLiteral("Фамилия И.О."),
                                 QStringLiteral("meRespons"), {}, 8000, true);

    // Sections 10 to 13 close the range 0 to 13 that the constructor passes to
    // setNavigationBounds.
    addSection(10, QStringLiteral("X. Заболевания до воздействия радиации"), dis);
    addSection(11, QStringLiteral("XI. Информация о матери (кат. 12 и 20)"), mother);
    addSection(12, QStringLiteral("XII. Информация об отце (кат. 12 и 20)"), father);
    addSection(13, QStringLiteral("XIII. Ответственный за заполнение"), respons);
}

// Column indexes count from the row-number column 0, as in setColumns. The category grid masks
// column 4, its last. Section VI masks its category, both dates and the dose, and section VII
// masks its dates, its dose and column 5. The disease grid masks its code column 1.
void TfRegCard::prepareShow()
{
    grid(QStringLiteral("dbgCategor"))->setColumnMask(4, QStringLiteral("!9;0; "));
    CardGrid* misc = grid(QStringLiteral("dbgDoseMiscCat"));
    misc->setColumnMask(1, QStringLiteral("99;0; "));
    misc->setColumnMask(2, Date);
    misc->setColumnMask(3, Date);
    misc->setColumnMask(4, DoseValue);
    CardGrid* liq = grid(QStringLiteral("dbgDoseLiq"));
    liq->setColumnMask(1, Date);
    liq->setColumnMask(2, Date);
    liq->setColumnMask(3, DoseValue);
    liq->setColumnMask(5, QStringLiteral("!9;0; "));
    grid(QStringLiteral("dbgChronDis"))->setColumnMask(1, mask::Icd);
}

} // namespace tolma::entry
