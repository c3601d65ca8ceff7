/*
 * Moves a coupon between the database and the card: LoadCard fills fields and work tables from the
 * rows under one document key, and writeCard writes them back section by section. A key is the
 * person, the filling date and the coupon type 2; the coupon record and its inspections hang on a
 * record identifier, while the address, diagnoses, physical state and care rows hang on the key.
 * writeCard marks on the SaveAttempt the sections each step writes, derives the key from the
 * edited filling date, deletes the old document when that date moved, and then writes the record,
 * document, identification, address, diagnoses, inspections, physical state and care. Single-row
 * sections are updated, inserted or deleted when blank; grid sections are deleted and reinserted
 * only when the key, the reporting year or the grid changed. The person summary is built last,
 * from the saved fields.
 */
#include "TfCodTalon.h"

#include "cards/CardGrid.h"
#include "cards/GridRows.h"
#include "cards/MaskedEdit.h"
#include "cards/SaveAttempt.h"
#include "cards/WorkTableModel.h"
#include "regcard/RegCardChecks.h"

#include "core/Error.h"
#include "data/CouponReads.h"
#include "data/RegistrationCardReads.h"
#include "data/TdmData.h"

#include <algorithm>

namespace tolma::entry {

namespace {

using regcard::isBlankText;

// The document type of every key built in this file, both the edited key and the loaded one.
constexpr int CouponType = 2;
// "Заболевание" subtypes of the coupon.
constexpr int DeathCause = 1, YearFirst = 2, YearLast = 3, RemovedFirst = 4, RemovedLast = 6, Disability = 7,
              Council = 8, Care = 9;

// Table names of the database as used in the statements below.
const QString Person = QStringLiteral("Человек");
const QString Registration = QStringLiteral("Учёт");
const QString Document = QStringLiteral("Обследование");
const QString CouponRecord = QStringLiteral("Медицинское обследование");
const QString Residence = QStringLiteral("Место жительства");
const QString Disease = QStringLiteral("Заболевание");
const QString Inspection = QStringLiteral("Осмотр");
const QString PhysicalState = QStringLiteral("Физ состояние");
const QString Treatment = QStringLiteral("Лечение");

// The five columns of a document key, in the order keyValues gives their values.
const QStringList KeyColumns{QStringLiteral("Идентификатор человека"), QStringLiteral("Дата обследования Год"),
                             QStringLiteral("Дата обследования Месяц"), QStringLiteral("Дата обследования День"),
                             QStringLiteral("Тип обследования")};

// Nine address fields in the column order of writeAddress and the value order LoadCard reads them
// in.
const QStringList AddressFields{QStringLiteral("meZIP"),    QStringLiteral("meOblast"), QStringLiteral("meArea"),
                                QStringLiteral("meRural"),  QStringLiteral("mePlace"),  QStringLiteral("meTERSON"),
                                QStringLiteral("meOKTMO"),  QStringLiteral("meStreet"), QStringLiteral("meHouse")};
/// "Физ состояние" columns after the reporting year, and the fields that hold them.
const QStringList PhysicalColumns{QStringLiteral("Уровень холестерина"), QStringLiteral("Рост"), QStringLiteral("Вес"),
                                  QStringLiteral("Идентификатор курения"),
                                  QStringLiteral("Идентификатор употребления алкоголя"),
                                  QStringLiteral("Группа здоровья"), QStringLiteral("Идентификатор группы инвалидности")};
// Parallel to PhysicalColumns index by index; LoadCard fills them from the physical state in this
// same order.
const QStringList PhysicalFields{QStringLiteral("meCholLevel"), QStringLiteral("meHeight"),  QStringLiteral("meWeight"),
                                 QStringLiteral("meSmoking"),   QStringLiteral("meAlcohol"), QStringLiteral("meHealthGrp"),
                                 QStringLiteral("meDisabGrp")};

// Values in the order of KeyColumns.
QStringList keyValues(const DocumentKey& key)
{
    return {QString::number(key.person), QString::number(key.year), QString::number(key.month),
            QString::number(key.day), QString::number(key.type)};
}

// A condition on the row identifier, bound as a named parameter.
Condition byIdentifier(qint64 id) { return {QStringLiteral("\"Идентификатор\" = :id"), {{QStringLiteral("id"), id}}}; }

// Builds the per-column type codes ("n", "c", "d") the statements take.
QStringList repeated(const QString& type, int count) { return QStringList(count, type); }

// An absent number becomes an empty text, so the field shows blank.
template <typename Number>
QString numberText(const std::optional<Number>& value)
{
    return value ? QString::number(*value) : QString();
}

// A NULL grid cell becomes an empty text rather than a converted value.
QString cellText(const QVariant& cell) { return cell.isNull() ? QString() : cell.toString(); }

/// The day, month and year parts of a "dd.mm.yyyy" text, trimmed.
struct DateParts {
    // Positions follow "dd.mm.yyyy": "05.03.2021" gives day "05", month "03", year "2021"; a blank
    // masked date such as "  .  .    " gives three empty parts, and a shorter text gives empty
    // parts for what is missing.
    QString year, month, day;
    explicit DateParts(const QString& text)
        : year(text.mid(6, 4).trimmed()), month(text.mid(3, 2).trimmed()), day(text.mid(0, 2).trimmed())
    {
    }
};

QString diagnosisDate(const DiagnosisData& diagnosis)
{
    // Absent date parts become null variants so dateText receives only the parts the diagnosis
    // has.
    const auto orNull = [](const std::optional<int>& part) { return part ? QVariant(*part) : QVariant(); };
    return regcard::dateText(orNull(diagnosis.foundYear), orNull(diagnosis.foundMonth), orNull(diagnosis.foundDay));
}

/// The number in a field of the date-and-organisation block; an empty or
/// malformed one fails the save there.
int wholeNumber(const QString& text, const QString& field)
{
    // For example " 2021" gives 2021, an empty text throws "Не заполнено поле", and "20a1" throws
    // the not-an-integer error naming the field.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw Error(QStringLiteral("Не заполнено поле «%1».").arg(field));
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("Поле «%1»: «%2» не является целым числом.").arg(field, trimmed));
    return value;
}

/// A grid's subtype code as the row stores it: the offset subtype when the
/// code lies in 1..@p last, else empty (NULL).
QString offsetSubtype(const QVariant& code, int offset, int last)
{
    // Section VI passes offset 1 and last 2, so code 1 is stored as subtype 2 and code 2 as 3;
    // section VII passes offset 3 and last 3, so code 2 becomes 5, while 0, NULL or 4 give an
    // empty subtype.
    const int value = code.isNull() ? 0 : code.toInt();
    return value >= 1 && value <= last ? QString::number(value + offset) : QString();
}

} // namespace

