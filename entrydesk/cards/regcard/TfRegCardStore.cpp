/*
 * Loads a registration card's fields and grids from the database and writes them back. LoadCard
 * reads the person's own examination document (type 1), then the registration, identity document,
 * addresses, doses and diseases. It fills each parent through loadParent from type 0 documents,
 * then stores the shown date as the loaded date. writeCard uses that loaded date and the ids kept
 * in ProgramState to decide which rows to update, insert or delete, section by section through a
 * SaveAttempt, calls writeParent for each parent and finally builds the person summary. On an
 * existing card LoadCard must run before writeCard, which compares the edited date with the loaded
 * one.
 */
#include "data/RegistrationCardReads.h"
#include "TfRegCard.h"

#include "cards/CardGrid.h"
#include "cards/GridRows.h"
#include "cards/MaskedEdit.h"
#include "cards/SaveAttempt.h"
#include "cards/WorkTableModel.h"

#include "core/Error.h"
#include "data/TdmData.h"

#include <algorithm>

namespace tolma::entry {

namespace {

using regcard::dateText;

// Person and Registration rows are addressed by their own identifier; Document, Identity,
// Residence, DoseTable and Disease rows are addressed by the examination key built from
// KeyColumns.
const QString Person = QStringLiteral("Человек");
const QString Registration = QStringLiteral("Учёт");
const QString Document = QStringLiteral("Обследование");
const QString Identity = QStringLiteral("Удостоверение личности");
const QString Residence = QStringLiteral("Место жительства");
const QString DoseTable = QStringLiteral("Доза");
const QString Disease = QStringLiteral("Заболевание");

// Examination key columns in the same order as the fields of DocumentKey and as keyValues in
// writeCard: person, year, month, day and examination type (1 for the card's person, 0 for a
// parent).
const QStringList KeyColumns{QStringLiteral("Идентификатор человека"), QStringLiteral("Дата обследования Год"),
                             QStringLiteral("Дата обследования Месяц"), QStringLiteral("Дата обследования День"),
                             QStringLiteral("Тип обследования")};

// The identifier is bound as the named parameter :id rather than spliced into the condition text.
Condition byIdentifier(qint64 id) { return {QStringLiteral("\"Идентификатор\" = :id"), {{QStringLiteral("id"), id}}}; }

// Zero becomes null so an unset date part shows blank; for example LoadCard(1990, 0, 0, …) passes
// a null month and day to dateText.
QVariant orNull(int value) { return value ? QVariant(value) : QVariant(); }

// An absent value gives an empty string, which leaves the field blank.
QString number(const std::optional<int>& value) { return value ? QString::number(*value) : QString(); }
QString number(const std::optional<qint64>& value) { return value ? QString::number(*value) : QString(); }

/// The day, month and year parts of a "dd.mm.yyyy" text.
struct DateParts {
    QString year, month, day;
    // Splits by fixed positions, not by the dots: "05.03.1987" gives day "05", month "03" and year
    // "1987". A short or empty text yields empty parts, which toInt later turns into 0.
    explicit DateParts(const QString& text)
        : year(text.mid(6).trimmed()), month(text.mid(3, 2).trimmed()), day(text.mid(0, 2).trimmed())
    {
    }
};

// A list of count equal type codes, e.g. repeated("n", 5) for the five numeric Registration
// columns.
QStringList repeated(const QString& type, int count) { return QStringList(count, type); }

} // namespace

// Fills the card from the person's examination on year/month/day. Each block is read on its own,
// so a record that is not found leaves its fields untouched rather than cleared.
void TfRegCard::LoadCard(int year, int month, int day, qint64 person)
{
    ProgramState& state = data().state();
    // Set first: writeCard treats a card with no personId as new.
    state.CurrentPerson.personId = person;
    setText(QStringLiteral("meExamDate"), dateText(orNull(year), orNull(month), orNull(day)));
    // Type 1 marks the card's own person; loadParent reads parents with type 0 on the same date.
    const DocumentKey key{person, year, month, day, 1};

    // Reset before the lookup so a person without a document record loads with no registration id
    // instead of keeping the previous card's.
    state.CurrentPerson.registrationId.reset();
    if (const auto record = data().ReadDocumentRecord(key)) {
        state.CurrentPerson.registrationId = record->recordId;
        setText(QStringLiteral("meRespons"), record->fillerName);
    }
    QList<QVariantList> categories;
    if (state.CurrentPerson.registrationId) {
        if (const auto reg = data().ReadRegistration(*state.CurrentPerson.registrationId)) {
            setText(QStringLiteral("meFirstTime"), number(reg->takenFirst));
            setText(QStringLiteral("meOrgCode1"), number(reg->okpo));
            setText(QStringLiteral("meOrgExtCode"), number(reg->additionalCode));
            setText(QStringLiteral("meRegCard1"), number(reg->registrationNumber));
        }
        categories = regcard::readCategories(data(), *state.CurrentPerson.registrationId);
    }
    // The category work table is replaced even with an empty list, so rows of the previously
    // loaded card do not remain.
    data().replaceWorkRows(workTable(work::Categor), categories);

    // Parent ids come only from the person row; they are cleared first so loadParent skips a
    // parent this person lacks.
    state.MotherId.reset();
    state.FatherId.reset();
    if (const auto p = data().ReadPerson(person)) {
        setText(QStringLiteral("meSurname1"), p->surname);
        setText(QStringLiteral("meMaidenName1"), p->previousSurname);
        setText(QStringLiteral("meFirstName1"), p->name);
        setText(QStringLiteral("mePatronymic1"), p->patronymic);
        setText(QStringLiteral("meSex1"), number(p->sex));
        if (p->birthDate.isValid())
            setText(QStringLiteral("meBirthDate1"), p->birthDate.toString(QStringLiteral("dd.MM.yyyy")));
        setText(QStringLiteral("meInsurNumber"), p->insuranceNumber);
        state.MotherId = p->motherId;
        state.FatherId = p->fatherId;
    }
    if (const auto document = regcard::readIdentityDocument(data(), key)) {
        setText(QStringLiteral("meDocType1"), document->type);
        setText(QStringLiteral("meDocSer1"), document->series);
        setText(QStringLiteral("meDocNum1"), document->number);
        setText(QStringLiteral("meIssueOrg"), document->issuer);
        setText(QStringLiteral("meIssueDate"), document->issueDate);
    }
    // The suffix selects the parent's field set, and the registration id found lands in state for
    // writeParent to reuse.
    loadParent(state.MotherId, year, month, day, QStringLiteral("11"), state.MotherRegistrationId);
    loadParent(state.FatherId, year, month, day, QStringLiteral("12"), state.FatherRegistrationId);

    // Address subtype 1 fills the fields ending in 3 and subtype 2 those ending in 8; the second
    // set has no OKTMO, street or house.
    if (const auto address = data().ReadAddress(key, 1)) {
        setText(QStringLiteral("meZIP3"), number(address->postcode));
        setText(QStringLiteral("meOblast3"), address->region);
        setText(QStringLiteral("meArea3"), address->district);
        setText(QStringLiteral("meRural3"), address->ruralCouncil);
        setText(QStringLiteral("mePlace3"), address->settlement);
        setText(QStringLiteral("meTERSON3"), number(address->tersonCode));
        setText(QStringLiteral("meOKTMO"), number(address->oktmoCode));
        setText(QStringLiteral("meStreet"), address->street);
        setText(QStringLiteral("meHouse"), address->house);
    }
    // Dose subtype 3 goes to the misc-category grid and subtype 1 to the dose grid; subtype 2 is
    // the single total read below.
    data().replaceWorkRows(workTable(work::DoseMiscCat), regcard::readDoseRows(data(), key, 3));
    data().replaceWorkRows(workTable(work::Dose), regcard::readDoseRows(data(), key, 1));
    // The total comes as four texts in the order start, finish, dose, unit.
    if (const auto total = regcard::readTotalDose(data(), key)) {
        setText(QStringLiteral("meDateStart7"), total->at(0));
        setText(QStringLiteral("meDateFinish7"), total->at(1));
        setText(QStringLiteral("meDose7"), total->at(2));
        setText(QStringLiteral("meDoseUnit7"), total->at(3));
    }
    if (const auto address = data().ReadAddress(key, 2)) {
        setText(QStringLiteral("meZIP8"), number(address->postcode));
        setText(QStringLiteral("meOblast8"), address->region);
        setText(QStringLiteral("meArea8"), address->district);
        setText(QStringLiteral("meRural8"), address->ruralCouncil);
        setText(QStringLiteral("mePlace8"), address->settlement);
        setText(QStringLiteral("meTERSON8"), number(address->tersonCode));
    }
    data().replaceWorkRows(workTable(work::Dis), regcard::readDiseases(data(), key));
    // Grid models are reloaded only after all work tables have been replaced, so each view shows
    // the new rows.
    for (const QString& name : {QStringLiteral("dbgCategor"), QStringLiteral("dbgDoseMiscCat"),
                                QStringLiteral("dbgDoseLiq"), QStringLiteral("dbgChronDis")})
        grid(name)->workModel()->reload();

    // The loaded date is parsed back from the shown text rather than taken from the arguments, so
    // it matches what writeCard will parse; a blank part reads as 0.
    const DateParts shown(text(QStringLiteral("meExamDate")));
    setLoadedDate({shown.year.toInt(), shown.month.toInt(), shown.day.toInt()});
    BuildCaption();
}

// Fills one parent's fields from the Person row, the parent's type 0 document record, its
// registration and identity document. The record id goes into registration so writeParent can
// update the same Registration row.
void TfRegCard::loadParent(const std::optional<qint64>& parent, int year, int month, int day, const QString& suffix,
                           std::optional<qint64>& registration)
{
    // Cleared first so a parent without a document record leaves no stale id; with no parent the
    // fields are left as they are.
    registration.reset();
    if (!parent)
        return;
    // Builds a field name from a stem, e.g. f("meSurname") with suffix "11" gives "meSurname11".
    const auto f = [&](const char* stem) { return QString::fromLatin1(stem) + suffix; };
    if (const auto p = data().ReadPerson(*parent)) {
        setText(f("meSurname"), p->surname);
        // The maiden-name field is looked up first because a parent's section may not have one.
        if (field(f("meMaidenName")))
            setText(f("meMaidenName"), p->previousSurname);
        setText(f("meFirstname"), p->name);
        setText(f("mePatronymic"), p->patronymic);
        if (p->birthDate.isValid())
            setText(f("meBirthDate"), p->birthDate.toString(QStringLiteral("dd.MM.yyyy")));
    }
    // A parent's document uses examination type 0 and the child's examination date.
    const DocumentKey key{*parent, year, month, day, 0};
    if (const auto record = data().ReadDocumentRecord(key)) {
        registration = record->recordId;
        // The record's id may be absent, so the registration is read only when one was found.
        if (registration)
            if (const auto reg = data().ReadRegistration(*registration)) {
                setText(f("meOrgCode"), number(reg->okpo));
                setText(f("meRegCard"), number(reg->registrationNumber));
            }
    }
    if (const auto document = regcard::readIdentityDocument(data(), key)) {
        setText(f("meDocType"), document->type);
        setText(f("meDocSer"), document->series);
        setText(f("meDocNum"), document->number);
    }
}

// Writes or removes one parent. An emptied section deletes the parent's stored rows; a filled one
// updates or inserts the Person, Registration, Document and Identity rows. id and registration are
// the ProgramState slots set by loadParent, passed by reference to attempt.identifier.
void TfRegCard::writeParent(SaveAttempt& attempt, const ParentSection& section, bool filled,
                            std::optional<qint64>& id, std::optional<qint64>& registration, qint64 child,
                            const QString& year, const QString& month, const QString& day)
{
    // Marks the parent's section on the attempt before any of its statements run.
    attempt.writingSection(section.label);
    const QString& suffix = section.suffix;
    // f returns the current value of the field named by stem plus suffix.
    const auto f = [&](const char* stem) { return field(QString::fromLatin1(stem) + suffix)->value(); };
    const ExaminationDate& loaded = loadedDate();
    // With an empty section nothing is written; rows are deleted only when the parent already had
    // an id.
    if (!filled) {
        if (id) {
            // Her documents go first: they refer to the person and the record.
            const Condition ofPerson{QStringLiteral("\"Идентификатор человека\" = :person"),
                                     {{QStringLiteral("person"), *id}}};
            data().ExecTableStatement(StatementKind::Delete, Identity, {}, {}, {}, ofPerson);
            data().ExecTableStatement(StatementKind::Delete, Document, {}, {}, {}, ofPerson);
            data().ExecTableStatement(StatementKind::Delete, Person, {}, {}, {}, byIdentifier(*id));
            if (registration)
                data().ExecTableStatement(StatementKind::Delete, Registration, {}, {}, {}, byIdentifier(*registration));
        }
        return;
    }
    // The id comes from attempt.identifier given the stored id and the Person table, and is used
    // both as the row key and in the document key.
    const qint64 parent = attempt.identifier(id, Person);
    QStringList columns{QStringLiteral("Идентификатор"), QStringLiteral("Фамилия")};
    QStringList values{QString::number(parent), f("meSurname")};
    // The maiden-name column is added only when this section has the field; the type list below
    // adapts to the column count.
    if (field(QStringLiteral("meMaidenName") + suffix)) {
        columns << QStringLiteral("Прежняя фамилия");
        values << f("meMaidenName");
    }
    columns << QStringLiteral("Имя") << QStringLiteral("Отчество") << QStringLiteral("Пол")
            << QStringLiteral("Дата рождения") << QStringLiteral("СНИЛС") << QStringLiteral("Идентификатор ребёнка");
    // SNILS is written empty, the sex comes from the section, and the last column links the parent
    // to the card's person.
    values << f("meFirstname") << f("mePatronymic") << section.sex << f("meBirthDate") << QString() << QString::number(child);
    // Types must align with columns: without maiden name there are 8 columns, so columns.size() -
    // 6 = 2 text codes (name, patronymic); with it 9 columns and 3 codes. Then n sex, d birth
    // date, s SNILS, n child id.
    QStringList types{QStringLiteral("n"), QStringLiteral("c")};
    types << repeated(QStringLiteral("c"), columns.size() - 6) << QStringLiteral("n") << QStringLiteral("d")
          << QStringLiteral("s") << QStringLiteral("n");
    data().UpdateOrInsert(Person, columns, values, types, byIdentifier(parent));

    // Only OKPO and registration number come from the parent fields; taken-first and the
    // additional code are written empty.
    const qint64 record = attempt.identifier(registration, Registration);
    data().UpdateOrInsert(Registration,
                          {QStringLiteral("Идентификатор"), QStringLiteral("Взят впервые"), QStringLiteral("Код ОКПО"),
                           QStringLiteral("Дополнительный код ОКПО"), QStringLiteral("Регистрационный номер")},
                          {QString::number(record), QString(), f("meOrgCode"), QString(), f("meRegCard")},
                          repeated(QStringLiteral("n"), 5), byIdentifier(record));

    // The document is matched by the date it was loaded with but written with the edited date, so
    // a changed examination date moves the existing row.
    const DocumentKey loadedKey{parent, loaded.year, loaded.month, loaded.day, 0};
    data().UpdateOrInsert(Document, KeyColumns + QStringList{QStringLiteral("Идентификатор учёта")},
                          {QString::number(parent), year, month, day, QStringLiteral("0"), QString::number(record)},
                          repeated(QStringLiteral("n"), 6), DocumentKeyCondition(loadedKey));

    const DocumentKey editedKey{parent, year.toInt(), month.toInt(), day.toInt(), 0};
    // With type, series and number all blank the identity row under the loaded date is deleted;
    // otherwise it is written under the edited key.
    if (f("meDocType").trimmed().isEmpty() && f("meDocSer").trimmed().isEmpty() && f("meDocNum").trimmed().isEmpty()) {
        data().ExecTableStatement(StatementKind::Delete, Identity, {}, {}, {}, DocumentKeyCondition(loadedKey));
    } else {
        data().UpdateOrInsert(Identity,
                              KeyColumns + QStringList{QStringLiteral("Идентификатор типа удостоверения"),
                                                       QStringLiteral("Серия"), QStringLiteral("Номер")},
                              {QString::number(parent), year, month, day, QStringLiteral("0"), f("meDocType"),
                               f("meDocSer"), f("meDocNum")},
                              {QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("n"),
                               QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("c"), QStringLiteral("n")},
                              DocumentKeyCondition(editedKey));
    }
}

// Saves the whole card inside one SaveAttempt, marking each section before its statements. It ends
// by building m_summary, which is replaced only if the birth date, OKPO and registration number
// parse.
void TfRegCard::writeCard(SaveAttempt& attempt)
{
    ProgramState& state = data().state();
    const auto v = [this](const char* name) { return field(QString::fromLatin1(name))->value(); };
    // Entries are taken once, by value, and drive the filled checks, categories and dose rows
    // below.
    const regcard::RegCardEntries current = entries();
    const DateParts edited(text(QStringLiteral("meExamDate")));
    const ExaminationDate& loaded = loadedDate();
    // A card is new when LoadCard set no person id.
    const bool isNew = !state.CurrentPerson.personId;
    // Compares the loaded date with the edited text as numbers: loaded 1987-03-05 and edited
    // "06.03.1987" gives keyChanged. A new card is never counted as changed.
    const bool keyChanged =
        !isNew && (loaded.year != edited.year.toInt() || loaded.month != edited.month.toInt()
                   || loaded.day != edited.day.toInt());

    attempt.writingSections({});
    // When the date changed, the person's type 1 document under the old date is deleted before the
    // rest is written under the new one.
    if (keyChanged)
        data().ExecTableStatement(StatementKind::Delete, Document, {}, {}, {},
                                  DocumentKeyCondition({*state.CurrentPerson.personId, loaded.year, loaded.month,
                                                        loaded.day, 1}));

    attempt.writingSections({QStringLiteral("I"), QStringLiteral("III")});
    const qint64 person = attempt.identifier(state.CurrentPerson.personId, Person);
    // Types: n for the id, c for the four name fields, n sex, d birth date, s SNILS.
    data().UpdateOrInsert(Person,
                          {QStringLiteral("Идентификатор"), QStringLiteral("Фамилия"), QStringLiteral("Прежняя фамилия"),
                           QStringLiteral("Имя"), QStringLiteral("Отчество"), QStringLiteral("Пол"),
                           QStringLiteral("Дата рождения"), QStringLiteral("СНИЛС")},
                          {QString::number(person), v("meSurname1"), v("meMaidenName1"), v("meFirstName1"),
                           v("mePatronymic1"), v("meSex1"), v("meBirthDate1"), v("meInsurNumber")},
                          {QStringLiteral("n"), QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("c"),
                           QStringLiteral("c"), QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("s")},
                          byIdentifier(person));

    attempt.writingSection(QStringLiteral("0"));
    // The card's own registration takes all four values from the section 0 fields.
    const qint64 record = attempt.identifier(state.CurrentPerson.registrationId, Registration);
    data().UpdateOrInsert(Registration,
                          {QStringLiteral("Идентификатор"), QStringLiteral("Взят впервые"), QStringLiteral("Код ОКПО"),
                           QStringLiteral("Дополнительный код ОКПО"), QStringLiteral("Регистрационный номер")},
                          {QString::number(record), v("meFirstTime"), v("meOrgCode1"), v("meOrgExtCode"),
                           v("meRegCard1")},
                          repeated(QStringLiteral("n"), 5), byIdentifier(record));

    attempt.writingSections({QStringLiteral("0"), QStringLiteral("XIII")});
    // An existing card matches its document by the loaded date, so an unchanged date updates the
    // row; a new card has no loaded date and matches by the edited one.
    const DocumentKey loadedKey =
        isNew ? DocumentKey{person, edited.year.toInt(), edited.month.toInt(), edited.day.toInt(), 1}
              : DocumentKey{person, loaded.year, loaded.month, loaded.day, 1};
    data().UpdateOrInsert(Document, KeyColumns + QStringList{QStringLiteral("Идентификатор учёта"), QStringLiteral("ФИО заполнившего")},
                          {QString::number(person), edited.year, edited.month, edited.day, QStringLiteral("1"),
                           QString::number(record), v("meRespons")},
                          repeated(QStringLiteral("n"), 6) << QStringLiteral("c"), DocumentKeyCondition(loadedKey));

    // Parents after the person's document: their rows refer to the person as child.
    writeParent(attempt, {QStringLiteral("11"), QStringLiteral("XI"), QStringLiteral("2")},
                regcard::motherFilled(current), state.MotherId, state.MotherRegistrationId, person, edited.year,
                edited.month, edited.day);
    // The father goes through the same path as the mother, with his own filled check, section data
    // and state slots.
    writeParent(attempt, {QStringLiteral("12"), QStringLiteral("XII"), QStringLiteral("1")},
                regcard::fatherFilled(current), state.FatherId, state.FatherRegistrationId, person, edited.year,
                edited.month, edited.day);

    // From here on rows are keyed by the edited date and type 1; keyValues is the same key as
    // texts in KeyColumns order.
    const DocumentKey key{person, edited.year.toInt(), edited.month.toInt(), edited.day.toInt(), 1};
    const QStringList keyValues{QString::number(person), edited.year, edited.month, edited.day, QStringLiteral("1")};

    attempt.writingSection(QStringLiteral("II"));
    const DateParts issued(v("meIssueDate"));
    // The identity row is deleted only when all five of its fields are empty.
    if (!current.filled(QStringLiteral("meDocType1")) && !current.filled(QStringLiteral("meDocSer1"))
        && !current.filled(QStringLiteral("meDocNum1")) && !current.filled(QStringLiteral("meIssueOrg"))
        && !current.filled(QStringLiteral("meIssueDate"))) {
        data().ExecTableStatement(StatementKind::Delete, Identity, {}, {}, {}, DocumentKeyCondition(key));
    } else {
        // The issue date is split into year, month and day columns. Twelve types: five key n and n
        // type id, then c series, n number, n n n issue date, c issuer.
        data().UpdateOrInsert(Identity,
                              KeyColumns + QStringList{QStringLiteral("Идентификатор типа удостоверения"),
                                                       QStringLiteral("Серия"), QStringLiteral("Номер"),
                                                       QStringLiteral("Дата выдачи Год"), QStringLiteral("Дата выдачи Месяц"),
                                                       QStringLiteral("Дата выдачи День"), QStringLiteral("Выдавший орган")},
                              keyValues + QStringList{v("meDocType1"), v("meDocSer1"), v("meDocNum1"), issued.year,
                                                      issued.month, issued.day, v("meIssueOrg")},
                              repeated(QStringLiteral("n"), 6) + QStringList{QStringLiteral("c"), QStringLiteral("n"),
                                                                            QStringLiteral("n"), QStringLiteral("n"),
                                                                            QStringLiteral("n"), QStringLiteral("c")},
                              DocumentKeyCondition(key));
    }

    // Fifteen columns shared by both address sections: the key, subtype and nine address columns.
    const QStringList addressColumns =
        KeyColumns + QStringList{QStringLiteral("Подтип обследования"), QStringLiteral("Почтовый индекс"),
                                 QStringLiteral("Субъект РФ или СССР"), QStringLiteral("Район"), QStringLiteral("Сельсовет"),
                                 QStringLiteral("Населённый пункт"), QStringLiteral("Код ТЕРСОН пункта"),
                                 QStringLiteral("Код ОКТМО пункта"), QStringLiteral("Улица"),
                                 QStringLiteral("Дом корпус квартира")};
    // Fifteen codes for fifteen columns: seven n (key, subtype, postcode), four c (region to
    // settlement), n n for TERSON and OKTMO, c c for street and house.
    const QStringList addressTypes = repeated(QStringLiteral("n"), 7) + repeated(QStringLiteral("c"), 4)
                                     + QStringList{QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("c"),
                                                   QStringLiteral("c")};
    attempt.writingSection(QStringLiteral("IV"));
    // The subtype 1 address is written even when blank; only the subtype 2 address below has a
    // delete branch.
    data().UpdateOrInsert(Residence, addressColumns,
                          keyValues + QStringList{QStringLiteral("1"), v("meZIP3"), v("meOblast3"), v("meArea3"),
                                                  v("meRural3"), v("mePlace3"), v("meTERSON3"), v("meOKTMO"),
                                                  v("meStreet"), v("meHouse")},
                          addressTypes, SectionCondition(key, 1));
    attempt.writingSection(QStringLiteral("IX"));
    const QStringList section9{v("meZIP8"), v("meOblast8"), v("meArea8"), v("meRural8"), v("mePlace8"), v("meTERSON8")};
    // All six blank deletes the subtype 2 row; otherwise the three columns this section lacks are
    // padded with empty texts to keep fifteen values.
    if (std::all_of(section9.cbegin(), section9.cend(), regcard::isBlankText))
        data().ExecTableStatement(StatementKind::Delete, Residence, {}, {}, {}, SectionCondition(key, 2));
    else
        data().UpdateOrInsert(Residence, addressColumns,
                              keyValues + QStringList{QStringLiteral("2")} + section9
                                  + QStringList{QString(), QString(), QString()},
                              addressTypes, SectionCondition(key, 2));

    attempt.writingSection(QStringLiteral("V"));
    // Categories are keyed by the registration record, not the date, so only a grid edit triggers
    // a rewrite: all rows of the record are deleted and the current rows inserted.
    if (grid(QStringLiteral("dbgCategor"))->workModel()->differsFromBackup()) {
        data().ExecTableStatement(StatementKind::Delete, QStringLiteral("Категоризация"), {}, {}, {},
                                  {QStringLiteral("\"Идентификатор учёта\" = :record"),
                                   {{QStringLiteral("record"), record}}});
        // number is 1-based and passed to writesDictionaryRow; rows it rejects are not inserted.
        for (int number = 1; number <= current.categor.size(); ++number) {
            const QVariantList& row = current.categor[number - 1];
            if (!writesDictionaryRow(row, number, QStringLiteral("Категория"), QStringLiteral("Категория учёта")))
                continue;
            // Columns 0, 2, 3 and 4 of a grid row map to category, series, number and generation;
            // column 1 is not written.
            data().ExecTableStatement(StatementKind::Insert, QStringLiteral("Категоризация"),
                                      {QStringLiteral("Идентификатор учёта"), QStringLiteral("Идентификатор категории"),
                                       QStringLiteral("Серия удостоверения"), QStringLiteral("Номер удостоверения"),
                                       QStringLiteral("Идентификатор поколения")},
                                      {QString::number(record), row.value(0).toString(), row.value(2).toString(),
                                       row.value(3).toString(), row.value(4).toString()},
                                      {QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("c"),
                                       QStringLiteral("n"), QStringLiteral("n")});
        }
    }

    // Thirteen columns: the five key columns, subtype, start and end date parts, and the dose
    // value.
    const QStringList doseColumns =
        KeyColumns
        + QStringList{QStringLiteral("Подтип обследования"), QStringLiteral("Дата начала временного интервала Год"),
                      QStringLiteral("Дата начала временного интервала Месяц"),
                      QStringLiteral("Дата начала временного интервала День"),
                      QStringLiteral("Дата окончания временного интервала Год"),
                      QStringLiteral("Дата окончания временного интервала Месяц"),
                      QStringLiteral("Дата окончания временного интервала День"), QStringLiteral("Значение дозы")};
    // Builds the thirteen values matching doseColumns, splitting both dates with DateParts.
    const auto doseValues = [&](int subtype, const QVariant& start, const QVariant& finish, const QVariant& dose) {
        const DateParts from(start.toString()), to(finish.toString());
        return keyValues + QStringList{QString::number(subtype), from.year, from.month, from.day, to.year, to.month,
                                       to.day, dose.toString()};
    };
    // Rewrites one dose subtype by deleting its rows under the key and inserting the grid rows.
    // Skipped when neither the date nor the grid changed, since these rows carry the date in their
    // key columns.
    const auto rewriteDoses = [&](const QString& gridName, int subtype, const QList<QVariantList>& rows) {
        if (!keyChanged && !grid(gridName)->workModel()->differsFromBackup())
            return;
        data().ExecTableStatement(StatementKind::Delete, DoseTable, {}, {}, {}, SectionCondition(key, subtype));
        for (const QVariantList& row : rows) {
            // "#DoseMiscCat": category first; "#Dose": method after the unit.
            const bool misc = subtype == 3;
            // Row layouts differ: subtype 3 reads start, finish, dose and unit from columns 2 to 5
            // and category from 1; subtype 1 reads them from 1 to 4 and the method from 5. Both
            // take the organisation from column 6.
            const int at = misc ? 2 : 1;
            data().ExecTableStatement(
                StatementKind::Insert, DoseTable,
                doseColumns + QStringList{QStringLiteral("Единица измерения текстом"),
                                          QStringLiteral("Оценившая организация"),
                                          misc ? QStringLiteral("Идентификатор категории")
                                               : QStringLiteral("Идентификатор типа метода оценки")},
                doseValues(subtype, row.value(at), row.value(at + 1), row.value(at + 2))
                    + QStringList{row.value(at + 3).toString(), row.value(6).toString(),
                                  misc ? row.value(1).toString() : row.value(5).toString()},
                repeated(QStringLiteral("n"), 13) + QStringList{QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("n")});
        }
    };
    attempt.writingSection(QStringLiteral("VI"));
    rewriteDoses(QStringLiteral("dbgDoseMiscCat"), 3, current.doseMiscCat);
    attempt.writingSection(QStringLiteral("VII"));
    rewriteDoses(QStringLiteral("dbgDoseLiq"), 1, current.dose);

    attempt.writingSection(QStringLiteral("VIII"));
    // The total dose (subtype 2) is one row, deleted when its four fields are empty; its unit is a
    // code column, so all fourteen types are n.
    if (!current.filled(QStringLiteral("meDateStart7")) && !current.filled(QStringLiteral("meDateFinish7"))
        && !current.filled(QStringLiteral("meDose7")) && !current.filled(QStringLiteral("meDoseUnit7"))) {
        data().ExecTableStatement(StatementKind::Delete, DoseTable, {}, {}, {}, SectionCondition(key, 2));
    } else {
        data().UpdateOrInsert(DoseTable, doseColumns + QStringList{QStringLiteral("Идентификатор кода единицы измерения")},
                              doseValues(2, v("meDateStart7"), v("meDateFinish7"), v("meDose7"))
                                  + QStringList{v("meDoseUnit7")},
                              repeated(QStringLiteral("n"), 14), SectionCondition(key, 2));
    }

    attempt.writingSection(QStringLiteral("X"));
    // Diseases are rewritten on a date change or a grid edit, taking the rows from the work table
    // rather than from entries.
    if (keyChanged || grid(QStringLiteral("dbgChronDis"))->workModel()->differsFromBackup()) {
        data().ExecTableStatement(StatementKind::Delete, Disease, {}, {}, {}, SectionCondition(key, 1));
        const QList<QVariantList> diseases = data().workRows(workTable(work::Dis));
        // Ids start at NextIdentifier and grow by one per row, e.g. 40, 41, 42 for three rows;
        // with no rows no identifier is requested.
        qint64 id = diseases.isEmpty() ? 0 : data().NextIdentifier(Disease);
        for (const QVariantList& row : diseases)
            data().ExecTableStatement(StatementKind::Insert, Disease,
                                      QStringList{QStringLiteral("Идентификатор")} + KeyColumns
                                          + QStringList{QStringLiteral("Подтип обследования"),
                                                        QStringLiteral("Код заболевания")},
                                      QStringList{QString::number(id++)} + keyValues
                                          + QStringList{QStringLiteral("1"), row.value(1).toString()},
                                      repeated(QStringLiteral("n"), 7) << QStringLiteral("c"));
    }

    // The summary is built after all statements; the checks below throw Error and leave m_summary
    // as it was.
    attempt.writingSections({});
    PersonSummary summary;
    summary.surname = v("meSurname1").trimmed();
    summary.name = v("meFirstName1").trimmed();
    summary.patronymic = v("mePatronymic1").trimmed();
    // The birth date must parse in the dd.MM.yyyy form shown by the field; a blank or partial date
    // throws.
    summary.birthDate = QDate::fromString(v("meBirthDate1"), QStringLiteral("dd.MM.yyyy"));
    if (!summary.birthDate.isValid())
        throw Error(QStringLiteral("«%1» не является датой.").arg(v("meBirthDate1").trimmed()));
    bool okpoOk = false, numberOk = false;
    summary.okpo = v("meOrgCode1").trimmed().toInt(&okpoOk);
    summary.registrationNumber = v("meRegCard1").trimmed().toInt(&numberOk);
    // The message names the field that failed, checking OKPO first: if OKPO "12a" does not parse,
    // "12a" is reported even when the number is also bad.
    if (!okpoOk || !numberOk)
        throw Error(QStringLiteral("«%1» не является целым числом.")
                        .arg((okpoOk ? v("meRegCard1") : v("meOrgCode1")).trimmed()));
    // Rows with a null category are skipped; the others widen the range, e.g. categories 3, 1, 5
    // give min 1 and max 5.
    for (const QVariantList& row : current.categor) {
        if (row.value(0).isNull())
            continue;
        const int category = row.value(0).toInt();
        summary.minCategory = summary.minCategory ? std::min(*summary.minCategory, category) : category;
        summary.maxCategory = summary.maxCategory ? std::max(*summary.maxCategory, category) : category;
    }
    m_summary = summary;
}

} // namespace tolma::entry
