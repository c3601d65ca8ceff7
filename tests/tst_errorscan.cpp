/*
 * Tests WarningScanner, which fills the warning table with rows of person, error number and count.
 * Each test builds a registry for one backend, imports the ICD, ICD-O and error-catalogue
 * dictionaries, adds FixturePersons that are clean as built, and applies faults to them.
 * findsEachFault gives each person one fault, scans everything once and compares each person's
 * findings with that fault's expected map. Further tests cover rescanning only listed persons,
 * cancelling through a Progress that refuses to go on, and the CheckErrors entry of the ErrorScan
 * library, which is called with a connection string built from the same connection parameters.
 */
#include "TestDatabases.h"

#include "Dictionaries.h"
#include "WarningScanner.h"
#include "core/Error.h"
#include "core/TextCodecs.h"
#include "db/Database.h"
#include "loader/HostApi.h"
#include "loader/LibraryLoader.h"

#include <QDate>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <vector>

using namespace tolma;

namespace {

// Puts the centre code above 10^16 and the organisation above 10^11, so every fixture id is this
// base plus a small offset: person n is base+n, its form records base+1000+n, and its diagnoses
// base+100000+10n+k.
constexpr qint64 OrganisationBase = qint64(test::FixtureCentre) * 10'000'000'000'000'000LL
    + qint64(test::FixtureOrganisation) * 100'000'000'000LL;

/// Warnings of one person: error number → "Число ошибок".
using Findings = QMap<int, int>;

/// Lets examination dates be stored that no calendar has, as registries
/// filled before the date constraints and copies loaded from them hold.
void allowImpossibleDates(db::Database& db)
{
    if (db.engine() == db::Engine::Sqlite)
        db.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    else
        db.exec(QStringLiteral("ALTER TABLE \"Осмотр\" DROP CONSTRAINT IF EXISTS \"Дата осмотра: неверная дата\""));
}

/// A registered woman with a clean registration card (1 March 2001) and a
/// clean coupon for 2011 (filled 1 February 2012) with one examination and
/// one diagnosis. Every identifier lies above 2^53.
class FixturePerson {
public:
    // Builds the person, the registration and categorisation records with a form-type-1 document,
    // then the medical examination with its form-type-2 coupon document, one examination row and
    // diagnosis 1 with only a detection year.
    FixturePerson(db::Database& db, int number) : id(OrganisationBase + number), m_db(db), m_number(number)
    {
        exec("INSERT INTO \"Человек\" (\"Идентификатор\", \"Фамилия\", \"Имя\", \"Отчество\", \"Пол\", \"Дата рождения\") "
             "VALUES (:person, 'Ёлкина-Щукина', 'Алёна', 'Фёдоровна', 2, :birth)",
             {{QStringLiteral("birth"), QDate(1960, 5, 17)}});
        // These positional inserts rely on the tables' column order.
        exec("INSERT INTO \"Учёт\" VALUES (:record, 1, 12345678, NULL, :number)");
        exec("INSERT INTO \"Категоризация\" VALUES (:record, 3, 'АЁ', :number, NULL)");
        addDocument(2001, 3, 1, 1, "Идентификатор учёта");
        exec("INSERT INTO \"Медицинское обследование\" (\"Идентификатор\", \"Отчётный год\", \"Изменение места жительства\", "
             "\"Проведение обследования\") VALUES (:record, 2011, 1, 2)");
        addDocument(2012, 2, 1, 2, "Идентификатор МО");
        exec("INSERT INTO \"Осмотр\" VALUES (:record, 1, 2011, 6, 15)");
        addDiagnosis(1, Coupon, 2, "I10", {2011, 0, 0});
    }

    const qint64 id;

    // A document key: examination date and form type, matching the columns a diagnosis uses to
    // name its document.
    struct Key {
        int year, month, day, form;
    };
    struct Found {
        int year, month, day;  ///< 0: not known
    };

    /// Runs the statement with :person, :record (this person's form records)
    /// and :number bound besides the given values.
    void exec(const char* sql, db::Binds binds = {}) const
    {
        // The three fixture values are added to every call, then each one the text does not name
        // is dropped, e.g. the registration insert keeps :record and :number and loses :person.
        binds.insert(QStringLiteral("person"), id);
        binds.insert(QStringLiteral("record"), record());
        binds.insert(QStringLiteral("number"), m_number);
        const QString text = QString::fromUtf8(sql);
        for (auto it = binds.begin(); it != binds.end();) {
            if (!text.contains(QLatin1Char(':') + it.key()))
                it = binds.erase(it);
            else
                ++it;
        }
        m_db.exec(text, binds);
    }