void TfCodTalon::LoadCard(int year, int month, int day, qint64 person)
{
    // The key is built from the arguments, not from the fields, so it is the date the coupon was
    // stored under.
    ProgramState& state = data().state();
    const DocumentKey key{person, year, month, day, CouponType};

    // Reset first: with no document row the record stays unset, the inspections load empty, and
    // writeCard treats the coupon as new.
    state.MedicalRecordId.reset();
    if (const auto record = data().ReadDocumentRecord(key)) {
        state.MedicalRecordId = record->recordId;
        setText(QStringLiteral("meRespons"), record->fillerName);
    }
    // The six values arrive in the order of names; this fills the reporting year that the physical
    // state read below needs.
    if (state.MedicalRecordId)
        if (const auto values = coupon::readCouponRecord(data(), *state.MedicalRecordId)) {
            const QStringList names{QStringLiteral("meRepYear"),       QStringLiteral("meAddrChang"),
                                    QStringLiteral("meCarried"),       QStringLiteral("meOutReasn"),
                                    QStringLiteral("meExclusionDate"), QStringLiteral("meExclusionReasn")};
            for (int i = 0; i < names.size(); ++i)
                setText(names[i], values->at(i));
        }
    // The filling date is shown from the key, as the date is stored only as key columns.
    setText(QStringLiteral("meExamDate"), regcard::dateText(year, month, day));
    fillIdentification(person);

    // The address is the residence row of subtype 1 under the key.
    if (const auto address = data().ReadAddress(key, 1)) {
        const QStringList values{numberText(address->postcode), address->region,        address->district,
                                 address->ruralCouncil,          address->settlement,   numberText(address->tersonCode),
                                 numberText(address->oktmoCode), address->street,       address->house};
        for (int i = 0; i < AddressFields.size(); ++i)
            setText(AddressFields[i], values[i]);
    }
    if (const auto death = data().ReadDiagnosis(key, DeathCause)) {
        setText(QStringLiteral("meDeathReas"), death->code);
        setText(QStringLiteral("meDeathDate"), diagnosisDate(*death));
    }
    // Inspections belong to the coupon record, not to the key, so without a record the grid is
    // emptied.
    data().replaceWorkRows(workTable(work::Insp), state.MedicalRecordId
                                                      ? coupon::readInspections(data(), *state.MedicalRecordId)
                                                      : QList<QVariantList>{});
    // Read back from the field just filled; a blank year gives 0.
    const int reportingYear = text(QStringLiteral("meRepYear")).trimmed().toInt();
    if (const auto physical = coupon::readPhysicalState(data(), key, reportingYear))
        for (int i = 0; i < PhysicalFields.size(); ++i)
            setText(PhysicalFields[i], physical->at(i));
    data().replaceWorkRows(workTable(work::Diags7), coupon::readYearDiagnoses(data(), key));
    data().replaceWorkRows(workTable(work::Diags8), coupon::readRemovedDiagnoses(data(), key));
    if (const auto disability = data().ReadDiagnosis(key, Disability)) {
        setText(QStringLiteral("meDisabYear"), numberText(disability->foundYear));
        setText(QStringLiteral("meDisabDiag"), disability->code);
    }
    if (const auto council = data().ReadDiagnosis(key, Council)) {
        setText(QStringLiteral("meCouncDiag"), council->code);
        setText(QStringLiteral("meCouncDate"), diagnosisDate(*council));
    }
    // true selects given care (section IX) and false recommended care (X), matching the two passes
    // of writeMedicalCare.
    data().replaceWorkRows(workTable(work::Diags10), coupon::readMedicalCare(data(), key, true));
    data().replaceWorkRows(workTable(work::Diags11), coupon::readMedicalCare(data(), key, false));
    // Grids show their work tables only after reload, so this comes after every replaceWorkRows.
    for (const char* name : {"dbgInspec", "dbgDiags7", "dbgDiags8", "dbgDiags10", "dbgDiags11"})
        grid(QString::fromLatin1(name))->workModel()->reload();

    // writeCard compares the edited date with this loaded date to tell whether the coupon moved.
    setLoadedDate({year, month, day});
    BuildCaption();
}

