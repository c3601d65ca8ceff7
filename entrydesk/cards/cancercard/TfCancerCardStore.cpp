/*
 * Loads an oncology examination card from the database into its controls and writes it back.
 * LoadCard reads the document by a key made of person, examination date and the Oncology type. It
 * then reads the address, the clinical, death and external-cause diagnoses, the tumour-clinic row
 * and the two work tables. writeCard works section by section and tells the SaveAttempt each
 * section before writing it. It compares the loaded date with the edited one, and when they differ
 * it deletes the stored document so every section is inserted again under the new key. The write
 * helpers take the stored key to find existing rows and the new key to write them.
 */
#include "TfCancerCard.h"

#include "CancerCardFields.h"
#include "CardRadioGroup.h"

#include "cards/CardGrid.h"
#include "cards/CardMemo.h"
#include "cards/DateParts.h"
#include "cards/MaskedEdit.h"
#include "cards/SaveAttempt.h"
#include "cards/WorkTableModel.h"
#include "regcard/RegCardChecks.h"

#include "data/CancerCardReads.h"
#include "data/RegistrationCardReads.h"
#include "data/TdmData.h"

#include <QCheckBox>

namespace tolma::entry {

namespace {

using cancercard::PersonFields;
using cancercard::RegistrationFields;
using regcard::isBlankText;

// Examination type placed in every document key this card reads or writes.
constexpr int Oncology = 4;
// Subtypes of Disease rows within one document, matched by SectionCondition; LoadCard reads and
// writeCard writes one row of each.
constexpr int ClinicalDiagnosis = 1, DeathCause = 2, ExternalCause = 3;

// Table names handed to the data layer's statements.
const QString Person = QStringLiteral("Человек");
const QString Registration = QStringLiteral("Учёт");
const QString Document = QStringLiteral("Обследование");
const QString OncologyRecord = QStringLiteral("Онкологическое обследование");
const QString Residence = QStringLiteral("Место жительства");
const QString Disease = QStringLiteral("Заболевание");
const QString TumourClinic = QStringLiteral("Клиника опухоли");
const QString TumourTreatment = QStringLiteral("Лечение опухоли");
const QString HealthState = QStringLiteral("Физ состояние");

// Columns that identify a document row; keyValues yields its values in this order, and every
// key-based insert starts its column list with these.
const QStringList KeyColumns{QStringLiteral("Идентификатор человека"), QStringLiteral("Дата обследования Год"),
                             QStringLiteral("Дата обследования Месяц"), QStringLiteral("Дата обследования День"),
                             QStringLiteral("Тип обследования")};

// Columns a diagnosis write sets; callers pass values in this order: code, three detection-date
// parts, diagnosis text.
const QStringList DiagnosisColumns{QStringLiteral("Код заболевания"), QStringLiteral("Дата выявления Год"),
                                   QStringLiteral("Дата выявления Месяц"), QStringLiteral("Дата выявления День"),
                                   QStringLiteral("Текст диагноза")};
// Per-column type codes for DiagnosisColumns, position for position.
const QStringList DiagnosisTypes{QStringLiteral("c"), QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("n"),
                                 QStringLiteral("c")};

/// "Клиника опухоли" after the disease identifier, and the controls that hold it.
const QStringList StageFields{QStringLiteral("meOrderNum"), QStringLiteral("meDisStage"), QStringLiteral("meT"),
                              QStringLiteral("meN"), QStringLiteral("meM"), QStringLiteral("meM1")};
// Parallel to StageFields: the value of the i-th control goes to the i-th column.
const QStringList StageColumns{QStringLiteral("Порядковый номер опухоли"), QStringLiteral("Стадия заболевания"),
                               QStringLiteral("Стадия заболевания T"), QStringLiteral("Стадия заболевания N"),
                               QStringLiteral("Стадия заболевания M"), QStringLiteral("Стадия заболевания M1")};
// One column per checkbox in m_clinicBoxes, in the same order; LoadCard reads the flags back from
// the clinic list by the same positions.
const QStringList FlagColumns{QStringLiteral("Стадия заболевания in situ"),
                              QStringLiteral("Диагноз подтверждён морфологически"),
                              QStringLiteral("Диагноз подтверждён цитологически"),
                              QStringLiteral("Диагноз подтверждён рентгенологически"),
                              QStringLiteral("Диагноз подтверждён при эксплоративной операции"),
                              QStringLiteral("Диагноз подтверждён эндоскопически"),
                              QStringLiteral("Диагноз подтверждён изотопным методом"),
                              QStringLiteral("Диагноз подтверждён только клинически"),
                              QStringLiteral("Диагноз подтверждён УЗИ")};
// Filled from meMorphCode, meMorphNum, the three parts of meMorphDate, meRevealCondt and meAutop,
// in that order.
const QStringList MorphologyColumns{QStringLiteral("Код морфологического типа опухоли"),
                                    QStringLiteral("Номер морфологического исследования"),
                                    QStringLiteral("Дата морфологического исследования Год"),
                                    QStringLiteral("Дата морфологического исследования Месяц"),
                                    QStringLiteral("Дата морфологического исследования День"),
                                    QStringLiteral("Идентификатор обстоятельства выявления опухоли"),
                                    QStringLiteral("Идентификатор результата аутопсии")};

// Values for KeyColumns in its order; e.g. person 17 examined on 9 May 2003 with type 4 gives 17,
// 2003, 5, 9, 4.
QStringList keyValues(const DocumentKey& key)
{
    return {QString::number(key.person), QString::number(key.year), QString::number(key.month),
            QString::number(key.day), QString::number(key.type)};
}

// Type list of count equal codes; e.g. repeated("n", 3) is three "n" entries, and the list lengths
// must equal the column counts.
QStringList repeated(const QString& type, int count) { return QStringList(count, type); }

// Work-table cells may be null; those are written as empty text.
QString cellText(const QVariant& cell) { return cell.isNull() ? QString() : cell.toString(); }

// Condition on the Идентификатор column, with the id bound as a named parameter rather than pasted
// into the text.
Condition byIdentifier(qint64 id) { return {QStringLiteral("\"Идентификатор\" = :id"), {{QStringLiteral("id"), id}}}; }

// Selects the rows that belong to one diagnosis; the tumour clinic and treatment tables use it.
Condition byDisease(qint64 disease)
{
    return {QStringLiteral("\"Идентификатор заболевания\" = :disease"), {{QStringLiteral("disease"), disease}}};
}

// Integer from field text, ignoring surrounding spaces; "" or "12a" gives no value, and " 12 "
// gives 12.
std::optional<int> optionalNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A missing date part becomes a null QVariant, so dateText gets no number for it.
QVariant orNull(const std::optional<int>& part) { return part ? QVariant(*part) : QVariant(); }

/// A radio group's item index for a column; no choice is no value.
QString indexValue(int index, int offset = 0) { return index < 0 ? QString() : QString::number(index + offset); }

} // namespace

// Fills every section from the stored document for this person and date. A section with no stored
// row keeps whatever its controls already show. Ends by recording the loaded date, which writeCard
// later compares with the edited date to detect a moved document.
void TfCancerCard::LoadCard(int year, int month, int day, qint64 person)
{
    ProgramState& state = data().state();
    const DocumentKey key{person, year, month, day, Oncology};
    setText(QStringLiteral("meExamDate"), regcard::dateText(year, month, day));

    // Cleared first so that a date with no stored document leaves the card new for writeCard.
    state.OncologyRecordId.reset();
    if (const auto record = data().ReadDocumentRecord(key))
        state.OncologyRecordId = record->recordId;
    // The repeat flag is read only for an existing record; with no stored flag, -1 leaves the
    // group with no choice.
    if (state.OncologyRecordId)
        radioGroup(QStringLiteral("rgFirstFill"))
            ->setItemIndex(cancercard::readRepeatFlag(data(), *state.OncologyRecordId).value_or(-1));
    fillIdentification(person);

    // Subtype 1 is the residence row that writeCard stores in section II.
    if (const auto address = data().ReadAddress(key, 1)) {
        setText(QStringLiteral("meOblast"), address->region);
        setText(QStringLiteral("meArea"), address->district);
        setText(QStringLiteral("mePlace"), address->settlement);
    }
    // Stays empty without a clinical diagnosis, because treatments are read by its identifier;
    // replaceWorkRows below then empties the treatment table.
    QList<QVariantList> treatments;
    if (const auto diagnosis = data().ReadDiagnosis(key, ClinicalDiagnosis)) {
        memo(QStringLiteral("mClinDiagText"))->setPlainText(diagnosis->text);
        setText(QStringLiteral("meClinDiagCode"), diagnosis->code);
        setText(QStringLiteral("meDiagDate"), regcard::dateText(orNull(diagnosis->foundYear), orNull(diagnosis->foundMonth),
                                                                orNull(diagnosis->foundDay)));
        if (const auto clinic = cancercard::readTumourClinic(data(), diagnosis->id)) {
            // Layout: six stage values, one flag per checkbox ("1" checks it), the morphology
            // type, then five morphology values. next walks that tail; e.g. with nine checkboxes
            // the morphology type is v[15] and meAutop gets v[20].
            const QStringList& v = *clinic;
            for (int i = 0; i < StageFields.size(); ++i)
                setText(StageFields[i], v[i]);
            for (int i = 0; i < m_clinicBoxes.size(); ++i)
                m_clinicBoxes[i]->setChecked(v[StageFields.size() + i] == QLatin1String("1"));
            qsizetype next = StageFields.size() + m_clinicBoxes.size();
            memo(QStringLiteral("mMorphType"))->setPlainText(v[next++]);
            for (const char* name : {"meMorphCode", "meMorphNum", "meMorphDate", "meRevealCondt", "meAutop"})
                setText(QString::fromLatin1(name), v[next++]);
        }
        treatments = cancercard::readTreatments(data(), diagnosis->id);
    }
    // Treatment results are read by document key rather than by diagnosis, so they load even
    // without a diagnosis.
    data().replaceWorkRows(workTable(work::TreatRes), cancercard::readTreatmentResults(data(), key));
    data().replaceWorkRows(workTable(work::Treatment), treatments);
    if (const auto death = data().ReadDiagnosis(key, DeathCause)) {
        setText(QStringLiteral("meDeathDate"),
                regcard::dateText(orNull(death->foundYear), orNull(death->foundMonth), orNull(death->foundDay)));
        memo(QStringLiteral("mDeathReasonText"))->setPlainText(death->text);
        setText(QStringLiteral("meDeathReasonCode"), death->code);
    }
    if (const auto external = data().ReadDiagnosis(key, ExternalCause))
        setText(QStringLiteral("meDeathOutReason"), external->code);
    // Reloaded after both work tables are replaced so the grids show the new rows.
    for (const QString& name : {QStringLiteral("dbgTreatRes"), QStringLiteral("dbgTreatment")})
        grid(name)->workModel()->reload();

    // writeCard builds the stored key from this date, so it must be the date of the document just
    // read.
    setLoadedDate({year, month, day});
    BuildCaption();
}

// Writes one Disease row of the given subtype and returns its identifier. It first updates the row
// matched by stored. An update can only hit when stored equals key: a new card's zero-dated key
// matches nothing, and a moved document's rows were already deleted. So reading back by key finds
// the updated row. Otherwise it inserts a row with a fresh identifier. The insert has 1 + 5 key +
// 1 subtype + 5 diagnosis columns, typed by seven "n" codes plus DiagnosisTypes, twelve in all.
qint64 TfCancerCard::writeDiagnosis(const DocumentKey& stored, const DocumentKey& key, int subtype,
                                    const QStringList& values)
{
    if (data().ExecTableStatement(StatementKind::Update, Disease, DiagnosisColumns, values, DiagnosisTypes,
                                  SectionCondition(stored, subtype))
        > 0)
        return data().ReadDiagnosis(key, subtype)->id;
    const qint64 id = data().NextIdentifier(Disease);
    data().ExecTableStatement(
        StatementKind::Insert, Disease,
        QStringList{QStringLiteral("Идентификатор")} + KeyColumns + QStringList{QStringLiteral("Подтип обследования")}
            + DiagnosisColumns,
        QStringList{QString::number(id)} + keyValues(key) + QStringList{QString::number(subtype)} + values,
        repeated(QStringLiteral("n"), 7) + DiagnosisTypes);
    return id;
}

// Stores the single tumour-clinic row of a diagnosis, updating or inserting it by the diagnosis
// identifier. Values follow the column list: the identifier, six stage values, 1 or 0 per
// checkbox, the morphology type, then seven morphology values with the date split into three
// parts.
void TfCancerCard::writeTumourClinic(qint64 disease)
{
    QStringList values{QString::number(disease)};
    for (const QString& name : StageFields)
        values << field(name)->value();
    for (const QCheckBox* box : std::as_const(m_clinicBoxes))
        values << (box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    values << memo(QStringLiteral("mMorphType"))->toPlainText() << field(QStringLiteral("meMorphCode"))->value()
           << field(QStringLiteral("meMorphNum"))->value() << DateParts(text(QStringLiteral("meMorphDate"))).values()
           << field(QStringLiteral("meRevealCondt"))->value() << field(QStringLiteral("meAutop"))->value();
    // Codes for the 24 columns: identifier and the first two stage values, the other four stage
    // values, the flags, then morphology type, code and number, then the three date parts, the
    // reveal circumstance and the autopsy result. The flags are counted from FlagColumns here but
    // from m_clinicBoxes in values, so the two must have the same size.
    const QStringList types = repeated(QStringLiteral("n"), 3) + repeated(QStringLiteral("c"), 4)
                              + repeated(QStringLiteral("n"), int(FlagColumns.size())) + repeated(QStringLiteral("c"), 3)
                              + repeated(QStringLiteral("n"), 5);
    data().UpdateOrInsert(TumourClinic,
                          QStringList{QStringLiteral("Идентификатор заболевания")} + StageColumns + FlagColumns
                              + QStringList{QStringLiteral("Морфологический тип опухоли")} + MorphologyColumns,
                          values, types, byDisease(disease));
}

// Replaces the document's treatment-result rows wholesale. It deletes every row under the stored
// key, then inserts each work-table row under the new key. An empty table leaves no rows, and a
// moved date carries the rows over. The columns run year, disability group, state code, clinical
// group, so cells are taken in the order 0, 3, 1, 2.
void TfCancerCard::writeTreatmentResults(const DocumentKey& stored, const DocumentKey& key)
{
    data().ExecTableStatement(StatementKind::Delete, HealthState, {}, {}, {}, DocumentKeyCondition(stored));
    // Rows hold the reporting year, state code, clinical group and disability group.
    for (const QVariantList& row : data().workRows(workTable(work::TreatRes)))
        data().ExecTableStatement(StatementKind::Insert, HealthState,
                                  KeyColumns + QStringList{QStringLiteral("Отчётный год"),
                                                           QStringLiteral("Идентификатор группы инвалидности"),
                                                           QStringLiteral("Идентификатор шифра состояния"),
                                                           QStringLiteral("Клиническая группа")},
                                  keyValues(key) + QStringList{cellText(row.value(0)), cellText(row.value(3)),
                                                               cellText(row.value(1)), cellText(row.value(2))},
                                  repeated(QStringLiteral("n"), 9));
}

// Same delete-then-insert as the results, but selected by diagnosis, so it needs the identifier
// returned by writeDiagnosis.
void TfCancerCard::writeTreatments(qint64 disease)
{
    data().ExecTableStatement(StatementKind::Delete, TumourTreatment, {}, {}, {}, byDisease(disease));
    // Rows hold the start and finish as "dd.mm.yyyy" and the kind of treatment.
    for (const QVariantList& row : data().workRows(workTable(work::Treatment))) {
        // Each date cell is split into parts; the values follow the column list, where the
        // treatment kind sits between the start month and the start day.
        const DateParts start(cellText(row.value(0))), finish(cellText(row.value(1)));
        data().ExecTableStatement(
            StatementKind::Insert, TumourTreatment,
            {QStringLiteral("Идентификатор заболевания"), QStringLiteral("Дата начала Год"),
             QStringLiteral("Дата начала Месяц"), QStringLiteral("Идентификатор вида лечения"),
             QStringLiteral("Дата начала День"), QStringLiteral("Дата окончания Год"),
             QStringLiteral("Дата окончания Месяц"), QStringLiteral("Дата окончания День")},
            {QString::number(disease), start.year, start.month, cellText(row.value(2)), start.day, finish.year,
             finish.month, finish.day},
            repeated(QStringLiteral("n"), 8));
    }
}

// Writes all sections of the card in one save attempt. The person must already be chosen, since
// personId is dereferenced. The edited examination date forms the new key and the loaded date
// forms the stored key. keyChanged is set only for a card with a stored record whose date was
// edited, e.g. loaded on 9 May 2003 and edited to 10 May 2003. It finishes by keeping a summary of
// the person as saved.
void TfCancerCard::writeCard(SaveAttempt& attempt)
{
    ProgramState& state = data().state();
    // Reads a control's stored value by its object name.
    const auto v = [this](const char* name) { return field(QString::fromLatin1(name))->value(); };
    const qint64 person = *state.CurrentPerson.personId;
    const ExaminationDate& loaded = loadedDate();
    const bool isNew = !state.OncologyRecordId;

    attempt.writingSection(QStringLiteral("0"));
    const DateParts edited(text(QStringLiteral("meExamDate")));
    const DocumentKey key{person, wholeNumber(edited.year), wholeNumber(edited.month), wholeNumber(edited.day), Oncology};
    // A new card has no stored rows: its loaded key, dated zero, matches none.
    const DocumentKey stored{person, loaded.year, loaded.month, loaded.day, Oncology};
    // A new card never counts as moved, since it has nothing stored to delete.
    const bool keyChanged = !isNew && (loaded.year != key.year || loaded.month != key.month || loaded.day != key.day);
    if (keyChanged) {
        // The document's rows, its diagnoses and their tumour rows go with its "Обследование" row.
        data().ExecTableStatement(StatementKind::Delete, Document, {}, {}, {}, DocumentKeyCondition(stored));
        // The record row goes with its document; the record id stays in state, is passed to
        // attempt.identifier, and UpdateOrInsert writes the row again.
        data().ExecTableStatement(StatementKind::Delete, OncologyRecord, {}, {}, {}, byIdentifier(*state.OncologyRecordId));
    }

    const qint64 record = attempt.identifier(state.OncologyRecordId, OncologyRecord);
    // The repeat flag is the radio index, or empty when nothing is chosen.
    data().UpdateOrInsert(OncologyRecord, {QStringLiteral("Идентификатор"), QStringLiteral("Признак повторности")},
                          {QString::number(record), indexValue(radioGroup(QStringLiteral("rgFirstFill"))->itemIndex())},
                          repeated(QStringLiteral("n"), 2), byIdentifier(record));
    // Updates the document matched by stored, giving it the new key, or inserts it; Идентификатор
    // ОО links the document to the record row.
    data().UpdateOrInsert(Document, KeyColumns + QStringList{QStringLiteral("Идентификатор ОО")},
                          keyValues(key) + QStringList{QString::number(record)}, repeated(QStringLiteral("n"), 6),
                          DocumentKeyCondition(stored));
    // Registration is touched only when the person has one and a registration field differs from
    // the snapshot.
    if (state.CurrentPerson.registrationId && changedSinceSnapshot(RegistrationFields))
        data().ExecTableStatement(StatementKind::Update, Registration,
                                  {QStringLiteral("Код ОКПО"), QStringLiteral("Регистрационный номер")},
                                  {v("meOrgCode"), v("meRegCard")}, repeated(QStringLiteral("n"), 2),
                                  byIdentifier(*state.CurrentPerson.registrationId));

    attempt.writingSection(QStringLiteral("I"));
    // Sex is stored as the radio index + 1, so the first item writes 1; no choice writes empty.
    if (changedSinceSnapshot(PersonFields, true))
        data().ExecTableStatement(StatementKind::Update, Person,
                                  {QStringLiteral("Фамилия"), QStringLiteral("Прежняя фамилия"), QStringLiteral("Имя"),
                                   QStringLiteral("Отчество"), QStringLiteral("Пол"), QStringLiteral("Дата рождения")},
                                  {v("meSurname"), v("meMaidenName"), v("meFirstName"), v("mePatronymic"),
                                   indexValue(radioGroup(QStringLiteral("rgSex"))->itemIndex(), 1), v("meBirthDate")},
                                  repeated(QStringLiteral("c"), 4) << QStringLiteral("n") << QStringLiteral("d"),
                                  byIdentifier(person));

    attempt.writingSection(QStringLiteral("II"));
    // Subtype 1 matches the address that LoadCard reads.
    data().UpdateOrInsert(Residence,
                          KeyColumns + QStringList{QStringLiteral("Подтип обследования"),
                                                   QStringLiteral("Субъект РФ или СССР"), QStringLiteral("Район"),
                                                   QStringLiteral("Населённый пункт")},
                          keyValues(key) + QStringList{QStringLiteral("1"), v("meOblast"), v("meArea"), v("mePlace")},
                          repeated(QStringLiteral("n"), 6) + repeated(QStringLiteral("c"), 3), SectionCondition(stored, 1));

    attempt.writingSection(QStringLiteral("III"));
    // The clinical diagnosis is written even when its fields are blank, because the tumour clinic
    // and the treatments need its identifier.
    const qint64 disease =
        writeDiagnosis(stored, key, ClinicalDiagnosis,
                       QStringList{v("meClinDiagCode")} + DateParts(text(QStringLiteral("meDiagDate"))).values()
                           + QStringList{memo(QStringLiteral("mClinDiagText"))->toPlainText()});
    writeTumourClinic(disease);

    attempt.writingSection(QStringLiteral("IV"));
    // Also rewritten on a moved date: deleting the old document removed these rows, so they must
    // be inserted under the new key.
    if (keyChanged || grid(QStringLiteral("dbgTreatRes"))->workModel()->differsFromBackup())
        writeTreatmentResults(stored, key);

    const QString deathText = memo(QStringLiteral("mDeathReasonText"))->toPlainText();
    const QStringList deathDate = DateParts(text(QStringLiteral("meDeathDate"))).values();
    // With no death text, code or external cause, both death rows are deleted and no section is
    // marked. Otherwise section V writes the death diagnosis, and the external cause reuses the
    // death date with an empty text.
    if (deathText.trimmed().isEmpty() && isBlankText(v("meDeathReasonCode")) && isBlankText(v("meDeathOutReason"))) {
        attempt.writingSections({});
        for (int subtype : {DeathCause, ExternalCause})
            data().ExecTableStatement(StatementKind::Delete, Disease, {}, {}, {}, SectionCondition(stored, subtype));
    } else {
        attempt.writingSection(QStringLiteral("V"));
        writeDiagnosis(stored, key, DeathCause, QStringList{v("meDeathReasonCode")} + deathDate + QStringList{deathText});
        // A blank external cause removes only that row and keeps the death diagnosis.
        if (isBlankText(v("meDeathOutReason"))) {
            attempt.writingSections({});
            data().ExecTableStatement(StatementKind::Delete, Disease, {}, {}, {}, SectionCondition(stored, ExternalCause));
        } else {
            writeDiagnosis(stored, key, ExternalCause, QStringList{v("meDeathOutReason")} + deathDate + QStringList{QString()});
        }
    }

    attempt.writingSection(QStringLiteral("VI"));
    // As above; on a moved date the disease row has a new identifier, so the treatments must be
    // written under it.
    if (keyChanged || grid(QStringLiteral("dbgTreatment"))->workModel()->differsFromBackup())
        writeTreatments(disease);

    // Summary of the values just saved, kept in m_summary. A birth date not in dd.MM.yyyy gives an
    // invalid QDate, and non-numeric codes give no value.
    PersonSummary summary;
    summary.surname = v("meSurname").trimmed();
    summary.name = v("meFirstName").trimmed();
    summary.patronymic = v("mePatronymic").trimmed();
    summary.birthDate = QDate::fromString(v("meBirthDate"), QStringLiteral("dd.MM.yyyy"));
    summary.okpo = optionalNumber(v("meOrgCode"));
    summary.registrationNumber = optionalNumber(v("meRegCard"));
    summary.minCategory = state.CurrentPerson.minCategory;
    summary.maxCategory = state.CurrentPerson.maxCategory;
    m_summary = summary;
}

} // namespace tolma::entry