    /// A diagnosis of the person; its number tells the person's diagnoses apart.
    qint64 addDiagnosis(int number, const Key& key, int section, const char* code, const Found& found) const
    {
        // Example: person 3, diagnosis 2 gives base+100032; numbers stay below 10 so that
        // diagnoses of different persons do not collide.
        const qint64 diagnosis = OrganisationBase + 100'000 + qint64(m_number) * 10 + number;
        // A zero part is stored as NULL, so {2011, 0, 0} gives a year with no month or day.
        const auto part = [](int value) { return value ? QVariant(value) : QVariant(); };
        m_db.exec(QStringLiteral("INSERT INTO \"Заболевание\" (\"Идентификатор\", \"Идентификатор человека\", "
                                 "\"Дата обследования Год\", \"Дата обследования Месяц\", \"Дата обследования День\", "
                                 "\"Тип обследования\", \"Подтип обследования\", \"Код заболевания\", \"Дата выявления Год\", "
                                 "\"Дата выявления Месяц\", \"Дата выявления День\") "
                                 "VALUES (:id, :person, :y, :m, :d, :form, :section, :code, :fy, :fm, :fd)"),
                  {{QStringLiteral("id"), diagnosis}, {QStringLiteral("person"), id}, {QStringLiteral("y"), key.year},
                   {QStringLiteral("m"), key.month}, {QStringLiteral("d"), key.day}, {QStringLiteral("form"), key.form},
                   {QStringLiteral("section"), section}, {QStringLiteral("code"), QString::fromUtf8(code)},
                   {QStringLiteral("fy"), part(found.year)}, {QStringLiteral("fm"), part(found.month)},
                   {QStringLiteral("fd"), part(found.day)}});
        return diagnosis;
    }

    /// An oncology card of 10 May 2012: a tumour found on 20 April 2012,
    /// confirmed morphologically, with the morphology code (none when null).
    void addOncologyCard(const char* site, const char* morphology) const
    {
        exec("INSERT INTO \"Онкологическое обследование\" VALUES (:record, 0)");
        addDocument(2012, 5, 10, 4, "Идентификатор ОО");
        // The tumour is diagnosis 2 in section 1 of the form-type-4 document, detected 20 April
        // 2012.
        const qint64 tumour = addDiagnosis(2, {2012, 5, 10, 4}, 1, site, {2012, 4, 20});
        m_db.exec(QStringLiteral("INSERT INTO \"Клиника опухоли\" (\"Идентификатор заболевания\", \"Стадия заболевания\", "
                                 "\"Диагноз подтверждён морфологически\", \"Диагноз подтверждён только клинически\", "
                                 "\"Код морфологического типа опухоли\") VALUES (:tumour, 2, 1, 0, :morphology)"),
                  {{QStringLiteral("tumour"), tumour},
                   {QStringLiteral("morphology"), morphology ? QVariant(QString::fromUtf8(morphology)) : QVariant()}});
    }

    /// A death-cause card of 1 March 2013 for a death on 20 January 2013,
    /// with the underlying cause (section VIII.3) unless told otherwise.
    void addDeathCard(bool withUnderlyingCause = true) const
    {
        exec("INSERT INTO \"Исследование причин смерти\" (\"Идентификатор\", \"Использовалась запись акта о смерти ЗАГС\", "
             "\"Регистрационный номер КПС\", \"Идентификатор места смерти\", \"Идентификатор рода смерти\") "
             "VALUES (:record, 1, 12345678, 1, 1)");
        // Form type 5 dated 1 March 2013; diagnosis 3 (section 5) is always added, diagnosis 4
        // (section 7) only when asked.
        addDocument(2013, 3, 1, 5, "Идентификатор ПС");
        addDiagnosis(3, DeathCard, 5, "I21.9", {2013, 1, 20});
        if (withUnderlyingCause)
            addDiagnosis(4, DeathCard, 7, "I25.1", {2013, 1, 20});
    }

    db::Database& database() const { return m_db; }

    // These keys match the documents the constructor and addDeathCard create, so diagnoses added
    // with them attach to existing documents.
    static constexpr Key Coupon{2012, 2, 1, 2};
    static constexpr Key DeathCard{2013, 3, 1, 5};

private:
    // One id shared by all of this person's form records; addDocument links each document to it
    // through the named column.
    qint64 record() const { return OrganisationBase + 1000 + m_number; }