void TfCodTalon::writeRecord(qint64 record)
{
    // value() of the named masked edit is what the statements write.
    const auto v = [this](const char* name) { return field(QString::fromLatin1(name))->value(); };
    const DateParts exclusion(text(QStringLiteral("meExclusionDate")));
    // Upsert of the coupon record by its identifier: the exclusion date is split into three
    // numeric columns, so the first eight values are numbers and only the exclusion reason is
    // text.
    data().UpdateOrInsert(CouponRecord,
                          {QStringLiteral("Идентификатор"), QStringLiteral("Отчётный год"),
                           QStringLiteral("Изменение места жительства"), QStringLiteral("Проведение обследования"),
                           QStringLiteral("Идентификатор причины снятия с учёта"), QStringLiteral("Дата исключения Год"),
                           QStringLiteral("Дата исключения Месяц"), QStringLiteral("Дата исключения День"),
                           QStringLiteral("Основание исключения из регистра")},
                          {QString::number(record), v("meRepYear"), v("meAddrChang"), v("meCarried"), v("meOutReasn"),
                           exclusion.year, exclusion.month, exclusion.day, v("meExclusionReasn")},
                          repeated(QStringLiteral("n"), 8) << QStringLiteral("c"), byIdentifier(record));
}

void TfCodTalon::writeIdentification()
{
    const auto v = [this](const char* name) { return field(QString::fromLatin1(name))->value(); };
    const ProgramState& state = data().state();
    // The registration row is touched only when the person has one and the organisation codes or
    // registration number differ from the snapshot.
    if (state.CurrentPerson.registrationId
        && changedSinceSnapshot({QStringLiteral("meOrgCode"), QStringLiteral("meOrgExtCode"), QStringLiteral("meRegCard")}))
        data().ExecTableStatement(StatementKind::Update, Registration,
                                  {QStringLiteral("Код ОКПО"), QStringLiteral("Дополнительный код ОКПО"),
                                   QStringLiteral("Регистрационный номер")},
                                  {v("meOrgCode"), v("meOrgExtCode"), v("meRegCard")}, repeated(QStringLiteral("n"), 3),
                                  byIdentifier(*state.CurrentPerson.registrationId));
}

