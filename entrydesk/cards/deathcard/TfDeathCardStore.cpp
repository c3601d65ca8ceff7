/*
 * Loads a death-cause card from the database into the form's controls and writes the edited
 * controls back. LoadCard reads the document row under a key of person, date and type 5, then the
 * linked death record, diagnoses by subtype, the address, two work-table grids and the injury, and
 * finally records the loaded date. writeCard rebuilds the key from the edited examination date.
 * For an existing card whose date moved, it first deletes the old document and record, then
 * upserts the record, document, person data, diagnoses, residence and grid rows, naming on the
 * SaveAttempt the sections each step writes. writeCard depends on LoadCard having set the loaded
 * date and DeathCauseRecordId.
 */
#include "TfDeathCard.h"

#include "cards/CardMemo.h"
#include "cards/DateParts.h"

#include "cards/CardGrid.h"
#include "cards/MaskedEdit.h"
#include "cards/SaveAttempt.h"
#include "cards/WorkTableModel.h"
#include "regcard/RegCardChecks.h"

#include "core/Error.h"
#include "data/DeathCardReads.h"
#include "data/RegistrationCardReads.h"
#include "data/TdmData.h"

#include <QCheckBox>

namespace tolma::entry {

namespace {

using regcard::isBlankText;

// Used as the "Тип обследования" part of every DocumentKey built here, so all rows of this card
// share type 5.
constexpr int DeathCause = 5;

const QString Person = QStringLiteral("Человек");
const QString Registration = QStringLiteral("Учёт");
const QString Document = QStringLiteral("Обследование");
const QString DeathRecord = QStringLiteral("Исследование причин смерти");
const QString Residence = QStringLiteral("Место жительства");
const QString Disease = QStringLiteral("Заболевание");

// The order matches keyValues: person, year, month, day, type.
const QStringList KeyColumns{QStringLiteral("Идентификатор человека"), QStringLiteral("Дата обследования Год"),
                             QStringLiteral("Дата обследования Месяц"), QStringLiteral("Дата обследования День"),
                             QStringLiteral("Тип обследования")};

/// The death-cause record's columns after its identifier, and the controls they hold.
const QStringList RecordColumns{
    QStringLiteral("Использовалась запись акта о смерти ЗАГС"),
    QStringLiteral("Использовалось медицинское свидетельство о смерти"),
    QStringLiteral("Использовалась медицинская карта амбулаторного больного"),
    QStringLiteral("Использовалась медицинская карта стационарного больного"),
    QStringLiteral("Использовалась история родов"),
    QStringLiteral("Использовался протокол патолого анатомического исследования"),
    QStringLiteral("Использовался акт судебно-медицинского исследования"),
    QStringLiteral("Использовались другие документы"),
    QStringLiteral("Регистрационный номер КПС"),
    QStringLiteral("Идентификатор учреждения, выдавшего документ о смерти"),
    QStringLiteral("Идентификатор лица, выдавшего документ"),
    QStringLiteral("Идентификатор места регистрации"),
    QStringLiteral("Идентификатор места смерти"),
    QStringLiteral("Идентификатор лица, установившего причину смерти"),
    QStringLiteral("Идентификатор удостоверения причины смерти"),
    QStringLiteral("Идентификатор рода смерти")};
// One check box per flag column: the first eight RecordColumns, stored as "1" or "0".
const QStringList RecordBoxes{QStringLiteral("chbCRO"),        QStringLiteral("chbMedDeathCert"),
                              QStringLiteral("chbOutpatCard"), QStringLiteral("chbStatPatCard"),
                              QStringLiteral("chbLaborHis"),   QStringLiteral("chbPathol"),
                              QStringLiteral("chbForens"),     QStringLiteral("chbOther")};
// One control per remaining RecordColumns entry, in column order; with the identifier this makes
// the 17 values writeCard writes.
const QStringList RecordFields{QStringLiteral("meCardNumb"),   QStringLiteral("meOrgType"),
                               QStringLiteral("mePersDoc"),    QStringLiteral("meRegPlace"),
                               QStringLiteral("meDeathPlace"), QStringLiteral("mePersFix"),
                               QStringLiteral("meReasonApproved"), QStringLiteral("meReason")};

// Shared by every Disease row written here; the identifier, key and subtype columns come before
// them in insertDiagnosis.
const QStringList DiagnosisColumns{QStringLiteral("Код заболевания"), QStringLiteral("Дата выявления Год"),
                                   QStringLiteral("Дата выявления Месяц"), QStringLiteral("Дата выявления День"),
                                   QStringLiteral("Текст диагноза")};
// Type tags in DiagnosisColumns order: the code and text are "c" and the three date parts are "n".
const QStringList DiagnosisTypes{QStringLiteral("c"), QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("n"),
                                 QStringLiteral("c")};

// Gives five strings in KeyColumns order; for example, key {42, 2020, 3, 7, 5} gives "42", "2020",
// "3", "7", "5".
QStringList keyValues(const DocumentKey& key)
{
    return {QString::number(key.person), QString::number(key.year), QString::number(key.month),
            QString::number(key.day), QString::number(key.type)};
}

// Matches one row by its "Идентификатор" column through a bound :id parameter.
Condition byIdentifier(qint64 id) { return {QStringLiteral("\"Идентификатор\" = :id"), {{QStringLiteral("id"), id}}}; }

// A list of @p count copies of one type tag; a count of zero gives an empty list.
QStringList repeated(const QString& type, int count) { return QStringList(count, type); }

// Maps a null cell to an empty QString, so blank checks treat a null cell and an empty cell the
// same way.
QString cellText(const QVariant& cell) { return cell.isNull() ? QString() : cell.toString(); }

/// The values of DiagnosisColumns: the code, the parts of @p date ("dd.mm.yyyy") and the text.
QStringList diagnosisValues(const QString& code, const QString& date, const QString& diagnosis)
{
    const DateParts found(date);
    return {code, found.year, found.month, found.day, diagnosis};
}

QString diagnosisDate(const DiagnosisData& diagnosis)
{
    // A missing date part becomes a null QVariant, so dateText receives "unknown" rather than a
    // zero.
    const auto orNull = [](const std::optional<int>& part) { return part ? QVariant(*part) : QVariant(); };
    return regcard::dateText(orNull(diagnosis.foundYear), orNull(diagnosis.foundMonth), orNull(diagnosis.foundDay));
}

} // namespace

void TfDeathCard::LoadCard(int year, int month, int day, qint64 person)
{
    ProgramState& state = data().state();
    const DocumentKey key{person, year, month, day, DeathCause};
    setText(QStringLiteral("meExamDate"), regcard::dateText(year, month, day));

    // Cleared before the read, so a card with no document row loads as new; writeCard treats an
    // unset id as a new card.
    state.DeathCauseRecordId.reset();
    if (const auto record = data().ReadDocumentRecord(key)) {
        state.DeathCauseRecordId = record->recordId;
        setText(QStringLiteral("meRespons"), record->fillerName);
    }
    // The record's values hold the eight flags first, then the eight field texts, so control i
    // reads index i for boxes and 8 + i for fields.
    if (state.DeathCauseRecordId)
        if (const auto values = deathcard::readDeathRecord(data(), *state.DeathCauseRecordId)) {
            for (int i = 0; i < RecordBoxes.size(); ++i)
                checkBox(RecordBoxes[i])->setChecked(values->at(i) == QLatin1String("1"));
            for (int i = 0; i < RecordFields.size(); ++i)
                setText(RecordFields[i], values->at(RecordBoxes.size() + i));
        }
    fillIdentification(person);

    // Reads one diagnosis subtype into its memo and, when a code control is named, into that
    // control too. It returns the optional so callers can take its date.
    const auto loadDiagnosis = [&](int subtype, const QString& memoName, const QString& codeName = {}) {
        const auto diagnosis = data().ReadDiagnosis(key, subtype);
        if (diagnosis) {
            memo(memoName)->setPlainText(diagnosis->text);
            if (!codeName.isEmpty())
                setText(codeName, diagnosis->code);
        }
        return diagnosis;
    };
    // The death date comes first from the subtype 7 diagnosis; subtype 5 fills it below only when
    // this leaves it blank.
    if (const auto main = loadDiagnosis(7, QStringLiteral("mMainText"), QStringLiteral("meMainCode")))
        setText(QStringLiteral("meDeathDate"), diagnosisDate(*main));
    if (const auto address = data().ReadAddress(key, 1)) {
        setText(QStringLiteral("meOblast"), address->region);
        setText(QStringLiteral("meArea"), address->district);
        setText(QStringLiteral("mePlace"), address->settlement);
    }
    // These subtypes have text only, so no code control is passed.
    loadDiagnosis(1, QStringLiteral("mClinDiag"));
    loadDiagnosis(2, QStringLiteral("mPatholDiag"));
    loadDiagnosis(3, QStringLiteral("mCRO"));
    // Earlier diseases go into the Diags6 work table; section VII of writeCard writes them back
    // under subtype 4.
    data().replaceWorkRows(workTable(work::Diags6), deathcard::readEarlierDiseases(data(), key));
    // The direct cause stands in for a main cause that carries no death date.
    if (const auto direct = loadDiagnosis(5, QStringLiteral("mDirReasText"), QStringLiteral("meDirReasCode")))
        if (isBlankText(text(QStringLiteral("meDeathDate"))))
            setText(QStringLiteral("meDeathDate"), diagnosisDate(*direct));
    // Subtype 6 is read after subtype 5, but its date never replaces the death date.
    loadDiagnosis(6, QStringLiteral("mPatText"), QStringLiteral("mePatCode"));
    // Contributing conditions go into the Diags4 work table; writeCard writes them back under
    // subtype 8.
    data().replaceWorkRows(workTable(work::Diags4), deathcard::readContributingConditions(data(), key));
    if (const auto injury = deathcard::readInjury(data(), person)) {
        setText(QStringLiteral("meInjType"), QString::number(injury->kind));
        setText(QStringLiteral("meInjCode"), injury->code);
    }
    // Both grid models are reloaded after their work tables were replaced above, so the grids show
    // the card's rows.
    for (const QString& name : {QStringLiteral("dbgDiags6"), QStringLiteral("dbgDiags4")})
        grid(name)->workModel()->reload();

    // writeCard compares the edited examination date with this date to detect a changed key, so it
    // is set only after every read has finished.
    setLoadedDate({year, month, day});
    BuildCaption();
}

// Writes 12 columns: the identifier, five key columns, the subtype, then the five
// DiagnosisColumns. The first seven are typed "n".
void TfDeathCard::insertDiagnosis(const DocumentKey& key, qint64 id, int subtype, const QStringList& values)
{
    data().ExecTableStatement(
        StatementKind::Insert, Disease,
        QStringList{QStringLiteral("Идентификатор")} + KeyColumns + QStringList{QStringLiteral("Подтип обследования")}
            + DiagnosisColumns,
        QStringList{QString::number(id)} + keyValues(key) + QStringList{QString::number(subtype)} + values,
        repeated(QStringLiteral("n"), 7) + DiagnosisTypes);
}

// Blank code and empty trimmed text delete the subtype's row. Otherwise the row is updated by
// SectionCondition, and a new row with a fresh identifier is inserted when the update reports 0.
// Every diagnosis written here takes its date from meDeathDate.
void TfDeathCard::writeDiagnosis(SaveAttempt& attempt, const QStringList& sections, const DocumentKey& key, int subtype,
                                 const QString& code, const QString& diagnosis)
{
    attempt.writingSections(sections);
    const Condition row = SectionCondition(key, subtype);
    if (isBlankText(code) && diagnosis.trimmed().isEmpty()) {
        data().ExecTableStatement(StatementKind::Delete, Disease, {}, {}, {}, row);
        return;
    }
    const QStringList values = diagnosisValues(code, text(QStringLiteral("meDeathDate")), diagnosis);
    if (data().ExecTableStatement(StatementKind::Update, Disease, DiagnosisColumns, values, DiagnosisTypes, row) == 0)
        insertDiagnosis(key, data().NextIdentifier(Disease), subtype, values);
}

// The subtype's rows are always deleted, then the filled rows are inserted again. A row counts as
// filled when its text or its code is present.
void TfDeathCard::writeDiagnosisRows(const DocumentKey& key, int subtype, const QList<QVariantList>& rows,
                                     bool withOwnDate)
{
    data().ExecTableStatement(StatementKind::Delete, Disease, {}, {}, {}, SectionCondition(key, subtype));
    // Rows hold the row number, text, code, then (section VII) their own date.
    QList<QVariantList> filled;
    // Row numbers count every grid row, including skipped ones. For example, an empty second row
    // and a date-only third row (with withOwnDate) throw with number 3.
    for (int number = 1; number <= rows.size(); ++number) {
        const QVariantList& row = rows[number - 1];
        if (!cellText(row.value(1)).trimmed().isEmpty() || !isBlankText(cellText(row.value(2))))
            filled << row;
        else if (withOwnDate && !isBlankText(cellText(row.value(3))))
            // A date alone would be left out while the card reports the save.
            throw Error(QStringLiteral("Строка %1: не заполнены столбцы «Диагноз» и «Код МКБ-10».").arg(number));
    }
    // When no row is filled, the subtype's rows stay deleted.
    if (filled.isEmpty())
        return;
    // Identifiers are taken consecutively from a single NextIdentifier call, one for each inserted
    // row.
    qint64 id = data().NextIdentifier(Disease);
    for (const QVariantList& row : std::as_const(filled))
        insertDiagnosis(key, id++, subtype,
                        diagnosisValues(cellText(row.value(2)),
                                        withOwnDate ? cellText(row.value(3)) : text(QStringLiteral("meDeathDate")),
                                        cellText(row.value(1))));
}

void TfDeathCard::writeCard(SaveAttempt& attempt)
{
    ProgramState& state = data().state();
    const auto v = [this](const char* name) { return field(QString::fromLatin1(name))->value(); };
    const auto memoText = [this](const char* name) { return memo(QString::fromLatin1(name))->toPlainText(); };
    // Requires a current person: personId is dereferenced without a check.
    const qint64 person = *state.CurrentPerson.personId;
    const ExaminationDate& loaded = loadedDate();
    // A card counts as new when LoadCard found no document row for its key.
    const bool isNew = !state.DeathCauseRecordId;

    attempt.writingSection(QStringLiteral("II"));
    // The key comes from the edited date text. A moved date therefore moves the whole document.
    const DateParts edited(text(QStringLiteral("meExamDate")));
    const DocumentKey key{person, wholeNumber(edited.year), wholeNumber(edited.month), wholeNumber(edited.day),
                          DeathCause};
    // Only an existing card can change its key; the type part is always DeathCause, so only year,
    // month and day are compared.
    const bool keyChanged = !isNew && (loaded.year != key.year || loaded.month != key.month || loaded.day != key.day);
    if (keyChanged) {
        // The document's rows go with its "Обследование" row; the form record follows it.
        data().ExecTableStatement(StatementKind::Delete, Document, {}, {}, {},
                                  DocumentKeyCondition({person, loaded.year, loaded.month, loaded.day, DeathCause}));
        // The record is deleted by its old identifier. The upsert below writes it again under the
        // same identifier.
        data().ExecTableStatement(StatementKind::Delete, DeathRecord, {}, {}, {}, byIdentifier(*state.DeathCauseRecordId));
    }
    // Past the deletion every row of the document lives under the edited key.

    attempt.writingSections({QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III")});
    // The record identifier is taken through the attempt from DeathCauseRecordId and the
    // DeathRecord table.
    const qint64 record = attempt.identifier(state.DeathCauseRecordId, DeathRecord);
    // The 17 values are the identifier, eight "1"/"0" flags and eight field values, all typed "n".
    QStringList recordValues{QString::number(record)};
    for (const QString& box : RecordBoxes)
        recordValues << (checkBox(box)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    for (const QString& name : RecordFields)
        recordValues << field(name)->value();
    data().UpdateOrInsert(DeathRecord, QStringList{QStringLiteral("Идентификатор")} + RecordColumns, recordValues,
                          repeated(QStringLiteral("n"), 17), byIdentifier(record));

    attempt.writingSections({QStringLiteral("II"), QStringLiteral("IX")});
    // Seven columns: five key columns, the record id and the filler's name. The first six are
    // typed "n" and the name is typed "c".
    data().UpdateOrInsert(Document,
                          KeyColumns + QStringList{QStringLiteral("Идентификатор ПС"), QStringLiteral("ФИО заполнившего")},
                          keyValues(key) + QStringList{QString::number(record), v("meRespons")},
                          repeated(QStringLiteral("n"), 6) << QStringLiteral("c"), DocumentKeyCondition(key));

    attempt.writingSection(QStringLiteral("II"));
    // The registration is written only when the person has one and either of its two controls
    // changed since the snapshot.
    if (state.CurrentPerson.registrationId
        && changedSinceSnapshot({QStringLiteral("meOrgCode"), QStringLiteral("meRegCard")}))
        data().ExecTableStatement(StatementKind::Update, Registration,
                                  {QStringLiteral("Код ОКПО"), QStringLiteral("Регистрационный номер")},
                                  {v("meOrgCode"), v("meRegCard")}, repeated(QStringLiteral("n"), 2),
                                  byIdentifier(*state.CurrentPerson.registrationId));
    // The person row is written only on a change: four name texts "c", sex "n", birth date "d".
    if (changedSinceSnapshot({QStringLiteral("meSurname"), QStringLiteral("meMaidenName"), QStringLiteral("meFirstName"),
                              QStringLiteral("mePatronymic"), QStringLiteral("meSex"), QStringLiteral("meBirthDate")}))
        data().ExecTableStatement(StatementKind::Update, Person,
                                  {QStringLiteral("Фамилия"), QStringLiteral("Прежняя фамилия"), QStringLiteral("Имя"),
                                   QStringLiteral("Отчество"), QStringLiteral("Пол"), QStringLiteral("Дата рождения")},
                                  {v("meSurname"), v("meMaidenName"), v("meFirstName"), v("mePatronymic"), v("meSex"),
                                   v("meBirthDate")},
                                  repeated(QStringLiteral("c"), 4) << QStringLiteral("n") << QStringLiteral("d"),
                                  byIdentifier(person));

    const QString second = QStringLiteral("II"), eighth = QStringLiteral("VIII");
    // Subtype 7 carries the main cause; its date, like that of every single diagnosis, is
    // meDeathDate.
    writeDiagnosis(attempt, {second, eighth}, key, 7, v("meMainCode"), memoText("mMainText"));

    attempt.writingSection(second);
    // The residence is stored as subtype 1 of the Residence table, matched by
    // SectionCondition(key, 1).
    data().UpdateOrInsert(Residence,
                          KeyColumns + QStringList{QStringLiteral("Подтип обследования"),
                                                   QStringLiteral("Субъект РФ или СССР"), QStringLiteral("Район"),
                                                   QStringLiteral("Населённый пункт")},
                          keyValues(key) + QStringList{QStringLiteral("1"), v("meOblast"), v("meArea"), v("mePlace")},
                          repeated(QStringLiteral("n"), 6) + repeated(QStringLiteral("c"), 3), SectionCondition(key, 1));

    // These pass an empty code, so an empty memo deletes the subtype's row.
    writeDiagnosis(attempt, {second, QStringLiteral("IV")}, key, 1, {}, memoText("mClinDiag"));
    writeDiagnosis(attempt, {second, QStringLiteral("V")}, key, 2, {}, memoText("mPatholDiag"));
    writeDiagnosis(attempt, {second, QStringLiteral("VI")}, key, 3, {}, memoText("mCRO"));

    attempt.writingSection(QStringLiteral("VII"));
    // A moved key forces a rewrite, because the old rows were deleted with the document. Otherwise
    // the grid is written only when it differs from its backup.
    if (keyChanged || grid(QStringLiteral("dbgDiags6"))->workModel()->differsFromBackup())
        writeDiagnosisRows(key, 4, data().workRows(workTable(work::Diags6)), true);

    writeDiagnosis(attempt, {second, eighth}, key, 5, v("meDirReasCode"), memoText("mDirReasText"));
    writeDiagnosis(attempt, {second, eighth}, key, 6, v("mePatCode"), memoText("mPatText"));

    attempt.writingSection(eighth);
    // These rows take meDeathDate as their date, so a change of that date alone also forces the
    // rewrite.
    if (keyChanged || grid(QStringLiteral("dbgDiags4"))->workModel()->differsFromBackup()
        || changedSinceSnapshot({QStringLiteral("meDeathDate")}))
        writeDiagnosisRows(key, 8, data().workRows(workTable(work::Diags4)), false);

    attempt.writingSections({});
    // The injury rows are always deleted first. At most one is inserted again, with subtype type +
    // 8, so type 1 becomes subtype 9.
    data().ExecTableStatement(StatementKind::Delete, Disease, {}, {}, {}, deathcard::InjuryRowsCondition(key));
    if (!isBlankText(v("meInjType")))
        insertDiagnosis(key, data().NextIdentifier(Disease), wholeNumber(v("meInjType")) + 8,
                        diagnosisValues(v("meInjCode"), text(QStringLiteral("meDeathDate")), {}));

    // Built after every write, so m_summary changes only when all steps before it succeeded.
    PersonSummary summary;
    summary.surname = v("meSurname").trimmed();
    summary.name = v("meFirstName").trimmed();
    summary.patronymic = v("mePatronymic").trimmed();
    summary.birthDate = QDate::fromString(v("meBirthDate"), QStringLiteral("dd.MM.yyyy"));
    // A birth date that does not parse as dd.MM.yyyy, for example "31.02.2000", aborts the save
    // with an error.
    if (!summary.birthDate.isValid())
        throw Error(QStringLiteral("«%1» не является датой.").arg(v("meBirthDate").trimmed()));
    summary.okpo = wholeNumber(v("meOrgCode"));
    summary.registrationNumber = wholeNumber(v("meRegCard"));
    summary.minCategory = state.CurrentPerson.minCategory;
    summary.maxCategory = state.CurrentPerson.maxCategory;
    m_summary = summary;
}

} // namespace tolma::entry