    void addDocument(int year, int month, int day, int form, const char* recordColumn) const
    {
        // recordColumn names the document column that holds the record id; it is quoted because
        // the names contain spaces.
        m_db.exec(QStringLiteral("INSERT INTO \"Обследование\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                                 "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", %1, "
                                 "\"ФИО заполнившего\") VALUES (:person, :y, :m, :d, :form, :record, 'Щукина Ё. Ф.')")
                      .arg(db::quoted(QString::fromUtf8(recordColumn))),
                  {{QStringLiteral("person"), id}, {QStringLiteral("y"), year}, {QStringLiteral("m"), month},
                   {QStringLiteral("d"), day}, {QStringLiteral("form"), form}, {QStringLiteral("record"), record()}});
    }

    // A reference, so a FixturePerson must not outlive the database it was built on.
    db::Database& m_db;
    int m_number;
};

/// One kind of fault put into a clean person, and the warnings it must raise.
struct Fault {
    const char* name;
    std::function<void(const FixturePerson&)> put;
    Findings expected;
};

const QList<Fault>& faults()
{
    // Built once. The position in the list is the person's number minus one, as findsEachFault
    // numbers persons in list order; the first two rows show that clean persons, with or without
    // oncology and death cards, raise nothing.
    static const QList<Fault> list{
        {"чистое лицо", [](const FixturePerson&) {}, {}},
        {"чистые формы СОЗ и СПС",
         [](const FixturePerson& p) {
             p.addOncologyCard("C73", "8260/3");
             p.addDeathCard();
         },
         {}},
        {"код вне справочника МКБ-10",
         [](const FixturePerson& p) { p.exec("UPDATE \"Заболевание\" SET \"Код заболевания\" = 'U99.9' WHERE \"Идентификатор человека\" = :person"); },
         {{196, 1}}},
        {"два кода вне справочника в одной форме",
         [](const FixturePerson& p) {
             p.exec("UPDATE \"Заболевание\" SET \"Код заболевания\" = 'U99.9' WHERE \"Идентификатор человека\" = :person");
             // A second bad code on the same coupon gives one warning row with a count of 2, not
             // two rows.
             p.addDiagnosis(2, FixturePerson::Coupon, 3, "Ё99.1", {2011, 0, 0});
         },
         {{196, 2}}},
        {"код исключён к отчётному году",
         [](const FixturePerson& p) { p.exec("UPDATE \"Заболевание\" SET \"Код заболевания\" = 'C83.2' WHERE \"Идентификатор человека\" = :person"); },
         {{515, 1}}},
        {"код не используется самостоятельно",
         [](const FixturePerson& p) { p.exec("UPDATE \"Заболевание\" SET \"Код заболевания\" = 'C50' WHERE \"Идентификатор человека\" = :person"); },
         {{2038, 1}}},
        {"мужской диагноз у женщины",
         [](const FixturePerson& p) { p.exec("UPDATE \"Заболевание\" SET \"Код заболевания\" = 'N40' WHERE \"Идентификатор человека\" = :person"); },
         {{2046, 1}}},
        {"женский диагноз у мужчины",
         [](const FixturePerson& p) {
             p.exec("UPDATE \"Человек\" SET \"Пол\" = 1 WHERE \"Идентификатор\" = :person");
             p.exec("UPDATE \"Заболевание\" SET \"Код заболевания\" = 'N73' WHERE \"Идентификатор человека\" = :person");
         },
         {{2046, 1}}},
        {"рождение после регистрации",
         [](const FixturePerson& p) {
             p.exec("UPDATE \"Человек\" SET \"Дата рождения\" = :birth WHERE \"Идентификатор\" = :person",
                    {{QStringLiteral("birth"), QDate(2002, 1, 1)}});
         },
         {{1004, 1}}},
        {"заболевание выявлено до рождения",
         [](const FixturePerson& p) { p.exec("UPDATE \"Заболевание\" SET \"Дата выявления Год\" = 1950 WHERE \"Идентификатор человека\" = :person"); },
         {{2053, 1}}},
        {"31 февраля",
         [](const FixturePerson& p) {
             allowImpossibleDates(p.database());
             p.exec("UPDATE \"Осмотр\" SET \"Дата осмотра Месяц\" = 2, \"Дата осмотра День\" = 31 WHERE \"Идентификатор МО\" = :record");
         },
         {{2054, 1}}},
        {"29 февраля невисокосного года",
         [](const FixturePerson& p) {
             allowImpossibleDates(p.database());
             p.exec("UPDATE \"Осмотр\" SET \"Дата осмотра Месяц\" = 2, \"Дата осмотра День\" = 29 WHERE \"Идентификатор МО\" = :record");
         },
         {{2054, 1}}},
        {"нет формы СЗЛ",
         [](const FixturePerson& p) { p.exec("DELETE FROM \"Обследование\" WHERE \"Идентификатор человека\" = :person AND \"Тип обследования\" = 1"); },
         {{2055, 1}}},
        {"категория без удостоверения",
         [](const FixturePerson& p) { p.exec("UPDATE \"Категоризация\" SET \"Серия удостоверения\" = NULL WHERE \"Идентификатор учёта\" = :record"); },
         {{1025, 1}}},
        {"повторный регистрационный номер, первое лицо",
         [](const FixturePerson& p) { p.exec("UPDATE \"Учёт\" SET \"Регистрационный номер\" = 4242 WHERE \"Идентификатор\" = :record"); },
         {{1050, 1}}},
        {"повторный регистрационный номер, второе лицо",
         [](const FixturePerson& p) { p.exec("UPDATE \"Учёт\" SET \"Регистрационный номер\" = 4242 WHERE \"Идентификатор\" = :record"); },
         {{1050, 1}}},
        {"неправдоподобная доза",
         [](const FixturePerson& p) {
             p.exec("INSERT INTO \"Доза\" (\"Идентификатор человека\", \"Дата обследования Год\", \"Дата обследования Месяц\", "
                    "\"Дата обследования День\", \"Тип обследования\", \"Подтип обследования\", \"Значение дозы\", "
                    "\"Идентификатор кода единицы измерения\") VALUES (:person, 2001, 3, 1, 1, 2, 5000, 1)");
         },
         {{1055, 1}}},
        {"диагноз после смерти",
         [](const FixturePerson& p) {
             p.addDeathCard();
             // Detected in June 2013 with no day, after the death on 20 January 2013.
             p.addDiagnosis(5, FixturePerson::DeathCard, 4, "I10", {2013, 6, 0});
         },
         {{5015, 1}}},
        {"заболевание выявлено после смерти",
         [](const FixturePerson& p) {
             p.addDeathCard();
             // Moves the coupon diagnosis's detection year past the death, while the death-card
             // diagnoses keep theirs.
             p.exec("UPDATE \"Заболевание\" SET \"Дата выявления Год\" = 2014 WHERE \"Идентификатор человека\" = :person "
                    "AND \"Тип обследования\" = 2");
         },
         {{2056, 1}}},
        {"нет первоначальной причины смерти", [](const FixturePerson& p) { p.addDeathCard(false); }, {{5013, 1}}},
        {"нет кода морфологии", [](const FixturePerson& p) { p.addOncologyCard("C73", nullptr); }, {{4010, 1}}},
        {"карцинома в лимфоидной ткани", [](const FixturePerson& p) { p.addOncologyCard("C91.1", "8070/3"); }, {{4036, 1}}},
        {"лейкоз в солидной опухоли", [](const FixturePerson& p) { p.addOncologyCard("C73", "9823/3"); }, {{4013, 1}}},
        {"шифр состояния и клиническая группа вне справочника",
         [](const FixturePerson& p) {
             // The state row names codes outside the dictionaries, so this person raises two
             // distinct warnings.
             p.addOncologyCard("C73", "8070/3");
             p.exec("INSERT INTO \"Физ состояние\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                    "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                    "\"Идентификатор шифра состояния\", \"Клиническая группа\") VALUES (:person, 2012, 5, 10, 4, 8, 5)");
         },
         {{4025, 1}, {4026, 1}}},
    };
    return list;
}

// When params is given, freshRegistry fills it, so a test can open a second connection to the same
// registry.
std::unique_ptr<db::Database> checkedRegistry(const QString& backend, db::ConnectionParams* params = nullptr)
{
    auto db = test::freshRegistry(backend, params);
    NoProgress quiet;
    for (const char* table : {"Код МКБ", "Код МКБ-О", "Ошибка"}) {
        const QString name = QString::fromUtf8(table);
        // Dictionaries are read from TOLMA_BIN_DIR/dictionaries/<table>.csv.
        schema::importDictionary(*db, name, qEnvironmentVariable("TOLMA_BIN_DIR") + QStringLiteral("/dictionaries/") + name
                                                + QStringLiteral(".csv"), quiet);
    }
    return db;
}

// Returns an empty map when the person has no warnings.
Findings findingsOf(db::Database& db, qint64 person)
{
    Findings findings;
    QSqlQuery rows = db.query(QStringLiteral("SELECT \"Идентификатор ошибки\", \"Число ошибок\" FROM \"Предупреждение\" "
                                             "WHERE \"Идентификатор человека\" = :person"),
                              {{QStringLiteral("person"), person}});
    while (rows.next())
        findings.insert(rows.value(0).toInt(), rows.value(1).toInt());
    return findings;
}

qint64 warningCount(db::Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Предупреждение\"")).toLongLong();
}