void TfCodTalon::writeAddress(const DocumentKey& key)
{
    // An address with all nine fields blank is removed rather than stored as an empty row.
    QStringList values;
    for (const QString& name : AddressFields)
        values << field(name)->value();
    const Condition row = SectionCondition(key, 1);
    if (std::all_of(values.cbegin(), values.cend(), isBlankText)) {
        data().ExecTableStatement(StatementKind::Delete, Residence, {}, {}, {}, row);
        return;
    }
    // Types run five key numbers, the subtype and postcode as numbers, four texts for region to
    // settlement, the two codes as numbers, then street and house as texts.
    data().UpdateOrInsert(Residence,
                          KeyColumns + QStringList{QStringLiteral("Подтип обследования"), QStringLiteral("Почтовый индекс"),
                                                   QStringLiteral("Субъект РФ или СССР"), QStringLiteral("Район"),
                                                   QStringLiteral("Сельсовет"), QStringLiteral("Населённый пункт"),
                                                   QStringLiteral("Код ТЕРСОН пункта"), QStringLiteral("Код ОКТМО пункта"),
                                                   QStringLiteral("Улица"), QStringLiteral("Дом корпус квартира")},
                          keyValues(key) + QStringList{QStringLiteral("1")} + values,
                          repeated(QStringLiteral("n"), 7) + repeated(QStringLiteral("c"), 4)
                              + QStringList{QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("c"),
                                            QStringLiteral("c")},
                          row);
}

void TfCodTalon::writeSingleDiagnosis(const DocumentKey& key, int subtype, bool keep, const QString& code,
                                      const QString& date)
{
    const Condition row = SectionCondition(key, subtype);
    // A cleared section deletes its row, so reloading shows it empty.
    if (!keep) {
        data().ExecTableStatement(StatementKind::Delete, Disease, {}, {}, {}, row);
        return;
    }
    // The date is split with DateParts, so a date with only a year keeps just the year columns
    // filled.
    const DateParts found(date);
    const QStringList columns{QStringLiteral("Код заболевания"), QStringLiteral("Дата выявления Год"),
                              QStringLiteral("Дата выявления Месяц"), QStringLiteral("Дата выявления День")};
    const QStringList values{code, found.year, found.month, found.day};
    const QStringList types{QStringLiteral("c"), QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("n")};
    // An update that changes no row falls through to an insert with a new identifier, the key and
    // the subtype.
    if (data().ExecTableStatement(StatementKind::Update, Disease, columns, values, types, row) == 0)
        data().ExecTableStatement(
            StatementKind::Insert, Disease,
            QStringList{QStringLiteral("Идентификатор")} + KeyColumns + QStringList{QStringLiteral("Подтип обследования")}
                + columns,
            QStringList{QString::number(data().NextIdentifier(Disease))} + keyValues(key)
                + QStringList{QString::number(subtype)} + values,
            repeated(QStringLiteral("n"), 7) + types);
}

void TfCodTalon::writeInspections(qint64 record)
{
    // Every inspection of the record is deleted first and the grid rows reinserted, so removed
    // rows disappear.
    data().ExecTableStatement(StatementKind::Delete, Inspection, {}, {}, {},
                              {QStringLiteral("\"Идентификатор МО\" = :record"), {{QStringLiteral("record"), record}}});
    const QList<QVariantList> rows = data().workRows(workTable(work::Insp));
    // number is the 1-based row number given to writesDictionaryRow, which decides whether the row
    // is written.
    for (int number = 1; number <= rows.size(); ++number) {
        const QVariantList& row = rows[number - 1];
        if (!writesDictionaryRow(row, number, QStringLiteral("Специалист"), QStringLiteral("Специалист")))
            continue;
        // Column 0 holds the specialist identifier and column 2 the inspection date text.
        const DateParts inspected(cellText(row.value(2)));
        data().ExecTableStatement(StatementKind::Insert, Inspection,
                                  {QStringLiteral("Идентификатор МО"), QStringLiteral("Идентификатор специалиста"),
                                   QStringLiteral("Дата осмотра Год"), QStringLiteral("Дата осмотра Месяц"),
                                   QStringLiteral("Дата осмотра День")},
                                  {QString::number(record), row.value(0).toString(), inspected.year, inspected.month,
                                   inspected.day},
                                  repeated(QStringLiteral("n"), 5));
    }
}

