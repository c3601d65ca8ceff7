/*
 * Lays out the four pages of the death-cause form: documents and general data (I, II),
 * registration of death and clinical diagnosis (III, IV), pathological diagnosis, death record and
 * earlier diseases (V to VII), then cause of death and the responsible person (VIII, IX). Each
 * builder keeps a running vertical position y, and the row helpers advance it, so rows stack in
 * call order. Each page ends by registering its sections with addSection, giving each a number, a
 * title and the control that opens it. Check boxes and memos each add a getter and setter pair to
 * the snapshot.
 */
#include "TfDeathCard.h"

#include "cards/CardMemo.h"

#include "cards/CardGrid.h"
#include "cards/FormRows.h"
#include "cards/MaskedEdit.h"
#include "cards/PageFlow.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>

namespace tolma::entry {

using namespace form;

namespace {

// Single-digit code mask; every control that uses it is also limited to one character.
const QString Digit = QStringLiteral("!9;1; ");
// Used for both the form's registration number (II.2) and the organisation code (II.3), each
// limited to 8 characters.
const QString Okpo = QStringLiteral("!99999999;1; ");
// Dictionary attached to every ICD-10 code field and grid code column of sections VII and VIII.
const CardDictionary Icd10{QStringLiteral("Код МКБ"), QStringLiteral("МКБ")};

// Section VIII: the label, the diagnosis memo and its ICD-10 code side by side.
constexpr int CauseLabelWidth = 150, CauseMemoX = LabelX + CauseLabelWidth + 2, CauseCodeX = 402,
              CauseCodeWidth = 60, CauseHeight = 48;

} // namespace

// Returns the label's height so callers can move y by it. addCheckRow passes exactly WideFieldX -
// LabelX - 4, which is not below the limit, so its labels keep the normal type. Narrower callers,
// such as the section VIII cause labels, may get the small type.
int TfDeathCard::addLabel(CardPage* page, const QString& text, int x, int y, int width)
{
    // The labels of narrow columns take the smaller type too.
    return addFormLabel(page, text, x, y, width, width < WideFieldX - LabelX - 4);
}

// Every row of the card passes the same trailing 2, whether it holds a one-digit code, a date or
// an 8000-character name.
MaskedEdit* TfDeathCard::addRow(CardPage* page, int& y, const QString& number, const QString& label,
                                const QString& name, const QString& mask, int maxLength)
{
    // One- and two-digit codes sit in the narrow column beside a long label.
    return addFormRow(page, y, number, label, name, mask, maxLength, 2);
}

// Places a number, a label reaching to the wide field column and a check box captioned "да" in
// that column. It then moves y by the label's height plus 2, so a wrapped label pushes the next
// row down.
QCheckBox* TfDeathCard::addCheckRow(CardPage* page, int& y, const QString& number, const QString& label,
                                    const QString& name)
{
    addRowLabel(page, number, QRect(NumberX, y, NumberWidth, RowHeight));
    const int height = addLabel(page, label, LabelX, y, WideFieldX - LabelX - 4);
    auto* box = new QCheckBox(QStringLiteral("да"), page);
    box->setObjectName(name);
    box->setGeometry(WideFieldX, y, FieldRight - WideFieldX, RowHeight);
    trackControl(box);
    // The snapshot stores the box as the text True or False. Restoring checks the box only for
    // exactly True, so any other stored text leaves it unchecked.
    addSnapshotEntry({[box] { return box->isChecked() ? QStringLiteral("True") : QStringLiteral("False"); },
                      [box](const QString& state) { box->setChecked(state == QLatin1String("True")); }});
    // Kept in build order, so the list runs from I.1 to I.8.
    m_checkBoxes << box;
    y += height + 2;
    return box;
}

// Each text change is reported to CheckControlStateChanges, and the plain text joins the snapshot.
// Unlike addRow, this does not move y, so callers advance it themselves.
CardMemo* TfDeathCard::addMemo(CardPage* page, const QString& name, const QRect& geometry)
{
    auto* memo = new CardMemo(name, page);
    memo->setGeometry(geometry);
    connect(memo, &QPlainTextEdit::textChanged, this, &TfCard::CheckControlStateChanges);
    addSnapshotEntry({[memo] { return memo->toPlainText(); },
                      [memo](const QString& text) { memo->setPlainText(text); }});
    return memo;
}

// Walks the columns left to right from NumberX and puts a centred, small-type, two-row-high title
// over each column that has one. A column with an empty title still moves x by its width, which is
// how the number column is skipped.
void TfDeathCard::addGridTitles(CardPage* page, int y, const QList<std::pair<int, QString>>& titles)
{
    int x = NumberX;
    for (const auto& [width, title] : titles) {
        if (!title.isEmpty()) {
            QLabel* label = addRowLabel(page, formText(title), QRect(x, y, width, 2 * RowHeight));
            label->setFont(smallType(label->font()));
            label->setAlignment(Qt::AlignCenter);
        }
        x += width;
    }
}

void TfDeathCard::buildPage1()
{
    CardPage* page = addPage();
    page->setObjectName(QStringLiteral("Panel1"));
    // The title is rich text with bold and line breaks, in a fixed 48-pixel band at the top of the
    // first page only.
    QLabel* title = addRowLabel(page,
                                QStringLiteral("<b>Форма<br>Регистр лиц, подвергшихся радиационному воздействию<br>"
                                               "«Сведения о причинах смерти»</b>"),
                                QRect(2, 2, CardPage::Width - 4, 48));
    title->setAlignment(Qt::AlignCenter);
    int y = 54;
    addFormHeading(page, y, QStringLiteral("I"), QStringLiteral("Документы, использованные при заполнении данной формы"));
    // The first box is kept so section 1 can open on it.
    QCheckBox* first = addCheckRow(page, y, QStringLiteral("I.1"), QStringLiteral("Медицинское свидетельство о смерти"),
                                   QStringLiteral("chbMedDeathCert"));
    addCheckRow(page, y, QStringLiteral("I.2"), QStringLiteral("Свидетельство о смерти (ЗАГС)"), QStringLiteral("chbCRO"));
    addCheckRow(page, y, QStringLiteral("I.3"), QStringLiteral("Медицинская карта амбулаторного больного"),
                QStringLiteral("chbOutpatCard"));
    addCheckRow(page, y, QStringLiteral("I.4"), QStringLiteral("Медицинская карта стационарного больного"),
                QStringLiteral("chbStatPatCard"));
    addCheckRow(page, y, QStringLiteral("I.5"), QStringLiteral("История родов"), QStringLiteral("chbLaborHis"));
    addCheckRow(page, y, QStringLiteral("I.6"), QStringLiteral("Протокол патолого-анатомического вскрытия (исследования)"),
                QStringLiteral("chbPathol"));
    addCheckRow(page, y, QStringLiteral("I.7"), QStringLiteral("Акт судебно-медицинского исследования"),
                QStringLiteral("chbForens"));
    addCheckRow(page, y, QStringLiteral("I.8"), QStringLiteral("Другие"), QStringLiteral("chbOther"));

    addFormHeading(page, y, QStringLiteral("II"), QStringLiteral("Общие сведения"));
    // Uses the shared date mask with 10 characters for dd.mm.yyyy; the constructor looks this
    // field up again by name for the examination date.
    MaskedEdit* examDate = addRow(page, y, QStringLiteral("II.1"), QStringLiteral("Дата заполнения (дд.мм.гггг)"),
                                  QStringLiteral("meExamDate"), mask::Date, 10);
    addRow(page, y, QStringLiteral("II.2"), QStringLiteral("Регистрационный номер формы"), QStringLiteral("meCardNumb"),
           Okpo, 8);
    addRow(page, y, QStringLiteral("II.3"), QStringLiteral("Код организации по ОКПО"), QStringLiteral("meOrgCode"), Okpo, 8);
    addRow(page, y, QStringLiteral("II.4"), QStringLiteral("Регистрационный номер в КВИЛ"), QStringLiteral("meRegCard"),
           QStringLiteral("!9999999;1; "), 7);
    // The name rows have no mask and allow up to 40 characters each.
    addRow(page, y, QStringLiteral("II.5"), QStringLiteral("Фамилия"), QStringLiteral("meSurname"), {}, 40);
    addRow(page, y, QStringLiteral("II.6"), QStringLiteral("Прежняя фамилия"), QStringLiteral("meMaidenName"), {}, 40);
    addRow(page, y, QStringLiteral("II.7"), QStringLiteral("Имя"), QStringLiteral("meFirstName"), {}, 40);
    addRow(page, y, QStringLiteral("II.8"), QStringLiteral("Отчество"), QStringLiteral("mePatronymic"), {}, 40);
    addRow(page, y, QStringLiteral("II.9"), QStringLiteral("Пол (мужской - 1, женский - 2)"), QStringLiteral("meSex"),
           Digit, 1);
    addRow(page, y, QStringLiteral("II.10"), QStringLiteral("Дата рождения (дд.мм.гггг)"), QStringLiteral("meBirthDate"),
           mask::Date, 10);
    addRow(page, y, QStringLiteral("II.11"), QStringLiteral("Дата смерти (дд.мм.гггг)"), QStringLiteral("meDeathDate"),
           mask::Date, 10);
    // Region, district and settlement allow 25 characters each; deathCardFailures requires the
    // region and the settlement but not the district.
    addRow(page, y, QStringLiteral("II.12"), QStringLiteral("Субъект РФ"), QStringLiteral("meOblast"), {}, 25);
    addRow(page, y, QStringLiteral("II.13"), QStringLiteral("Район"), QStringLiteral("meArea"), {}, 25);
    addRow(page, y, QStringLiteral("II.14"), QStringLiteral("Населённый пункт"), QStringLiteral("mePlace"), {}, 25);

    // Sections are registered only after their controls exist, because each is given the control
    // that opens it.
    addSection(1, QStringLiteral("I. Документы, использованные при заполнении"), first);
    addSection(2, QStringLiteral("II. Общие сведения"), examDate);
}

void TfDeathCard::buildPage2()
{
    CardPage* page = addPage();
    page->setObjectName(QStringLiteral("Panel2"));
    // Pages after the first have no title band, so they start just 4 pixels from the top.
    int y = 4;
    addFormHeading(page, y, QStringLiteral("III"), QStringLiteral("Регистрация смерти"));
    // Kept so section 3 opens on the first coded field.
    MaskedEdit* orgType = addRow(
        page, y, QStringLiteral("III.1"),
        QStringLiteral("ОРГАНИЗАЦИЯ, ВЫДАВШАЯ МЕДИЦИНСКОЕ СВИДЕТЕЛЬСТВО О СМЕРТИ / (республиканская, краевая, "
                       "областная, окружная больница - 1; клиники / образовательных и научных организаций - 2; "
                       "городская больница - 3; диспансер - / 4; родильный дом - 5; бюро судебно-медицинской "
                       "экспертизы - 6; патолого- / анатомическое бюро - 7; больница районная - 8; другие - 9)"),
        QStringLiteral("meOrgType"), Digit, 1);
    addRow(page, y, QStringLiteral("III.2"),
           QStringLiteral("ЛИЦО, ВЫДАВШЕЕ МЕДИЦИНСКОЕ СВИДЕТЕЛЬСТВО О СМЕРТИ / (врач - 1; фельдшер - 2; другое - 3)"),
           QStringLiteral("mePersDoc"), Digit, 1);
    addRow(page, y, QStringLiteral("III.3"),
           QStringLiteral("МЕСТО РЕГИСТРАЦИИ СМЕРТИ / (по последнему месту жительства умершего - 1; по месту "
                          "наступления смерти - 2; / по месту обнаружения трупа - 3)"),
           QStringLiteral("meRegPlace"), Digit, 1);
    addRow(page, y, QStringLiteral("III.4"),
           QStringLiteral("МЕСТО СМЕРТИ / (в стационаре - 1; дома - 2; в другом месте - 3; место смерти не указано - 4)"),
           QStringLiteral("meDeathPlace"), Digit, 1);
    addRow(page, y, QStringLiteral("III.5"),
           QStringLiteral("ЛИЦО, УСТАНОВИВШЕЕ ПРИЧИНУ СМЕРТИ / (врач - 1; лечащий врач - 2; врач-патологоанатом - 3; "
                          "врач судебно- / медицинский эксперт - 4; фельдшер (акушерка) - 5; другие лица - 6; запись / "
                          "в документе отсутствует - 7)"),
           QStringLiteral("mePersFix"), Digit, 1);
    addRow(page, y, QStringLiteral("III.6"),
           QStringLiteral("ПРИЧИНА СМЕРТИ УДОСТОВЕРЕНА / (на основании осмотра трупа - 1; на основании записей "
                          "лечащего врача в / медицинской документации - 2; на основании предшествующего наблюдения - "
                          "3; / на основании патологоанатомического вскрытия - 4; на других основаниях - 5; / запись в "
                          "документе отсутствует - 6)"),
           QStringLiteral("meReasonApproved"), Digit, 1);
    // The only two-character code in section III, because its list of reasons runs up to 10.
    addRow(page, y, QStringLiteral("III.7"),
           QStringLiteral("ПРИЧИНА СМЕРТИ / (от заболевания - 1; от несчастного случая вне производства - 2; от "
                          "несчастного / случая на производстве - 3; от убийства - 4; от самоубийства - 5; от старости "
                          "- / 6; род смерти не установлен - 7; запись в документе отсутствует - 8; в ходе / военных "
                          "действий - 9; в результате террористического акта - 10)"),
           QStringLiteral("meReason"), QStringLiteral("!99;1; "), 2);

    addFormHeading(page, y, QStringLiteral("IV"),
               QStringLiteral("Окончательный клинический диагноз (по данным медицинской карты амбулаторного / "
                              "больного, медицинской карты стационарного больного)"));
    // The memo fills the rest of the page: its height, CardPage::Height - y - 4, leaves a 4-pixel
    // bottom margin.
    CardMemo* clinical = addMemo(page, QStringLiteral("mClinDiag"), QRect(NumberX, y, FieldRight - NumberX, CardPage::Height - y - 4));

    addSection(3, QStringLiteral("III. Регистрация смерти"), orgType);
    addSection(4, QStringLiteral("IV. Окончательный клинический диагноз"), clinical);
}

void TfDeathCard::buildPage3()
{
    CardPage* page = addPage();
    page->setObjectName(QStringLiteral("Panel3"));
    constexpr int MemoHeight = 150;
    int y = 4;
    addFormHeading(page, y, QStringLiteral("V"), QStringLiteral("Патологоанатомический или судебно-медицинский диагноз"));
    CardMemo* pathological = addMemo(page, QStringLiteral("mPatholDiag"), QRect(NumberX, y, FieldRight - NumberX, MemoHeight));
    // Each 150-pixel memo is followed by 4 pixels before the next heading, so sections V and VI
    // take equal space.
    y += MemoHeight + 4;
    addFormHeading(page, y, QStringLiteral("VI"), QStringLiteral("Запись акта о смерти"));
    CardMemo* civilRecord = addMemo(page, QStringLiteral("mCRO"), QRect(NumberX, y, FieldRight - NumberX, MemoHeight));
    y += MemoHeight + 4;
    addFormHeading(page, y, QStringLiteral("VII"),
               QStringLiteral("Перенесённые и хронические заболевания умершего / (из листа уточнённых диагнозов "
                              "медицинской карты амбулаторного больного)"));
    // The title widths 41 + 224 + 56 + 110 = 431 match the column widths set on the grid below, so
    // each title sits over its column.
    addGridTitles(page, y,
                  {{41, {}},
                   {224, QStringLiteral("Диагноз")},
                   {56, QStringLiteral("Код / МКБ-10")},
                   {110, QStringLiteral("Дата установления диагноза / (дд.мм.гггг)")}});
    // The titles are two rows high, so the grid starts below them.
    y += 2 * RowHeight;
    // Like the section IV memo, the grid fills the page down to a 4-pixel bottom margin.
    CardGrid* earlier = addGrid(page, QStringLiteral("dbgDiags6"), work::Diags6,
                                QRect(NumberX, y, FieldRight - NumberX, CardPage::Height - y - 4));
    // The widths repeat those of the titles; only the date column is centred.
    earlier->setColumns({{41}, {224}, {56}, {110, {}, Qt::AlignHCenter}});
    // Column 2 is the ICD-10 code column, which prepareShow also gives the ICD mask.
    setGridDictionary(earlier, 2, Icd10);

    addSection(5, QStringLiteral("V. Пат.-анатом. или суд.-мед. диагноз"), pathological);
    addSection(6, QStringLiteral("VI. Запись акта о смерти"), civilRecord);
    addSection(7, QStringLiteral("VII. Перенесённые и хронические заболевания"), earlier);
}

void TfDeathCard::buildPage4()
{
    CardPage* page = addPage();
    page->setObjectName(QStringLiteral("Panel4"));
    int y = 4;
    addFormHeading(page, y, QStringLiteral("VIII"), QStringLiteral("Причина смерти"));
    // The first title column covers the number and label up to the memo, and the second runs from
    // the memo to the code column, so the titles line up with the cause rows below.
    addGridTitles(page, y - 2,
                  {{CauseMemoX - NumberX, {}}, {CauseCodeX - CauseMemoX, QStringLiteral("Диагноз")},
                   {CauseCodeWidth, QStringLiteral("Код / МКБ-10")}});
    y += RowHeight;
    // Builds one cause line: a number, a 150-wide label, a diagnosis memo ending 4 pixels short of
    // the code column, and a five-character ICD-10 code field with the dictionary and Latin input.
    // It moves y by the 48-pixel row plus 4 and returns the memo.
    const auto causeRow = [&](const QString& number, const QString& label, const QString& memoName,
                              const QString& codeName) {
        addRowLabel(page, number, QRect(NumberX, y, NumberWidth, RowHeight));
        addLabel(page, label, LabelX, y, CauseLabelWidth);
        CardMemo* diagnosis = addMemo(page, memoName, QRect(CauseMemoX, y, CauseCodeX - CauseMemoX - 4, CauseHeight));
        MaskedEdit* code = addField(page, codeName, mask::Icd, QRect(CauseCodeX, y, CauseCodeWidth, RowHeight - 2));
        code->setMaxLength(5);
        setDictionary(code, Icd10);
        setLatinField(code);
        y += CauseHeight + 4;
        return diagnosis;
    };
    // Kept so section 8 opens on the direct-cause memo.
    CardMemo* direct = causeRow(QStringLiteral("VIII.1"),
                                QStringLiteral("Заболевание или состояние, / непосредственно приведшее / к смерти"),
                                QStringLiteral("mDirReasText"), QStringLiteral("meDirReasCode"));
    // The VIII.2 code is not among the checked entries; the checks require only the direct or the
    // main code, and one of the two is enough.
    causeRow(QStringLiteral("VIII.2"),
             QStringLiteral("Патологическое состояние, / которое привело к возникно- / вению вышеуказанной причины"),
             QStringLiteral("mPatText"), QStringLiteral("mePatCode"));
    causeRow(QStringLiteral("VIII.3"), QStringLiteral("Первоначальная причина / смерти"), QStringLiteral("mMainText"),
             QStringLiteral("meMainCode"));

    addRowLabel(page, QStringLiteral("VIII.4"), QRect(NumberX, y, NumberWidth, RowHeight));
    // This label spans the full width to FieldRight, and y moves by its height plus 2.
    y += 2 + addLabel(page,
                      QStringLiteral("Прочие важные состояния, способствовавшие смерти, но не связанные с / болезнью "
                                     "или патологическим состоянием, приведшим к ней"),
                      LabelX, y, FieldRight - LabelX);
    // 41 + 334 + 56 = 431, the same total width as the section VII grid, with the date column's
    // width folded into the diagnosis column.
    addGridTitles(page, y, {{41, {}}, {334, QStringLiteral("Диагноз")}, {56, QStringLiteral("Код / МКБ-10")}});
    y += 2 * RowHeight;
    // A fixed 110 pixels, unlike the page 3 grid, because section VIII continues below this grid.
    constexpr int ContributingHeight = 110;
    CardGrid* contributing =
        addGrid(page, QStringLiteral("dbgDiags4"), work::Diags4, QRect(NumberX, y, FieldRight - NumberX, ContributingHeight));
    contributing->setColumns({{41}, {334}, {56}});
    contributing->setSectionLabel(QStringLiteral("VIII"));
    setGridDictionary(contributing, 2, Icd10);
    y += ContributingHeight + 4;

    // Several controls share this top edge, so it is kept here and y is reset from it once the row
    // is built.
    const int injuryTop = y;
    addRowLabel(page, QStringLiteral("VIII.5"), QRect(NumberX, y, NumberWidth, RowHeight));
    const int injuryHeight = addLabel(page,
                                      QStringLiteral("В случаях смерти от травмы или / отравления указать вид травмы / "
                                                     "(бытовая - 1; уличная (кроме / дорожно-транспортной) - 2; / "
                                                     "дорожно-транспортная - 3; / школьная - 4; спортивная - 5; / прочие - 6)"),
                                      LabelX, y, CauseLabelWidth);
    // A one-digit kind code, 30 pixels wide, placed at the memo column of the cause rows above.
    MaskedEdit* injuryKind = addField(page, QStringLiteral("meInjType"), Digit, QRect(CauseMemoX, y, 30, RowHeight - 2));
    injuryKind->setMaxLength(1);
    // Starts 40 pixels right of the memo column and is 44 narrower than the memo span, so it ends
    // 4 pixels before the code column.
    addLabel(page, QStringLiteral("Код вида травмы или отравления"), CauseMemoX + 40, y, CauseCodeX - CauseMemoX - 44);
    MaskedEdit* injuryCode = addField(page, QStringLiteral("meInjCode"), mask::Icd, QRect(CauseCodeX, y, CauseCodeWidth, RowHeight - 2));
    injuryCode->setMaxLength(5);
    setDictionary(injuryCode, Icd10);
    setLatinField(injuryCode);
    // The long label is the tallest part of the row, so y moves by its height plus 4 rather than
    // by the one-row fields.
    y = injuryTop + injuryHeight + 4;

    addFormHeading(page, y, QStringLiteral("IX"), QStringLiteral("Информация об ответственном за заполнение формы"));
    // The responsible name has no mask and a limit of 8000 characters; the constructor uses this
    // field as the end of navigation.
    MaskedEdit* respons = addRow(page, y, QStringLiteral("IX.1"), QStringLiteral("Фамилия И.О."), QStringLiteral("meRespons"), {}, 8000);

    // Sections 8 and 9 close the numbering 1 to 9 that the four pages register.
    addSection(8, QStringLiteral("VIII. Причина смерти"), direct);
    addSection(9, QStringLiteral("IX. Ответственный за заполнение"), respons);
}

} // namespace tolma::entry