// Example: {{196, 2}, {2038, 1}} prints as {196×2, 2038×1}, and an empty map as {}.
QString describe(const Findings& findings)
{
    QStringList parts;
    for (auto it = findings.cbegin(); it != findings.cend(); ++it)
        parts << QStringLiteral("%1×%2").arg(it.key()).arg(it.value());
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

/// Asks to stop before the given step.
class StopAt final : public Progress {
public:
    explicit StopAt(qint64 step) : m_step(step) {}
    void begin(const QString&, qint64) override {}
    // Allows updates while done is below the step, e.g. StopAt(3) lets 0, 1 and 2 through and
    // refuses at 3.
    bool update(qint64 done) override { return done < m_step; }

private:
    qint64 m_step;
};

// For SQLite the source is the file's folder and the catalogue its base name, e.g.
// /tmp/r/reg.sqlite gives Data Source=/tmp/r;Initial Catalog=reg.
QString connectionStringOf(const db::ConnectionParams& params)
{
    if (params.engine == db::Engine::Sqlite) {
        const QFileInfo file(params.sqliteFile);
        return QStringLiteral("Data Source=%1;Initial Catalog=%2").arg(file.absolutePath(), file.completeBaseName());
    }
    return QStringLiteral("Data Source=postgresql://%1:%2;Initial Catalog=%3;User ID=%4;Password=\"%5\"")
        .arg(params.host)
        .arg(params.port)
        .arg(params.database, params.user, params.password);
}

} // namespace