void TfCodTalon::writePhysicalState(const DocumentKey& key, int reportingYear, bool yearChanged)
{
    QStringList values;
    for (const QString& name : PhysicalFields)
        values << field(name)->value();
    const Condition row = DocumentKeyCondition(key);
    // An unchanged year with all seven fields blank removes the row; a changed year keeps one even
    // when blank, so the stored reporting year follows the coupon.
    if (!yearChanged && std::all_of(values.cbegin(), values.cend(), isBlankText)) {
        data().ExecTableStatement(StatementKind::Delete, PhysicalState, {}, {}, {}, row);
        return;
    }
    const QStringList columns = QStringList{QStringLiteral("Отчётный год")} + PhysicalColumns;
    // A reporting year of 0 is written as an empty value.
    values.prepend(reportingYear ? QString::number(reportingYear) : QString());
    const QStringList types = repeated(QStringLiteral("n"), columns.size());
    // Same update-then-insert as for single diagnoses, with the five key columns added on insert.
    if (data().ExecTableStatement(StatementKind::Update, PhysicalState, columns, values, types, row) == 0)
        data().ExecTableStatement(StatementKind::Insert, PhysicalState, KeyColumns + columns, keyValues(key) + values,
                                  repeated(QStringLiteral("n"), 5) + types);
}

void TfCodTalon::writeDiagnosisGrid(const DocumentKey& key, int firstSubtype, int lastSubtype, const QString& table,
                                    const QString& reportingYear)
{
    // All rows of the subtype range are deleted first, so an emptied grid leaves none.
    data().ExecTableStatement(StatementKind::Delete, Disease, {}, {}, {},
                              coupon::SubtypesCondition(key, firstSubtype, lastSubtype));
    const QList<QVariantList> rows = data().workRows(workTable(table));
    if (rows.isEmpty())
        return;
    // Section VII also carries the year the observation ended.
    const bool removed = table == work::Diags8;
    QStringList columns = QStringList{QStringLiteral("Идентификатор")} + KeyColumns
                          + QStringList{QStringLiteral("Подтип обследования"), QStringLiteral("Код заболевания"),
                                        QStringLiteral("Дата выявления Год"), QStringLiteral("Текст диагноза")};
    QStringList types = repeated(QStringLiteral("n"), 7) + QStringList{QStringLiteral("c"), QStringLiteral("n"),
                                                                        QStringLiteral("c")};
    if (removed) {
        columns << QStringLiteral("Год снятия");
        types << QStringLiteral("n");
    }
    // Identifiers are taken once and then counted up, one per inserted row.
    qint64 id = data().NextIdentifier(Disease);
    for (const QVariantList& row : rows) {
        // Rows hold the number, code, subtype code, text, then (section VII) the year removed.
        QStringList values = QStringList{QString::number(id++)} + keyValues(key)
                             + QStringList{offsetSubtype(row.value(2), firstSubtype - 1, lastSubtype - firstSubtype + 1),
                                           cellText(row.value(1)), reportingYear, cellText(row.value(3))};
        if (removed)
            values << cellText(row.value(4));
        data().ExecTableStatement(StatementKind::Insert, Disease, columns, values, types);
    }
}

