/*
 * Builds a two-page test card from TfCard helpers, checks it before saving, and writes it back in
 * sections. The constructor lays out masked fields and the category grid, then declares sections,
 * navigation bounds, dictionaries and the fields the caption follows. ValidateCard() collects
 * every problem into one warning. writeCard() asks the SaveAttempt for each key and upserts "Учёт"
 * and "Человек", then rewrites "Категоризация" from the grid's work table. savedPerson() and
 * captionParts() read the fields back by object name.
 */
#include "DemoCard.h"

#include "cards/CardGrid.h"
#include "cards/EditMask.h"
#include "cards/MaskedEdit.h"
#include "cards/SaveAttempt.h"

#include "data/TdmData.h"

#include "ui/Prompter.h"

namespace tolma::test {

namespace {

using entry::CardPage;

// These are aliases of the framework's mask strings, so the demo's fields use the same masks as
// the real cards.
const QString& DateMask = entry::mask::Date;
const QString& InsuranceMask = entry::mask::Insurance;
const QString& IcdMask = entry::mask::Icd;
const QString& MorphologyMask = entry::mask::Morphology;

// Rows are 60 pixels apart from y = 20, so row(3) is the rectangle at (20, 200), 200 wide and 24
// high.
QRect row(int index) { return {20, 20 + 60 * index, 200, 24}; }

// A condition that matches one row by its key, with the value passed as the bind :id.
entry::Condition byIdentifier(qint64 id)
{
    return {QStringLiteral("\"Идентификатор\" = :id"), {{QStringLiteral("id"), id}}};
}

} // namespace

DemoCard::DemoCard(entry::TdmData& data, bool editable)
    : TfCard(data, entry::CardKind::Registration, entry::Card::Registration, editable)
{
    CardPage* first = addPage();
    addRowLabel(first, QStringLiteral("<b>0.</b> Дата заполнения"), QRect(230, 20, 220, 24));
    auto* examDate = addField(first, QStringLiteral("meExamDate"), DateMask, row(0));
    addField(first, QStringLiteral("meOkpo"), {}, row(1));
    addField(first, QStringLiteral("meRegNum"), {}, row(2));
    auto* surname = addField(first, QStringLiteral("meSurname"), {}, row(3));
    addField(first, QStringLiteral("meName"), {}, row(4));
    addField(first, QStringLiteral("mePatronymic"), {}, row(5));
    addField(first, QStringLiteral("meSex"), {}, row(6));
    addField(first, QStringLiteral("meBirthDate"), DateMask, row(7));
    addField(first, QStringLiteral("meSnils"), InsuranceMask, row(8));

    CardPage* second = addPage();
    // The grid's work table is read back at save time as "#Categor".
    m_grid = addGrid(second, QStringLiteral("dbgCategor"), entry::work::Categor, QRect(20, 20, 430, 150));
    auto* icd = addField(second, QStringLiteral("meIcd"), IcdMask, QRect(20, 200, 100, 24));
    addField(second, QStringLiteral("meMorph"), MorphologyMask, QRect(20, 260, 100, 24));
    // This field is at once the last stop of navigation and the only free-text control.
    auto* respons = addField(second, QStringLiteral("meRespons"), {}, QRect(20, 560, 430, 24));

    // Each section is anchored on its first control: sections 0 and 1 on the first page, section 2
    // on the grid.
    addSection(0, QStringLiteral("0. Дата и организация"), examDate);
    addSection(1, QStringLiteral("1. Личные данные"), surname);
    addSection(2, QStringLiteral("2. Категории учёта"), m_grid);
    setNavigationBounds(examDate, respons, 0, 2);
    setFreeTextControls({respons});
    setExaminationDateField(examDate);
    setDictionary(icd, {QStringLiteral("Код МКБ"), QStringLiteral("МКБ")});
    setLatinField(icd);
    setGridDictionary(m_grid, 2, {QStringLiteral("Серия удостоверения"), QStringLiteral("Серии")});
    // These are the same six fields that captionParts() reads.
    rebuildCaptionOn({examDate, field("meOkpo"), field("meRegNum"), surname, field("meName"), field("mePatronymic")});
}

// The control is looked up by object name on each call and is null for an unknown name. text()
// dereferences that result without a check.
entry::MaskedEdit* DemoCard::field(const char* name) const
{
    return findChild<entry::MaskedEdit*>(QString::fromLatin1(name));
}

QString DemoCard::text(const char* name) const { return field(name)->value(); }

// All problems are gathered first, so both missing values appear together in a single warning, one
// per line. The card is valid only when the list is empty.
bool DemoCard::ValidateCard()
{
    QStringList problems;
    if (text("meSurname").trimmed().isEmpty())
        problems << QStringLiteral("Не указана фамилия.");
    // A date field with no digits typed trims to ".  .", and that counts as no date.
    if (text("meExamDate").trimmed() == QLatin1String(".  ."))
        problems << QStringLiteral("Не указана дата заполнения.");
    if (!problems.isEmpty())
        ui::prompter().inform(this, ui::Prompter::Icon::Warning, problems.join(QLatin1Char('\n')));
    return problems.isEmpty();
}

// The registration row is written first because its key also keys the category rows below. Each
// writingSection call names the section being written before its tables.
void DemoCard::writeCard(entry::SaveAttempt& attempt)
{
    entry::ProgramState& state = data().state();
    attempt.writingSection(QStringLiteral("0"));
    // identifier() takes the current person's registration key and the table name and returns the
    // key used for both the upsert and its condition.
    const qint64 registration = attempt.identifier(state.CurrentPerson.registrationId, QStringLiteral("Учёт"));
    // The columns, values and type codes are parallel lists. byIdentifier() limits the update to
    // this record's key.
    data().UpdateOrInsert(QStringLiteral("Учёт"),
                          {QStringLiteral("Идентификатор"), QStringLiteral("Код ОКПО"),
                           QStringLiteral("Регистрационный номер")},
                          {QString::number(registration), text("meOkpo"), text("meRegNum")},
                          {QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("n")}, byIdentifier(registration));

    attempt.writingSection(QStringLiteral("1"));
    const qint64 person = attempt.identifier(state.CurrentPerson.personId, QStringLiteral("Человек"));
    data().UpdateOrInsert(QStringLiteral("Человек"),
                          {QStringLiteral("Идентификатор"), QStringLiteral("Фамилия"), QStringLiteral("Имя"),
                           QStringLiteral("Отчество"), QStringLiteral("Пол"), QStringLiteral("Дата рождения"),
                           QStringLiteral("СНИЛС")},
                          {QString::number(person), text("meSurname"), text("meName"), text("mePatronymic"),
                           text("meSex"), text("meBirthDate"), text("meSnils")},
                          {QStringLiteral("n"), QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("c"),
                           QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("s")},
                          byIdentifier(person));

    // Sections 2 and 3 are both marked, since the category grid belongs to them.
    attempt.writingSections({QStringLiteral("2"), QStringLiteral("3")});
    const entry::Condition ofRecord{QStringLiteral("\"Идентификатор учёта\" = :record"),
                                    {{QStringLiteral("record"), registration}}};
    // The old categories of the record are deleted before the copy, so rows removed from the grid
    // do not stay in the table.
    data().ExecTableStatement(entry::StatementKind::Delete, QStringLiteral("Категоризация"), {}, {}, {}, ofRecord);
    // The statement reuses the condition's binds, so :record carries the same registration key as
    // the delete.
    data().ExecMyQuery(QStringLiteral("INSERT INTO \"Категоризация\" SELECT :record, \"StrNum\", \"DocSer\", "
                                      "\"DocNum\", \"Generation\" FROM \"#Categor\""),
                       ofRecord.binds);
}

// Names are trimmed. A birth date that is not in dd.MM.yyyy form gives a null QDate, and
// non-numeric OKPO or number text becomes 0 through toInt().
entry::PersonSummary DemoCard::savedPerson() const
{
    entry::PersonSummary summary;
    summary.surname = text("meSurname").trimmed();
    summary.name = text("meName").trimmed();
    summary.patronymic = text("mePatronymic").trimmed();
    summary.birthDate = QDate::fromString(text("meBirthDate"), QStringLiteral("dd.MM.yyyy"));
    summary.okpo = text("meOkpo").toInt();
    summary.registrationNumber = text("meRegNum").toInt();
    return summary;
}

// The examination date is taken through fieldText() rather than value(), unlike the other five
// parts.
entry::CaptionParts DemoCard::captionParts() const
{
    return {text("meSurname"), text("meName"),   text("mePatronymic"),
            text("meOkpo"),    text("meRegNum"), field("meExamDate")->fieldText()};
}

} // namespace tolma::test