class TestErrorScan : public QObject {
    Q_OBJECT

private slots:
    void findsEachFault_data() { test::addBackendData(); }
    void findsEachFault()
    {
        QFETCH(QString, backend);
        auto db = checkedRegistry(backend);
        std::vector<FixturePerson> persons;
        // Sized once; each fault is applied to its person right after that person is built.
        persons.reserve(faults().size());
        for (const Fault& fault : faults()) {
            persons.emplace_back(*db, int(persons.size()) + 1);
            fault.put(persons.back());
        }
        NoProgress quiet;
        // A single scan over all persons, so each person's result also shows that other persons'
        // faults did not spill into it.
        errorscan::WarningScanner(*db).scanAll(quiet);
        // Index i pairs person i+1 with fault i, since the persons were built in list order.
        for (size_t index = 0; index < persons.size(); ++index) {
            const Findings found = findingsOf(*db, persons.at(index).id);
            const Findings& expected = faults().at(qsizetype(index)).expected;
            QVERIFY2(found == expected, qPrintable(QStringLiteral("%1: %2 вместо %3")
                                                       .arg(QString::fromUtf8(faults().at(qsizetype(index)).name), describe(found),
                                                            describe(expected))));
        }
        // Every warning names a check of the catalogue for its own form type.
        QCOMPARE(db->scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM \"Предупреждение\" w WHERE NOT EXISTS (SELECT 1 FROM \"Ошибка\" e "
                     "WHERE e.\"Идентификатор\" = w.\"Идентификатор ошибки\" "
                     "AND e.\"Идентификатор типа обследования\" = w.\"Идентификатор типа обследования\")"))
                     .toInt(),
                 0);
    }

    void rescanTouchesOnlyListedPersons_data() { test::addBackendData(); }
    void rescanTouchesOnlyListedPersons()
    {
        QFETCH(QString, backend);
        auto db = checkedRegistry(backend);
        const FixturePerson fixed(*db, 1);
        const FixturePerson unlisted(*db, 2);
        const qint64 gone = OrganisationBase + 99;
        fixed.exec("UPDATE \"Заболевание\" SET \"Код заболевания\" = 'U99.9' WHERE \"Идентификатор человека\" = :person");
        errorscan::WarningScanner scanner(*db);
        // A bad code on a person listed twice yields one warning, not two.
        QCOMPARE(scanner.scanPersons({fixed.id, fixed.id}), qint64(1));
        // A warning left from a person since deleted, and one the unlisted person holds.
        for (qint64 person : {gone, unlisted.id}) {
            db->exec(QStringLiteral("INSERT INTO \"Предупреждение\" VALUES (:person, 2012, 2, 1, 2, 196, 1)"),
                     {{QStringLiteral("person"), person}});
        }

        fixed.exec("UPDATE \"Заболевание\" SET \"Код заболевания\" = 'I10' WHERE \"Идентификатор человека\" = :person");
        unlisted.exec("UPDATE \"Заболевание\" SET \"Код заболевания\" = 'C50' WHERE \"Идентификатор человека\" = :person");
        // The fixed person now has no fault and the gone id has no data, so this scan writes
        // nothing.
        QCOMPARE(scanner.scanPersons({fixed.id, gone}), qint64(0));

        QCOMPARE(findingsOf(*db, fixed.id), Findings());
        // Listed ids lose their old warnings even when no person stands behind them.
        QCOMPARE(findingsOf(*db, gone), Findings());
        // The unlisted person keeps the planted warning, although its code changed, showing it was
        // not rescanned.
        QCOMPARE(findingsOf(*db, unlisted.id), (Findings{{196, 1}}));
    }

    void cancelLeavesWarningsAsTheyWere_data() { test::addBackendData(); }
    void cancelLeavesWarningsAsTheyWere()
    {
        QFETCH(QString, backend);
        auto db = checkedRegistry(backend);
        const FixturePerson person(*db, 1);
        person.exec("UPDATE \"Заболевание\" SET \"Код заболевания\" = 'C50' WHERE \"Идентификатор человека\" = :person");
        errorscan::WarningScanner scanner(*db);
        NoProgress quiet;
        // The first full scan leaves one warning for C50.
        QCOMPARE(scanner.scanAll(quiet), qint64(1));

        person.exec("UPDATE \"Заболевание\" SET \"Код заболевания\" = 'U99.9' WHERE \"Идентификатор человека\" = :person");
        // The new code would give a different warning, but the scan is cancelled before it can
        // finish.
        StopAt stop(3);
        QVERIFY_THROWS_EXCEPTION(Cancelled, scanner.scanAll(stop));
        // The earlier warning is still there, none was added, and the scanner's work table is
        // gone.
        QCOMPARE(findingsOf(*db, person.id), (Findings{{2038, 1}}));
        QCOMPARE(warningCount(*db), qint64(1));
        QVERIFY(!db->tableExists(QStringLiteral("checked_person")));
    }

    // The library opens its own connection beside the caller's, which must stay usable.
    void libraryChecksListedPersons_data() { test::addBackendData(); }
    void libraryChecksListedPersons()
    {
        QFETCH(QString, backend);
        db::ConnectionParams params;
        auto db = checkedRegistry(backend, &params);
        const FixturePerson person(*db, 1);
        const FixturePerson other(*db, 2);
        // Both persons get the same fault, so a warning for only one shows that only listed ids
        // are checked.
        for (const FixturePerson* faulty : {&person, &other})
            faulty->exec("UPDATE \"Заболевание\" SET \"Код заболевания\" = 'C50' WHERE \"Идентификатор человека\" = :person");

        LoadedLibrary library = LoadedLibrary::load(qEnvironmentVariable("TOLMA_BIN_DIR") + QStringLiteral("/ErrorScan.so"));
        const auto checkErrors = reinterpret_cast<CheckErrorsProc>(library.resolve("CheckErrors"));
        // The library takes its arguments in Windows-1251.
        const QByteArray connection = toWindows1251(connectionStringOf(params));
        // The id line ends in CRLF and the second entry is not a number; only the person in the
        // first entry must be checked.
        const QByteArray lines = QByteArray::number(person.id) + "\r\n";
        const QByteArray notNumber = toWindows1251(QStringLiteral("не число"));
        const char* const ids[] = {lines.constData(), notNumber.constData()};
        // The count 2 covers both entries of ids.
        checkErrors(connection.constData(), ids, 2);

        QCOMPARE(findingsOf(*db, person.id), (Findings{{2038, 1}}));
        // The other person keeps no warning although its data has the fault.
        QCOMPARE(findingsOf(*db, other.id), Findings());
        // A target that cannot be opened is reported, not thrown across the boundary.
        checkErrors("Data Source=postgresql://;Initial Catalog=", ids, 1);
    }
};

QTEST_GUILESS_MAIN(TestErrorScan)
#include "tst_errorscan.moc"