void TfCodTalon::writeMedicalCare(SaveAttempt& attempt, const DocumentKey& key, const QString& reportingYear)
{
    attempt.writingSections({});
    // Given and recommended care share subtype Care, so one delete clears both before the two
    // passes.
    data().ExecTableStatement(StatementKind::Delete, Disease, {}, {}, {}, SectionCondition(key, Care));
    qint64 id = data().NextIdentifier(Disease);
    // The first pass writes section IX, the second X.
    for (const bool given : {true, false}) {
        attempt.writingSection(given ? QStringLiteral("IX") : QStringLiteral("X"));
        for (const QVariantList& row : data().workRows(workTable(given ? work::Diags10 : work::Diags11))) {
            // Rows hold the number, code, organisation type and level, care type, for given care the duration.
            if (row.value(2).isNull() || row.value(4).isNull())
                throw Error(QStringLiteral("Не указаны организация или медицинская помощь."));
            // Each care row becomes a diagnosis row and a treatment row that share the same
            // identifier.
            data().ExecTableStatement(
                StatementKind::Insert, Disease,
                QStringList{QStringLiteral("Идентификатор")} + KeyColumns
                    + QStringList{QStringLiteral("Подтип обследования"), QStringLiteral("Код заболевания"),
                                  QStringLiteral("Дата выявления Год")},
                QStringList{QString::number(id)} + keyValues(key)
                    + QStringList{QString::number(Care), cellText(row.value(1)), reportingYear},
                repeated(QStringLiteral("n"), 7) + QStringList{QStringLiteral("c"), QStringLiteral("n")});
            // Recommended care stores no duration and "0" for treatment given; given care stores
            // its duration and "1".
            data().ExecTableStatement(
                StatementKind::Insert, Treatment,
                {QStringLiteral("Идентификатор заболевания"), QStringLiteral("Идентификатор типа учреждения"),
                 QStringLiteral("Идентификатор уровня учреждения"), QStringLiteral("Идентификатор типа лечения"),
                 QStringLiteral("Длительность"), QStringLiteral("Проведение лечения")},
                {QString::number(id), cellText(row.value(2)), cellText(row.value(3)), cellText(row.value(4)),
                 given ? cellText(row.value(5)) : QString(), given ? QStringLiteral("1") : QStringLiteral("0")},
                repeated(QStringLiteral("n"), 6));
            ++id;
        }
    }
}

