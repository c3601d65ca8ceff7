/*
 * Builds the four pages of the coupon card, laying out the numbered rows, headings and grids of
 * the printed form section by section. Each build method takes a new page from addPage, walks one
 * running vertical offset y down through headings, rows and grids, and ends by registering its
 * sections with addSection, giving each an index, a caption and the widget that starts it. Section
 * indices run from 0 to 11 across the four pages in build order. The field and grid object names
 * given here ("meRepYear", "dbgDiags7" and the rest) are the names the store code looks up with
 * field, text and grid, so a rename here must be repeated there.
 */
#include "TfCodTalon.h"

#include "cards/CardGrid.h"
#include "cards/EditMask.h"
#include "cards/FormRows.h"
#include "cards/MaskedEdit.h"
#include "cards/PageFlow.h"

#include <QLabel>

#include <algorithm>

namespace tolma::entry {

using namespace form;

namespace {

// Shared masks: Digit for the one-character coded answers, Year for the four-digit year fields
// (reporting year and disability year).
const QString Digit = QStringLiteral("!9;1; ");
const QString Year = QStringLiteral("!9999;1; ");
// The lookup for every ICD-10 code input, used both by single code fields and by the code column
// of the diagnosis and care grids.
const CardDictionary Icd10{QStringLiteral("Код МКБ"), QStringLiteral("МКБ")};
/// The diagnosis text of sections VI and VII: the code lookup searches by it too.
constexpr int DiagnosisTextColumn = 2;

} // namespace

// Each page declares one y and passes it by reference to every row, heading and grid in turn, so
// the rows stack in call order.
MaskedEdit* TfCodTalon::addRow(CardPage* page, int& y, const QString& number, const QString& label,
                               const QString& name, const QString& mask, int maxLength)
{
    // One-digit codes sit in the narrow column beside a long label.
    return addFormRow(page, y, number, label, name, mask, maxLength, 1);
}

// Both the legend and the grid take the width from NumberX to FieldRight, so they line up with the
// numbered rows above them.
CardGrid* TfCodTalon::addTitledGrid(CardPage* page, int& y, const QString& name, const QString& workTable,
                                    const QStringList& order, const QList<GridColumn>& columns, int height,
                                    const QString& legend)
{
    // The grid starts at the current y and keeps the fixed height the caller gives, whatever its
    // row count.
    CardGrid* result = addGrid(page, name, workTable, QRect(NumberX, y, FieldRight - NumberX, height));
    // An empty order leaves the work table's own column order; sections VI and VII pass one to
    // pick and arrange the columns.
    if (!order.isEmpty())
        result->setColumnOrder(order);
    // A copy is changed so the caller's list stays as given; " / " in a title becomes a line
    // break, so "Меди- / цинская / помощь" shows on three lines.
    QList<GridColumn> titled = columns;
    for (GridColumn& column : titled)
        column.title.replace(QLatin1String(" / "), QLatin1String("\n"));
    result->setColumns(titled);
    // Leaves a 2-pixel gap under the grid before the next element.
    y += height + 2;
    if (!legend.isEmpty()) {
        // The legend's height comes from heightForWidth at the grid's width, so a long legend
        // wraps onto as many lines as it needs and y moves past all of them.
        QLabel* label = addRowLabel(page, formText(legend), {});
        label->setFont(smallType(label->font()));
        const int legendHeight = label->heightForWidth(FieldRight - NumberX);
        label->setGeometry(NumberX, y, FieldRight - NumberX, legendHeight);
        y += legendHeight + 2;
    }
    return result;
}

void TfCodTalon::buildPage1()
{
    CardPage* page = addPage();
    page->setObjectName(QStringLiteral("Panel1"));
    // The title is rich text spanning the page width less a 2-pixel margin on each side; the rows
    // start at y 54, just under its 48-pixel height.
    QLabel* title = addRowLabel(page,
                                QStringLiteral("<b>Форма<br>Регистр лиц, подвергшихся радиационному воздействию<br>"
                                               "«Сведения об изменениях в состоянии здоровья»</b>"),
                                QRect(2, 2, CardPage::Width - 4, 48));
    title->setAlignment(Qt::AlignCenter);
    int y = 54;
    // The reporting year edit is kept because section 0 starts at it.
    MaskedEdit* year = addRow(page, y, {}, QStringLiteral("Отчётный / год (гггг)"), QStringLiteral("meRepYear"), Year, 4);
    // The store splits this filling date into the year, month and day of the document key, so
    // editing it moves the coupon to another date.
    addRow(page, y, {}, QStringLiteral("Дата оформления / (дд.мм.гггг)"), QStringLiteral("meExamDate"), mask::Date, 10);
    addRow(page, y, {}, QStringLiteral("Код организации / по ОКПО"), QStringLiteral("meOrgCode"),
           QStringLiteral("!99999999;1; "), 8);
    addRow(page, y, {}, QStringLiteral("Дополнительный / код организации"), QStringLiteral("meOrgExtCode"),
           QStringLiteral("!999999;1; "), 6);

    addFormHeading(page, y, QStringLiteral("I"), QStringLiteral("Идентификация"));
    // The registration number, like the organisation codes above it, is written back to the
    // person's registration row only when changed.
    MaskedEdit* regCard = addRow(page, y, QStringLiteral("I.1"), QStringLiteral("Регистрационный номер"),
                                 QStringLiteral("meRegCard"), QStringLiteral("!9999999;1; "), 7);
    addRow(page, y, QStringLiteral("I.2"), QStringLiteral("Фамилия"), QStringLiteral("meSurname"), {}, 40);
    addRow(page, y, QStringLiteral("I.3"), QStringLiteral("Прежняя фамилия"), QStringLiteral("meMaidenName"), {}, 40);
    addRow(page, y, QStringLiteral("I.4"), QStringLiteral("Имя"), QStringLiteral("meFirstName"), {}, 40);
    addRow(page, y, QStringLiteral("I.5"), QStringLiteral("Отчество"), QStringLiteral("mePatronymic"), {}, 40);
    addRow(page, y, QStringLiteral("I.6"), QStringLiteral("Пол (мужской - 1, женский - 2)"), QStringLiteral("meSex"),
           Digit, 1);
    addRow(page, y, QStringLiteral("I.7"), QStringLiteral("Дата рождения (дд.мм.гггг)"), QStringLiteral("meBirthDate"),
           mask::Date, 10);

    addFormHeading(page, y, QStringLiteral("II"),
               QStringLiteral("Адрес места жительства или пребывания на момент заполнения формы"));
    // The address-change answer is kept as the start of section II.
    MaskedEdit* changed = addRow(page, y, QStringLiteral("II.1"),
                                 QStringLiteral("Место жительства (пребывания) в течение отчётного года / "
                                                "изменялось (нет - 1; да - 2)"),
                                 QStringLiteral("meAddrChang"), Digit, 1);
    addRow(page, y, QStringLiteral("II.2"),
           QStringLiteral("Для изменивших место жительства (пребывания) почтовый / индекс - нового адреса места "
                          "жительства (пребывания)"),
           QStringLiteral("meZIP"), QStringLiteral("!999999;1; "), 6);
    addRow(page, y, QStringLiteral("II.3"), QStringLiteral("Субъект РФ"), QStringLiteral("meOblast"), {}, 25);
    addRow(page, y, QStringLiteral("II.4"), QStringLiteral("Район"), QStringLiteral("meArea"), {}, 25);
    addRow(page, y, QStringLiteral("II.5"), QStringLiteral("Сельский совет"), QStringLiteral("meRural"), {}, 25);
    addRow(page, y, QStringLiteral("II.6"), QStringLiteral("Населённый пункт"), QStringLiteral("mePlace"), {}, 25);
    // TERSON and OKTMO codes each get a lookup pair of a code column and a dictionary name.
    MaskedEdit* terson = addRow(page, y, QStringLiteral("II.7"), QStringLiteral("Код ТЕРСОН"), QStringLiteral("meTERSON"),
                                QStringLiteral("!9999999999999;1; "), 13);
    setDictionary(terson, {QStringLiteral("Код ТЕРСОН"), QStringLiteral("ТЕРСОН")});
    MaskedEdit* oktmo = addRow(page, y, QStringLiteral("II.8"), QStringLiteral("Код ОКТМО"), QStringLiteral("meOKTMO"),
                               QStringLiteral("!99999999999;1; "), 11);
    setDictionary(oktmo, {QStringLiteral("Код ОКТМО"), QStringLiteral("ОКТМО")});
    addRow(page, y, QStringLiteral("II.9"), QStringLiteral("Улица"), QStringLiteral("meStreet"), {}, 40);
    addRow(page, y, QStringLiteral("II.10"), QStringLiteral("Дом, корп., кв."), QStringLiteral("meHouse"), {}, 20);

    // Indices 0 to 2 belong to this page; each section begins at the widget it is given.
    addSection(0, QStringLiteral("Дата оформления, организация"), year);
    addSection(1, QStringLiteral("I. Идентификация"), regCard);
    addSection(2, QStringLiteral("II. Адрес на момент заполнения формы"), changed);
}

// Page two holds section III (examination and removal from the register), the specialist grid of
// IV and the measurements of V.
void TfCodTalon::buildPage2()
{
    CardPage* page = addPage();
    page->setObjectName(QStringLiteral("Panel2"));
    int y = 4;
    addFormHeading(page, y, QStringLiteral("III"), QStringLiteral("Информация об обследовании и снятии с учёта в течение года"));
    MaskedEdit* carried = addRow(page, y, QStringLiteral("III.1"),
                                 QStringLiteral("Обследование (обращение) в течение года / (не проводилось - 1; "
                                                "проводилось - 2)"),
                                 QStringLiteral("meCarried"), Digit, 1);
    addRow(page, y, QStringLiteral("III.2"),
           QStringLiteral("Причина снятия с учёта / (выбыл - 1; исключён из  регистра - 2; умер - 3)"),
           QStringLiteral("meOutReasn"), Digit, 1);
    addRow(page, y, QStringLiteral("III.3"), QStringLiteral("Дата смерти  (дд.мм.гггг)"), QStringLiteral("meDeathDate"),
           mask::Date, 10);
    // The death cause takes an ICD-10 code, with the code lookup and Latin input; the store keeps
    // it as a diagnosis row only when this code is not blank.
    MaskedEdit* cause = addRow(page, y, QStringLiteral("III.4"), QStringLiteral("Основная причина смерти (код МКБ-10)"),
                               QStringLiteral("meDeathReas"), mask::Icd, 5);
    setDictionary(cause, Icd10);
    setLatinField(cause);
    addRow(page, y, QStringLiteral("III.5"), QStringLiteral("Дата исключения из регистра"),
           QStringLiteral("meExclusionDate"), mask::Date, 10);
    // Free-text fields get a length limit of 8000 rather than a mask.
    addRow(page, y, QStringLiteral("III.6"), QStringLiteral("Основание исклю- / чения из регистра"),
           QStringLiteral("meExclusionReasn"), {}, 8000);

    addFormHeading(page, y, QStringLiteral("IV"), QStringLiteral("Обследование специалистами в течение года"));
    // The specialist grid is bound to work table Insp with an untitled 41-pixel first column, no
    // column order and no legend.
    CardGrid* inspections =
        addTitledGrid(page, y, QStringLiteral("dbgInspec"), work::Insp, {},
                      {{41},
                       {178, QStringLiteral("Специалист")},
                       {100, QStringLiteral("Дата послед. осмотра в / отчётном году (дд.мм.гггг)"), Qt::AlignHCenter}},
                      170);

    addFormHeading(page, y, QStringLiteral("V"),
               QStringLiteral("Результаты лабораторных, антропометрических исследований, / данные опроса за отчётный "
                              "год (заполняется врачом-терапевтом)"));
    // The cholesterol row is kept as the start of section V.
    MaskedEdit* cholesterol = addRow(page, y, QStringLiteral("V.1"), QStringLiteral("Холестерин крови (ммоль/л)"),
                                     QStringLiteral("meCholLevel"), QStringLiteral("!99,99;1; "), 5);
    addRow(page, y, QStringLiteral("V.2"), QStringLiteral("Рост (см)"), QStringLiteral("meHeight"),
           QStringLiteral("!999;1; "), 3);
    addRow(page, y, QStringLiteral("V.3"), QStringLiteral("Вес (кг)"), QStringLiteral("meWeight"),
           QStringLiteral("!999,9;1; "), 5);
    addRow(page, y, QStringLiteral("V.4"), QStringLiteral("Курение (да - 1, нет - 2; бросил курить - 3)"),
           QStringLiteral("meSmoking"), Digit, 1);
    addRow(page, y, QStringLiteral("V.5"),
           QStringLiteral("Употребление алкоголя / (не употребляет - 1, несколько раз в месяц - 2, чаще - 3)"),
           QStringLiteral("meAlcohol"), Digit, 1);

    addSection(3, QStringLiteral("III. Обследование и снятие с учёта"), carried);
    addSection(4, QStringLiteral("IV. Обследование специалистами"), inspections);
    addSection(5, QStringLiteral("V. Результаты исследований, опроса"), cholesterol);
}

// Page three holds the diagnosis grids of VI and VII and the end-of-year health state of VIII.
void TfCodTalon::buildPage3()
{
    CardPage* page = addPage();
    page->setObjectName(QStringLiteral("Panel3"));
    int y = 4;
    addFormHeading(page, y, QStringLiteral("VI"), QStringLiteral("Диагнозы заболеваний за отчётный год"));
    // Columns as the form prints them: number, code, text, then the codes that qualify the diagnosis.
    namespace c = work::column;
    // The order list picks four columns of Diags7: number, code, diagnosis text and the
    // first-found-or-known code.
    CardGrid* yearDiagnoses = addTitledGrid(
        page, y, QStringLiteral("dbgDiags7"), work::Diags7, {c::StrNum, c::IDC, c::DiagText, c::DisOld},
        {{41}, {71, QStringLiteral("Код МКБ-10")}, {282, QStringLiteral("Диагноз")},
         {32, QStringLiteral("Установлен"), Qt::AlignHCenter}},
        130, QStringLiteral("Кодировка. / Диагноз установлен: впервые - 1; ранее известен - 2"));
    // The lookup is set on column 1, the code, and also given the text column so a search by
    // diagnosis text fills the code.
    setGridDictionary(yearDiagnoses, 1, Icd10, DiagnosisTextColumn);

    addFormHeading(page, y, QStringLiteral("VII"),
               QStringLiteral("Диагнозы заболеваний, по которым лицо снято с диспансерного наблюдения"));
    // Section VII adds the year of removal and its reason code to the same first three columns.
    CardGrid* removed = addTitledGrid(
        page, y, QStringLiteral("dbgDiags8"), work::Diags8, {c::StrNum, c::IDC, c::DiagText, c::DisYear, c::DisReas},
        {{41}, {71, QStringLiteral("Код МКБ-10")}, {223, QStringLiteral("Диагноз")},
         {58, QStringLiteral("Год снятия"), Qt::AlignHCenter}, {32, QStringLiteral("Причина"), Qt::AlignHCenter}},
        110,
        QStringLiteral("Кодировка. / Причина прекращения диспансерного наблюдения: диагноз не подтвердился - 1; / "
                       "состоял по базалиоме - 2; клиническое излечение - 3"));
    setGridDictionary(removed, 1, Icd10, DiagnosisTextColumn);

    addFormHeading(page, y, QStringLiteral("VIII"), QStringLiteral("Состояние здоровья на конец года"));
    MaskedEdit* health = addRow(page, y, QStringLiteral("VIII.1"),
                                QStringLiteral("Группа состояния здоровья (взрослые: 1 - 3; дети: 1 - 5)"),
                                QStringLiteral("meHealthGrp"), Digit, 1);
    addRow(page, y, QStringLiteral("VIII.2"), QStringLiteral("Группа инвалидности либо категория «ребёнок-инвалид»"),
           QStringLiteral("meDisabGrp"), Digit, 1);
    addRow(page, y, QStringLiteral("VIII.3"),
           QStringLiteral("Год установления группы инвалидности либо категории / «ребёнок-инвалид»"),
           QStringLiteral("meDisabYear"), Year, 4);
    // The disability diagnosis and the council diagnosis both take ICD-10 codes; the loop below
    // gives each the lookup and Latin input.
    MaskedEdit* disability = addRow(page, y, QStringLiteral("VIII.4"),
                                    QStringLiteral("Основной диагноз заболевания, приведшего к / инвалидности (код МКБ-10)"),
                                    QStringLiteral("meDisabDiag"), mask::Icd, 5);
    MaskedEdit* council = addRow(
        page, y, QStringLiteral("VIII.5"),
        QStringLiteral("Диагноз заболевания из заключения межведомственного / экспертного совета по установлению "
                       "причинной связи / заболеваний, инвалидности и смерти граждан, подверг- / шихся воздействию "
                       "радиационных факторов (код МКБ-10)"),
        QStringLiteral("meCouncDiag"), mask::Icd, 5);
    for (MaskedEdit* code : {disability, council}) {
        setDictionary(code, Icd10);
        setLatinField(code);
    }
    // Unlike VIII.3, which holds a year alone, the council conclusion has a full date.
    addRow(page, y, QStringLiteral("VIII.6"),
           QStringLiteral("Дата заключения экспертного совета, указанного / в пункте 5 (дд.мм.гггг)"),
           QStringLiteral("meCouncDate"), mask::Date, 10);

    // Each section starts at its grid or first row; sections 6 to 8 belong to this page.
    addSection(6, QStringLiteral("VI. Заболевания за отчётный год"), yearDiagnoses);
    addSection(7, QStringLiteral("VII. Заболевания, снятые с наблюдения"), removed);
    addSection(8, QStringLiteral("VIII. Состояние здоровья на конец года"), health);
}

// Page four holds the given care of IX, the recommended care of X, and the person responsible for
// filling the form in XI.
void TfCodTalon::buildPage4()
{
    CardPage* page = addPage();
    page->setObjectName(QStringLiteral("Panel4"));
    int y = 4;
    const QString diagnosis = QStringLiteral("Диагноз / (код МКБ-10)");
    const QString organisation = QStringLiteral("Организация");
    addFormHeading(page, y, QStringLiteral("IX"), QStringLiteral("Оказанная медицинская помощь в течение отчётного года"));
    // Given care has six columns, the last being the duration in days, right-aligned; its legend
    // lists the codes of the three coded columns.
    CardGrid* given = addTitledGrid(
        page, y, QStringLiteral("dbgDiags10"), work::Diags10, {},
        {{41},
         {88, diagnosis},
         {77, organisation},
         {108, QStringLiteral("Подведомственность / организации по / территориальному / признаку")},
         {55, QStringLiteral("Меди- / цинская / помощь")},
         {55, QStringLiteral("Длительность / оказания / медицинской / помощи (дней)"), Qt::AlignRight}},
        150,
        QStringLiteral("Кодировка. / Организация, где оказывалась медицинская помощь: поликлиника - 1; больница - 2; / "
                       "реабилитационный центр - 3; специализированный центр - 4; санаторий - 5; санаторий- / "
                       "профилакторий - 6; прочие - 7. / Подведомственность организации: федеральная - 1; краевая, "
                       "республиканская, / областная, окружная - 2; муниципальная - 3; межрайонная - 4; районная - 5; / "
                       "городская - 6. / Медицинская помощь: лекарственное лечение - 1; оперативное лечение - 2; / "
                       "комбинированное лечение - 3; другое - 4."));
    // The care grids set the code lookup on column 1 without a text column, unlike sections VI and
    // VII.
    setGridDictionary(given, 1, Icd10);

    addFormHeading(page, y, QStringLiteral("X"), QStringLiteral("Рекомендованное оказание медицинской помощи"));
    // Recommended care has no duration column and no legend of its own, since it uses the same
    // codes as IX.
    CardGrid* recommended = addTitledGrid(
        page, y, QStringLiteral("dbgDiags11"), work::Diags11, {},
        {{41},
         {108, diagnosis},
         {96, organisation},
         {133, QStringLiteral("Подведомственность / организации по / территориальному признаку")},
         {30, QStringLiteral("Медицинская / помощь")}},
        130);
    setGridDictionary(recommended, 1, Icd10);

    addFormHeading(page, y, QStringLiteral("XI"), QStringLiteral("Информация об ответственном за заполнение формы"));
    // The filler's name is saved with the document row rather than the coupon record.
    MaskedEdit* respons =
        addRow(page, y, QStringLiteral("1"), QStringLiteral("Фамилия И.О."), QStringLiteral("meRespons"), {}, 8000);

    // Indices 9 to 11 finish the sequence that starts with 0 on page one.
    addSection(9, QStringLiteral("IX. Оказанная медицинская помощь"), given);
    addSection(10, QStringLiteral("X. Рекомендованное оказание помощи"), recommended);
    addSection(11, QStringLiteral("XI. Ответственный за заполнение"), respons);
}

} // namespace tolma::entry