void TfCodTalon::writeCard(SaveAttempt& attempt)
{
    ProgramState& state = data().state();
    const auto v = [this](const char* name) { return field(QString::fromLatin1(name))->value(); };
    const auto gridChanged = [this](const char* name) {
        return grid(QString::fromLatin1(name))->workModel()->differsFromBackup();
    };
    // Requires a current person; the key and the person update both use this identifier.
    const qint64 person = *state.CurrentPerson.personId;
    const ExaminationDate& loaded = loadedDate();
    // A coupon is new when LoadCard found no record or the card was started empty.
    const bool isNew = !state.MedicalRecordId;

    attempt.writingSection(QStringLiteral("0"));
    const DateParts edited(text(QStringLiteral("meExamDate")));
    const QString dateField = QStringLiteral("Дата оформления");
    // A blank or non-numeric part of the filling date throws here, before anything is written.
    const DocumentKey key{person, wholeNumber(edited.year, dateField), wholeNumber(edited.month, dateField),
                          wholeNumber(edited.day, dateField), CouponType};
    const int reportingYear = wholeNumber(v("meRepYear"), QStringLiteral("Отчётный год"));
    // For a new coupon the loaded year is zero, so any entered year counts as changed.
    const bool yearChanged = reportingYear != loadedReportingYear();
    // A new coupon never counts as moved; only a stored one whose filling date was edited does.
    const bool keyChanged = !isNew && (loaded.year != key.year || loaded.month != key.month || loaded.day != key.day);
    const Condition loadedDocument = DocumentKeyCondition({person, loaded.year, loaded.month, loaded.day, CouponType});
    if (keyChanged)
        // The old document's detail rows go with its "Обследование" row; the
        // coupon record stays and is rewritten below, so its inspections stay bound.
        data().ExecTableStatement(StatementKind::Delete, Document, {}, {}, {}, loadedDocument);
    // Past the deletion every row of the document lives under the edited key.

    attempt.writingSections({QStringLiteral("0"), QStringLiteral("II"), QStringLiteral("III")});
    // The record identifier is the loaded one when there is one; for a new coupon the attempt
    // supplies it.
    const qint64 record = attempt.identifier(state.MedicalRecordId, CouponRecord);
    writeRecord(record);

    attempt.writingSections({QStringLiteral("0"), QStringLiteral("XI")});
    // A new or moved coupon finds no row under the loaded key and inserts one,
    // which the database refuses on a date another coupon of the person holds.
    data().UpdateOrInsert(Document,
                          KeyColumns + QStringList{QStringLiteral("Идентификатор МО"), QStringLiteral("ФИО заполнившего")},
                          keyValues(key) + QStringList{QString::number(record), v("meRespons")},
                          repeated(QStringLiteral("n"), 6) << QStringLiteral("c"), loadedDocument);

    // The registration update belongs to both the header block and section I.
    attempt.writingSections({QStringLiteral("0"), QStringLiteral("I")});
    writeIdentification();
    attempt.writingSection(QStringLiteral("I"));
    // Personal data is written back only when one of the six fields differs from the snapshot.
    if (changedSinceSnapshot({QStringLiteral("meSurname"), QStringLiteral("meMaidenName"), QStringLiteral("meFirstName"),
                              QStringLiteral("mePatronymic"), QStringLiteral("meSex"), QStringLiteral("meBirthDate")}))
        data().ExecTableStatement(StatementKind::Update, Person,
                                  {QStringLiteral("Фамилия"), QStringLiteral("Прежняя фамилия"), QStringLiteral("Имя"),
                                   QStringLiteral("Отчество"), QStringLiteral("Пол"), QStringLiteral("Дата рождения")},
                                  {v("meSurname"), v("meMaidenName"), v("meFirstName"), v("mePatronymic"), v("meSex"),
                                   v("meBirthDate")},
                                  repeated(QStringLiteral("c"), 4) << QStringLiteral("n") << QStringLiteral("d"),
                                  byIdentifier(person));

    attempt.writingSection(QStringLiteral("II"));
    writeAddress(key);

    attempt.writingSection(QStringLiteral("III"));
    // The death cause row is kept while its code is filled; the death date alone does not keep it.
    writeSingleDiagnosis(key, DeathCause, !isBlankText(v("meDeathReas")), v("meDeathReas"), text(QStringLiteral("meDeathDate")));

    attempt.writingSection(QStringLiteral("IV"));
    // Inspections hang on the record, which survives a move, so they are rewritten only when the
    // date moved or the grid changed.
    if (keyChanged || gridChanged("dbgInspec"))
        writeInspections(record);

    attempt.writingSections({QStringLiteral("V"), QStringLiteral("VIII")});
    writePhysicalState(key, reportingYear, yearChanged);

    // The year text stored in diagnosis and care rows; 0 gives an empty value.
    const QString yearValue = reportingYear ? QString::number(reportingYear) : QString();
    attempt.writingSection(QStringLiteral("VI"));
    // Grid sections are rewritten when moved or when the year changed, since each row carries the
    // key and the reporting year.
    if (keyChanged || yearChanged || gridChanged("dbgDiags7"))
        writeDiagnosisGrid(key, YearFirst, YearLast, work::Diags7, yearValue);
    attempt.writingSection(QStringLiteral("VII"));
    if (keyChanged || yearChanged || gridChanged("dbgDiags8"))
        writeDiagnosisGrid(key, RemovedFirst, RemovedLast, work::Diags8, yearValue);

    attempt.writingSection(QStringLiteral("VIII"));
    const QString disabilityYear = v("meDisabYear").trimmed();
    // The row is kept while the year or the code is filled; the year is padded to four characters
    // after "  .  .", so "2019" becomes "  .  .2019" and DateParts keeps only the year.
    writeSingleDiagnosis(key, Disability, !disabilityYear.isEmpty() || !isBlankText(v("meDisabDiag")),
                         v("meDisabDiag"), QStringLiteral("  .  .") + disabilityYear.rightJustified(4, QLatin1Char(' ')));
    writeSingleDiagnosis(key, Council, !isBlankText(v("meCouncDiag")), v("meCouncDiag"),
                         text(QStringLiteral("meCouncDate")));

    // Both care grids are rewritten together, since writeMedicalCare deletes and reinserts all
    // care rows.
    if (keyChanged || yearChanged || gridChanged("dbgDiags10") || gridChanged("dbgDiags11"))
        writeMedicalCare(attempt, key, yearValue);

    PersonSummary summary;
    summary.surname = v("meSurname").trimmed();
    summary.name = v("meFirstName").trimmed();
    summary.patronymic = v("mePatronymic").trimmed();
    // The birth date must parse as "dd.MM.yyyy"; this check and the two numbers below come after
    // every table write, and a failure throws.
    summary.birthDate = QDate::fromString(v("meBirthDate"), QStringLiteral("dd.MM.yyyy"));
    if (!summary.birthDate.isValid())
        throw Error(QStringLiteral("«%1» не является датой.").arg(v("meBirthDate").trimmed()));
    summary.okpo = wholeNumber(v("meOrgCode"), QStringLiteral("Код организации по ОКПО"));
    summary.registrationNumber = wholeNumber(v("meRegCard"), QStringLiteral("Регистрационный номер"));
    summary.minCategory = state.CurrentPerson.minCategory;
    summary.maxCategory = state.CurrentPerson.maxCategory;
    // The summary is stored only when every step above succeeded.
    m_summary = summary;
}

} // namespace tolma::entry
