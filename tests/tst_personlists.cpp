// The person lists on both engines: the basic criteria as bound values, the
// registration status rules in their order, and what each list kind keeps.
#include "cardfixture/CardTestSupport.h"
#include "cardfixture/RegistryRows.h"

#include "lists/core/BasePersonList.h"
#include "lists/core/ListTable.h"
#include "lists/core/PersonListKinds.h"

#include "core/Error.h"
#include "db/StatementObserver.h"

#include <QSqlQuery>
#include <QtTest>

using namespace tolma;
using namespace tolma::entry::lists;
using test::ownId;

namespace {

// Passed as the current year to every build, so statuses and ages are reckoned against 2012;
// criteriaNarrowTheList derives a birth on 31.12.1997 from it (2012 − 15), which puts that person
// in the teenage group.
constexpr int ThisYear = 2012;
const QDate Registered{1999, 2, 1};

/// Registered persons, each with a registration card at OKPO 12345678 and an
/// address in Брянская обл., and what makes their status.
struct Registry {
    // Declared before rows, which is built from database.data in its own initializer; members
    // start in declaration order, so moving rows above this field would hand it a database not yet
    // opened.
    test::CardDatabase database;
    test::RegistryRows rows{*database.data};
    // Counter behind next() and behind the day of coupons and forms; it starts at 5000, so
    // generated identifiers are ownId(5001) onward and stay apart from the persons' ownId(1001)
    // and ownId(1002).
    qint64 sequence = 5000;
    // Filled by person() and read by generation(); QMap::value gives 0 for a person never added
    // through person(), so generation() needs person() to come first.
    QMap<qint64, qint64> records;  ///< registration record of each person

    explicit Registry(const QString& backend) : database(backend) {}

    // Pre-increments before wrapping, so a sequence of 5000 yields ownId(5001) and no identifier
    // is handed out twice within one Registry.
    qint64 next() { return ownId(++sequence); }

    // Writes the person, a type-1 document dated Registered under a fresh record, that record's
    // registration and a residence, then returns @p id unchanged so a call can stand where the
    // identifier is needed.
    qint64 person(qint64 id, const QString& surname = QStringLiteral("Ёлкина"))
    {
        rows.person(id, surname);
        const qint64 record = next();
        rows.document(id, 1, Registered, record);
        // OKPO 12345678 is the code the criteria tests look for; the third value is the identifier
        // modulo 100000, so each person gets their own registration number.
        rows.registration(record, 12345678, int(id % 100000));
        records.insert(id, record);
        rows.residence(id, Registered, QStringLiteral("Брянская обл."), QStringLiteral("Новозыбков"));
        return id;
    }
    /// A coupon of @p year whose deregistration reason is @p reason (0 none).
    QDate coupon(qint64 person, int year, int reason)
    {
        // The day is taken from sequence before next() advances it, so it stays within 1 to 27 and
        // is valid in June; e.g. sequence 5003 gives 5003 % 27 = 8, hence 9 June.
        const QDate date(year, 6, 1 + int(sequence % 27));
        const qint64 record = next();
        rows.document(person, 2, date, record);
        // The document row carries no year or reason, so they are set afterwards on the exam row
        // of the same record; a reason of 0 binds a typed integer NULL rather than 0.
        rows.exec(QStringLiteral("UPDATE \"Медицинское обследование\" SET \"Отчётный год\" = :year, "
                                 "\"Идентификатор причины снятия с учёта\" = :reason WHERE \"Идентификатор\" = :record"),
                  {{QStringLiteral("year"), year},
                   {QStringLiteral("reason"), reason ? QVariant(reason) : QVariant(QMetaType(QMetaType::Int))},
                   {QStringLiteral("record"), record}});
        // The coupon's date is returned so that disease() can key a diagnosis to this very exam by
        // year, month and day.
        return date;
    }
    // A diagnosis is tied to its exam by person, exam date, type and subtype, so @p exam has to
    // match a document written earlier; absent detection or withdrawal years bind integer NULLs.
    void disease(qint64 person, QDate exam, int type, int subtype, std::optional<int> detected,
                 const QString& code = QStringLiteral("C50.1"), std::optional<int> withdrawn = {})
    {
        rows.exec(QStringLiteral("INSERT INTO \"Заболевание\" (\"Идентификатор\", \"Идентификатор человека\", "
                                 "\"Дата обследования Год\", \"Дата обследования Месяц\", \"Дата обследования День\", "
                                 "\"Тип обследования\", \"Подтип обследования\", \"Код заболевания\", \"Дата выявления Год\", "
                                 "\"Год снятия\") VALUES (:id, :person, :year, :month, :day, :type, :subtype, :code, :detected, "
                                 ":withdrawn)"),
                  {{QStringLiteral("id"), next()},
                   {QStringLiteral("code"), code},
                   {QStringLiteral("withdrawn"), withdrawn ? QVariant(*withdrawn) : QVariant(QMetaType(QMetaType::Int))},
                   {QStringLiteral("person"), person},
                   {QStringLiteral("year"), exam.year()},
                   {QStringLiteral("month"), exam.month()},
                   {QStringLiteral("day"), exam.day()},
                   {QStringLiteral("type"), type},
                   {QStringLiteral("subtype"), subtype},
                   {QStringLiteral("detected"), detected ? QVariant(*detected) : QVariant(QMetaType(QMetaType::Int))}});
    }
    /// A form of @p type (4 oncology, 5 death cause) dated in @p year.
    QDate form(qint64 person, int type, int year)
    {
        // As with coupons, the day comes from sequence before next() runs inside the document
        // call, so it lands between 1 and 27 March.
        const QDate date(year, 3, 1 + int(sequence % 27));
        rows.document(person, type, date, next());
        return date;
    }
    /// An oncology form's state row of @p year with state code @p state.
    void state(qint64 person, int year, int state)
    {
        // The :year placeholder fills both the exam year and the reporting year, so the state row
        // reports the form's own year.
        const QDate date = form(person, 4, year);
        rows.exec(QStringLiteral("INSERT INTO \"Физ состояние\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                                 "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                                 "\"Отчётный год\", \"Идентификатор шифра состояния\") VALUES (:person, :year, :month, :day, "
                                 "4, :year, :state)"),
                  {{QStringLiteral("person"), person},
                   {QStringLiteral("year"), date.year()},
                   {QStringLiteral("month"), date.month()},
                   {QStringLiteral("day"), date.day()},
                   {QStringLiteral("state"), state}});
    }

    /// An oncology form of @p year whose diagnosis's state row has disability group @p group.
    void disabledOncology(qint64 person, int year, std::optional<int> group)
    {
        // Same state row as state(), but carrying a disability group instead of a state code; an
        // absent group binds an integer NULL.
        const QDate date = form(person, 4, year);
        rows.exec(QStringLiteral("INSERT INTO \"Физ состояние\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                                 "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                                 "\"Отчётный год\", \"Идентификатор группы инвалидности\") VALUES (:person, :year, :month, "
                                 ":day, 4, :year, :group)"),
                  {{QStringLiteral("person"), person},
                   {QStringLiteral("year"), date.year()},
                   {QStringLiteral("month"), date.month()},
                   {QStringLiteral("day"), date.day()},
                   {QStringLiteral("group"), group ? QVariant(*group) : QVariant(QMetaType(QMetaType::Int))}});
        // A type-4 subtype-1 diagnosis on the form's date, detected in @p year; its code C18.2 is
        // what the disability cases of kind 8 expect to read back.
        disease(person, date, 4, 1, year, QStringLiteral("C18.2"));
    }

    /// A dose row of section @p subtype (3 VI, 1 VII, 2 VIII) of the registration card.
    void dose(qint64 person, int subtype, int category)
    {
        // Every dose lands on the registration card (type 1) at Registered with a fixed value of
        // 12.5 and the unit 'мЗв', which is what the section VII case expects in its unit column.
        rows.exec(QStringLiteral("INSERT INTO \"Доза\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                                 "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                                 "\"Подтип обследования\", \"Значение дозы\", \"Единица измерения текстом\", "
                                 "\"Идентификатор категории\") VALUES (:person, :year, :month, :day, 1, :subtype, 12.5, 'мЗв', "
                                 ":category)"),
                  {{QStringLiteral("person"), person},
                   {QStringLiteral("year"), Registered.year()},
                   {QStringLiteral("month"), Registered.month()},
                   {QStringLiteral("day"), Registered.day()},
                   {QStringLiteral("subtype"), subtype},
                   {QStringLiteral("category"), category}});
    }
    /// Section IX of the registration card: the address on 26.04.1986.
    void disasterAddress(qint64 person)
    {
        // Subtype 2 of the card, dated Registered, with a fixed region and settlement; this is
        // apart from the current residence that person() writes.
        rows.exec(QStringLiteral("INSERT INTO \"Место жительства\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                                 "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                                 "\"Подтип обследования\", \"Субъект РФ или СССР\", \"Населённый пункт\") "
                                 "VALUES (:person, :year, :month, :day, 1, 2, 'Киевская обл.', 'Припять')"),
                  {{QStringLiteral("person"), person},
                   {QStringLiteral("year"), Registered.year()},
                   {QStringLiteral("month"), Registered.month()},
                   {QStringLiteral("day"), Registered.day()}});
    }
    // Categorises the person's first registration record, the one person() stored in records, not
    // any record added later.
    void generation(qint64 person, int category, int generation)
    {
        rows.exec(QStringLiteral("INSERT INTO \"Категоризация\" (\"Идентификатор учёта\", \"Идентификатор категории\", "
                                 "\"Идентификатор поколения\") VALUES (:record, :category, :generation)"),
                  {{QStringLiteral("record"), records.value(person)},
                   {QStringLiteral("category"), category},
                   {QStringLiteral("generation"), generation}});
    }
    /// A parent of @p child: sex 2 the mother, 1 the father.
    void parent(qint64 child, int sex, const QString& surname)
    {
        // A fresh identifier from next() keeps the parent apart from the fixture's own persons;
        // the child is passed as the third argument of rows.person.
        const qint64 id = next();
        rows.person(id, surname, child);
        // rows.person takes no sex, so it is set afterwards; subListKinds tells mothers from
        // fathers by this value.
        rows.exec(QStringLiteral("UPDATE \"Человек\" SET \"Пол\" = :sex WHERE \"Идентификатор\" = :id"),
                  {{QStringLiteral("sex"), sex}, {QStringLiteral("id"), id}});
    }
    /// A cause of death (death-cause form, subtype 5) detected in @p year.
    void deathCause(qint64 person, int year, const QString& code)
    {
        // A death-cause form (type 5) and its subtype-5 diagnosis share one date, with detection
        // in the form's own year.
        disease(person, form(person, 5, year), 5, 5, year, code);
    }

    // Kinds that read the base list need build() first; failedSubListRollsBack shows that kind 4
    // throws Error without a base list and that an unknown kind throws too.
    ListTable list(int kind, const AdditionalCriteria& criteria = {})
    {
        return readListTable(*database.data, personListQuery(*database.data, kind, criteria));
    }

    /// Identifier, status and year of leaving of every listed person, by identifier.
    QList<QStringList> listed()
    {
        // The 3 is the number of columns read per row; registrationStatus expects an empty year to
        // come back as the text "NULL".
        return database.rows(QStringLiteral("SELECT \"Ч_Идентификатор\", \"Ч_Статус\", \"Ч_Отч_год_выбытия\" FROM ")
                                 + basePersonListTable(*database.data) + QStringLiteral(" ORDER BY \"Ч_Идентификатор\""),
                             3);
    }
    // Only the first column of listed(), in the same order by identifier.
    QStringList listedIds()
    {
        QStringList ids;
        for (const QStringList& row : listed())
            ids << row.first();
        return ids;
    }
    // Default criteria keep every registered person; each call rebuilds the base list, replacing
    // the one before (rebuildReplacesTheList).
    void build(const BaseCriteria& criteria = {}) { buildBasePersonList(*database.data, criteria, ThisYear); }
};

using Setup = std::function<void(Registry&, qint64)>;
using Criteria = std::function<void(AdditionalCriteria&)>;

/// The values of @p field in every row of @p table, sorted.
QStringList column(const ListTable& table, const char* field)
{
    // Sorting makes the tests compare sets of values without relying on the list's row order; an
    // empty table yields an empty list.
    QStringList values;
    for (int row = 0; row < table.rowCount(); ++row)
        values << table.text(row, table.field(QString::fromUtf8(field)));
    values.sort();
    return values;
}

/// Plans, on the embedded engine, each statement that builds a sub-list,
/// just before it runs, and keeps every plan line that reads a registry
/// table other than by an identifier or a range of codes: a whole table, or
/// every person with a code. The base list and the work tables may be read
/// whole, and so may an index that holds all a statement reads, once per
/// statement (kind 8 gathers its diagnoses by their types so).
class SubListPlans {
public:
    // setStatementObserver holds one observer at a time; installing this one replaces any other
    // for as long as the object lives.
    explicit SubListPlans(db::Database& db) : m_db(db)
    {
        db::setStatementObserver([this](const QString& sql, const QVariantMap& binds) { inspect(sql, binds); });
    }
    // Clearing the observer stops later statements in the test from being planned against a
    // SubListPlans that no longer exists.
    ~SubListPlans() { db::setStatementObserver({}); }

    // Counts the statements planned, so the test can tell a run that planned nothing from one that
    // found no fault.
    int planned = 0;
    QStringList faults;

private:
    // Statement text is checked by its leading keyword, so only writes that mention the sub-list
    // or diagnosis work tables are planned; plain reads and base-list statements pass by.
    void inspect(const QString& sql, const QVariantMap& binds)
    {
        const bool builds = sql.startsWith(QLatin1String("INSERT")) || sql.startsWith(QLatin1String("UPDATE"))
                            || sql.startsWith(QLatin1String("DELETE"));
        if (!builds || !(sql.contains(QLatin1String("PersList_Sub")) || sql.contains(QLatin1String("Diag"))))
            return;
        QSqlQuery plan(m_db.connection());
        // A failing QVERIFY here records the failure and returns from inspect alone; the observed
        // statement itself is not stopped.
        QVERIFY(plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql));
        // The observer's bind names carry no colon, so one is added to match the statement's :name
        // placeholders.
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            plan.bindValue(u':' + it.key(), it.value());
        QVERIFY(plan.exec());
        ++planned;
        while (plan.next()) {
            // In SQLite's EXPLAIN QUERY PLAN output, column 3 holds the detail text and column 1
            // the parent id; parent 0 marks a step at the top level rather than inside a nested
            // loop or subquery.
            const QString line = plan.value(3).toString();
            const bool oncePerStatement = plan.value(1).toInt() == 0;
            // A covering-index scan is allowed only at the top level, where it runs once per
            // statement; the same scan under a parent would repeat for each outer row.
            if (readsAround(line) && !(oncePerStatement && line.contains(QLatin1String(" USING COVERING INDEX "))))
                faults << line + QStringLiteral("  ←  ") + sql.simplified();
        }
    }
    // Judges one detail line such as "SEARCH Заболевание USING INDEX x (Идентификатор
    // человека=?)": the table is the second word, here Заболевание, and the condition is whatever
    // follows the first bracket.
    static bool readsAround(const QString& line)
    {
        const QString table = line.section(u' ', 1, 1);
        // The alias P, _Temp_ work tables and constant rows may be read whole, so they never count
        // as faults whatever their access.
        if (table == QLatin1String("P") || table.startsWith(QLatin1String("_Temp_")) || table == QLatin1String("CONSTANT"))
            return false;
        // A full scan, or an index SQLite builds on the fly for this statement, always counts as
        // reading around.
        if (line.startsWith(QLatin1String("SCAN ")) || line.contains(QLatin1String("AUTOMATIC")))
            return true;
        // Lines that are neither SCAN nor SEARCH (temporary B-trees, compound steps) and
        // primary-key lookups are no faults.
        if (!line.startsWith(QLatin1String("SEARCH ")) || line.contains(QLatin1String("PRIMARY KEY")))
            return false;
        // By an identifier, or a range of codes (haemoblastoses are few); never every row of one code.
        const QString condition = line.mid(line.indexOf(u'(') + 1);
        // "Идентификатор человека=?" passes, and so does a "Код заболевания>?" range; "Код
        // заболевания=?" fails. Without a bracket, indexOf gives −1 and the whole line is tested,
        // which counts as a fault.
        return !condition.startsWith(QStringLiteral("Идентификатор")) && !condition.startsWith(QStringLiteral("Код заболевания>"));
    }

    // A reference, so the database passed in must outlive the object.
    db::Database& m_db;
};

} // namespace

// Every test but subListsReachPersonsByIdentifier runs on each backend that test::backendNames()
// offers, and each builds its own Registry, so no data passes between tests.
class TestPersonLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registrationStatus_data();
    void registrationStatus();
    void criteriaNarrowTheList_data() { test::addBackendData(); }
    void criteriaNarrowTheList();
    void rebuildReplacesTheList_data() { test::addBackendData(); }
    void sameDateAddressesAndSecondCard_data() { test::addBackendData(); }
    void sameDateAddressesAndSecondCard();
    void listKindsFromTheBaseList_data() { test::addBackendData(); }
    void listKindsFromTheBaseList();
    // Found by name by QtTest, together with rebuildReplacesTheList_data, wherever the two are
    // declared.
    void rebuildReplacesTheList();
    void subListKinds_data();
    void subListKinds();
    void criteriaAreData_data() { test::addBackendData(); }
    void criteriaAreData();
    void repeatedRows_data() { test::addBackendData(); }
    void repeatedRows();
    // No _data slot: EXPLAIN QUERY PLAN is SQLite syntax, so this test runs on the embedded engine
    // alone.
    void subListsReachPersonsByIdentifier();
    void failedSubListRollsBack_data() { test::addBackendData(); }
    void failedSubListRollsBack();
};

// Each row gives a setup applied to one person, then that person's expected status and year of
// leaving as text.
void TestPersonLists::registrationStatus_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("year");
    const struct {
        const char* name;
        Setup setup;
        const char* status;
        const char* year;
    } cases[] = {
        {"none", [](Registry&, qint64) {}, "0", "NULL"},
        {"left", [](Registry& r, qint64 p) { r.coupon(p, 2005, 1); }, "1", "2005"},
        {"left and came back",
         [](Registry& r, qint64 p) {
             // A later coupon without a reason brings the person back: status 0 and no year.
             r.coupon(p, 2005, 1);
             r.coupon(p, 2007, 0);
         },
         "0", "NULL"},
        {"left by state code",
         [](Registry& r, qint64 p) {
             // A state code of 5 in 2006 outweighs the earlier coupon, which has no reason: status
             // 1 in 2006.
             r.coupon(p, 2003, 0);
             r.state(p, 2006, 5);
         },
         "1", "2006"},
        {"excluded in the latest year, deceased before",
         [](Registry& r, qint64 p) {
             // The latest year's reason decides: reason 2 in 2006 gives status 2, although reason
             // 3 came in 2004.
             r.coupon(p, 2004, 3);
             r.coupon(p, 2006, 2);
         },
         "2", "2006"},
        {"excluded, active later",
         [](Registry& r, qint64 p) {
             // Reason 2 in 2004 is cancelled by a coupon without a reason in 2006.
             r.coupon(p, 2004, 2);
             r.coupon(p, 2006, 0);
         },
         "0", "NULL"},
        {"excluded, active later by an oncology diagnosis",
         [](Registry& r, qint64 p) {
             // An oncology diagnosis on a 2006 form counts as activity after the 2004 exclusion,
             // just as a coupon would.
             r.coupon(p, 2004, 2);
             r.disease(p, r.form(p, 4, 2006), 4, 1, 2006);
         },
         "0", "NULL"},
        {"excluded and left in the same latest year",
         [](Registry& r, qint64 p) {
             // Both reasons fall in 2006; reason 2 prevails over reason 1 within the same year,
             // giving status 2.
             r.coupon(p, 2006, 1);
             r.coupon(p, 2006, 2);
         },
         "2", "2006"},
        {"deceased by the death coupon's diagnosis",
         [](Registry& r, qint64 p) { r.disease(p, r.coupon(p, 2008, 3), 2, 1, 2007); },
         "3", "2007"},
        {"deceased by a coupon's death diagnosis, no death coupon",
         [](Registry& r, qint64 p) { r.disease(p, r.coupon(p, 2008, 0), 2, 1, 2007); },
         "3", "2007"},
        {"deceased by the death coupon",
         [](Registry& r, qint64 p) { r.coupon(p, 2008, 3); },
         "3", "2008"},
        {"deceased by the oncology state",
         [](Registry& r, qint64 p) { r.state(p, 2009, 3); },
         "3", "2009"},
        {"deceased by a cause of death",
         [](Registry& r, qint64 p) { r.disease(p, r.form(p, 5, 2010), 5, 5, 2010); },
         "3", "2010"},
        {"deceased: the largest kind's year",
         [](Registry& r, qint64 p) {
             // Two death sources: the expected year, 1999, is the death-cause form's detection
             // year, neither the coupon's 2001 nor the form's own 2011.
             r.disease(p, r.coupon(p, 2001, 0), 2, 1, 2001);
             r.disease(p, r.form(p, 5, 2011), 5, 7, 1999);
         },
         "3", "1999"},
        {"deceased, the year unknown",
         [](Registry& r, qint64 p) { r.disease(p, r.form(p, 5, 2011), 5, 5, std::nullopt); },
         "3", "NULL"},
    };
    // One row per backend and case, named for example "sqlite none", so a failure shows the
    // engine.
    for (const QString& backend : test::backendNames()) {
        for (const auto& c : cases)
            QTest::addRow("%s %s", qPrintable(backend), c.name)
                << backend << c.setup << QString::fromUtf8(c.status) << QString::fromUtf8(c.year);
    }
}

// A second person with no setup is listed too and must stay at status 0 with no year, so the rules
// touch only the person they describe.
void TestPersonLists::registrationStatus()
{
    QFETCH(QString, backend);
    QFETCH(Setup, setup);
    QFETCH(QString, status);
    QFETCH(QString, year);
    Registry registry(backend);
    const qint64 person = registry.person(ownId(1001));
    const qint64 other = registry.person(ownId(1002), QStringLiteral("Щукин"));
    setup(registry, person);
    registry.build();
    QCOMPARE(registry.listed(), (QList<QStringList>{{QString::number(person), status, year},
                                                    {QString::number(other), "0", "NULL"}}));
    // Asking for that status lists that person alone.
    BaseCriteria byStatus;
    // The expected status text becomes the criterion, e.g. "3" selects deceased; status 0 also
    // keeps the untouched second person.
    byStatus.status = status.toInt();
    registry.build(byStatus);
    QCOMPARE(registry.listedIds().contains(QString::number(person)), true);
    QCOMPARE(registry.listedIds().contains(QString::number(other)), status == QLatin1String("0"));
}

void TestPersonLists::criteriaNarrowTheList()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    const qint64 first = registry.person(ownId(1001));
    const qint64 second = registry.person(ownId(1002), QStringLiteral("Щукин"));
    // Sex 1 and a birth date of 31.12.1997 set the second person apart from the first for the sex
    // and age criteria.
    registry.rows.exec(QStringLiteral("UPDATE \"Человек\" SET \"Пол\" = 1, \"Дата рождения\" = :birth "
                                      "WHERE \"Идентификатор\" = :id"),
                       {{QStringLiteral("birth"), QDate(ThisYear - 15, 12, 31)}, {QStringLiteral("id"), second}});
    // A later coupon moves the second person to 100%_Ёлкино of another region.
    const QDate moved = registry.coupon(second, 2005, 0);
    // This residence belongs to the 2005 coupon (type 2), the second person's latest document, so
    // it becomes their current address.
    registry.rows.exec(QStringLiteral("INSERT INTO \"Место жительства\" (\"Идентификатор человека\", "
                                      "\"Дата обследования Год\", \"Дата обследования Месяц\", \"Дата обследования День\", "
                                      "\"Тип обследования\", \"Подтип обследования\", \"Субъект РФ или СССР\", "
                                      "\"Населённый пункт\") VALUES (:person, :year, :month, :day, 2, 1, 'Калужская обл.', "
                                      "'100%_Ёлкино')"),
                       {{QStringLiteral("person"), second},
                        {QStringLiteral("year"), moved.year()},
                        {QStringLiteral("month"), moved.month()},
                        {QStringLiteral("day"), moved.day()}});
    const QString one = QString::number(first);
    const QString two = QString::number(second);
    const auto listed = [&](const BaseCriteria& criteria) {
        registry.build(criteria);
        return registry.listedIds();
    };

    // Empty criteria keep both persons.
    QCOMPARE(listed({}), (QStringList{one, two}));
    BaseCriteria sex;
    sex.sex = 1;
    QCOMPARE(listed(sex), QStringList{two});
    // Born on 31 December fifteen years ago: a teenager the whole year.
    BaseCriteria teenagers;
    teenagers.ageGroup = 2;
    QCOMPARE(listed(teenagers), QStringList{two});
    BaseCriteria adults;
    adults.ageGroup = 3;
    QCOMPARE(listed(adults), QStringList{one});
    // An empty OKPO code keeps nobody.
    BaseCriteria emptyOkpo;
    // useOkpo with no code set keeps nobody.
    emptyOkpo.useOkpo = true;
    QCOMPARE(listed(emptyOkpo), QStringList());
    BaseCriteria okpo;
    okpo.useOkpo = true;
    okpo.okpo = 12345678;
    QCOMPARE(listed(okpo), (QStringList{one, two}));
    BaseCriteria organisation;
    // Only the fixture's own centre and organisation pair matches; the neighbouring organisation
    // keeps nobody.
    organisation.organisation = std::pair{test::FixtureCentre, test::FixtureOrganisation + 1};
    QCOMPARE(listed(organisation), QStringList());
    organisation.organisation = std::pair{test::FixtureCentre, test::FixtureOrganisation};
    QCOMPARE(listed(organisation), (QStringList{one, two}));

    // The current address is the latest document's; patterns ignore case, "%" and "_" keep their meaning.
    BaseCriteria place;
    place.usePlace = true;
    // Matches Брянская обл. without regard to case; the second person now lives in Калужская обл.,
    // so only the first stays.
    place.oblast = QStringLiteral("%ЯНСК%");
    QCOMPARE(listed(place), QStringList{one});
    place.oblast = QStringLiteral("%");
    place.place = QStringLiteral("100!%%");
    QCOMPARE(listed(place), QStringList());  // "!" is no escape of the operator's
    // A backslash is no escape either: the pattern would need a literal backslash in the
    // settlement name.
    place.place = QStringLiteral("100%\\_ёлкино");
    QCOMPARE(listed(place), QStringList());
    // The wildcards still match their own characters, and case, ё included, is ignored, so
    // 100%_Ёлкино is found.
    place.place = QStringLiteral("100%_ЁЛКИНО");
    QCOMPARE(listed(place), QStringList{two});
    // The criterion is bound as a value, so quote characters are compared as text and match
    // nobody.
    place.place = QStringLiteral("' OR '1'='1");
    QCOMPARE(listed(place), QStringList());
}

void TestPersonLists::sameDateAddressesAndSecondCard()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    // A coupon of the registration day moves the first person: the card's address still wins.
    const qint64 first = registry.person(ownId(1001));
    // A coupon on the same day as the card, whose residence names another region; the expected
    // rows still show Брянская обл., the card's address.
    registry.rows.document(first, 2, Registered, registry.next());
    registry.rows.exec(QStringLiteral("INSERT INTO \"Место жительства\" (\"Идентификатор человека\", "
                                      "\"Дата обследования Год\", \"Дата обследования Месяц\", \"Дата обследования День\", "
                                      "\"Тип обследования\", \"Подтип обследования\", \"Субъект РФ или СССР\", "
                                      "\"Населённый пункт\") VALUES (:person, :year, :month, :day, 2, 1, 'Калужская обл.', "
                                      "'Ёлкино')"),
                       {{QStringLiteral("person"), first},
                        {QStringLiteral("year"), Registered.year()},
                        {QStringLiteral("month"), Registered.month()},
                        {QStringLiteral("day"), Registered.day()}});
    // The second person has a later second registration card at another OKPO.
    const qint64 second = registry.person(ownId(1002), QStringLiteral("Щукин"));
    // A second card for the second person in 2003 at OKPO 87654321 with registration number 77.
    const qint64 record = registry.next();
    registry.rows.document(second, 1, QDate(2003, 3, 3), record);
    registry.rows.registration(record, 87654321, 77);
    const auto listed = [&](const BaseCriteria& criteria) {
        registry.build(criteria);
        return registry.database.rows(QStringLiteral("SELECT \"Ч_Идентификатор\", \"Ч_Субъект_РФ_или_СССР\", "
                                                     "\"Ч_Год_регистрации\", \"Ч_Код_ОКПО\" FROM ")
                                          + basePersonListTable(*registry.database.data)
                                          + QStringLiteral(" ORDER BY \"Ч_Идентификатор\""),
                                      4);
    };
    const QString one = QString::number(first);
    const QString two = QString::number(second);
    // Without an OKPO criterion, both persons are reported with the 1999 card and OKPO 12345678.
    QCOMPARE(listed({}), (QList<QStringList>{{one, "Брянская обл.", "1999", "12345678"},
                                             {two, "Брянская обл.", "1999", "12345678"}}));
    BaseCriteria okpo;
    okpo.useOkpo = true;
    okpo.okpo = 87654321;
    // Asking for the second card's OKPO lists that card, with 2003 as the registration year.
    QCOMPARE(listed(okpo), (QList<QStringList>{{two, "Брянская обл.", "2003", "87654321"}}));
    // The record's category and additional code pick the card as its OKPO code does.
    registry.rows.category(record, 7);
    // Category 7 and additional OKPO code 3 go onto the second card's record only.
    registry.rows.exec(QStringLiteral("UPDATE \"Учёт\" SET \"Дополнительный код ОКПО\" = 3 WHERE \"Идентификатор\" = :record"),
                       {{QStringLiteral("record"), record}});
    BaseCriteria category;
    category.category = 7;
    // The category criterion picks the 2003 card, just as its OKPO code did.
    QCOMPARE(listed(category), (QList<QStringList>{{two, "Брянская обл.", "2003", "87654321"}}));
    okpo.additionalOkpo = 3;
    QCOMPARE(listed(okpo), (QList<QStringList>{{two, "Брянская обл.", "2003", "87654321"}}));
    // A mismatched additional code keeps nobody, even though the main OKPO code matches.
    okpo.additionalOkpo = 4;
    QCOMPARE(listed(okpo), QList<QStringList>());
}

void TestPersonLists::rebuildReplacesTheList()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    const qint64 person = registry.person(ownId(1001));
    registry.build();
    // The fixture person is not of sex 1, so this build empties the list.
    BaseCriteria nobody;
    nobody.sex = 1;
    registry.build(nobody);
    QCOMPARE(registry.listedIds(), QStringList());
    registry.build();
    QCOMPARE(registry.listedIds(), QStringList{QString::number(person)});
    // Every build closes its transaction, including the one that listed nobody.
    QVERIFY(!registry.database.data->database().inTransaction());
}

void TestPersonLists::listKindsFromTheBaseList()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    const qint64 observed = registry.person(ownId(1001));
    const qint64 left = registry.person(ownId(1002), QStringLiteral("Щукин"));
    registry.coupon(observed, 2005, 0);
    // The second person leaves with reason 1 in 2006; that coupon's date also dates one of their
    // warnings.
    registry.rows.warning(left, 2, registry.coupon(left, 2006, 1), 196, 2);
    registry.rows.warning(left, 1, Registered, 196, 1);
    registry.rows.warning(observed, 1, Registered, 191, 4);
    registry.build();
    // Kind 13 uses errorTypes; the other kinds are called with none.
    const auto list = [&](int kind, const QList<int>& errors = {}) {
        AdditionalCriteria criteria;
        criteria.errorTypes = errors;
        return readListTable(*registry.database.data, personListQuery(*registry.database.data, kind, criteria));
    };
    // Same body as the file-level column(); this local lambda shadows it within the test.
    const auto column = [](const ListTable& table, const char* field) {
        QStringList values;
        for (int row = 0; row < table.rowCount(); ++row)
            values << table.text(row, table.field(QString::fromUtf8(field)));
        values.sort();
        return values;
    };
    // Kind 1 reads the base list; its first eight fields and its last are checked by name.
    const ListTable all = list(1);
    QCOMPARE(all.fields.mid(0, 8), (QStringList{"Ид лица", "Название орг-и", "Код орг-и", "Год рег", "ОКПО", "Доп ОКПО",
                                                "Рег номер", "Фамилия"}));
    QCOMPARE(all.fields.last(), QStringLiteral("Мин ид связанного лица"));
    QCOMPARE(column(all, "Фамилия"), (QStringList{"Ёлкина", "Щукин"}));
    QCOMPARE(column(all, "Статус"), (QStringList{"Выбыл", "Состоит на учёте"}));
    QCOMPARE(column(all, "Дата рожд"), (QStringList{"17.05.1960", "17.05.1960"}));
    QCOMPARE(column(all, "Возраст"), (QStringList{"Взрослые", "Взрослые"}));
    // The organisation name is filled from the fixture's organisation, so it is not empty.
    QVERIFY(!column(all, "Название орг-и").first().isEmpty());
    // Identifiers above 2^53 come back whole.
    QCOMPARE(column(all, "Ид лица"), (QStringList{QString::number(observed), QString::number(left)}));

    // Kind 2 keeps the person still under observation; "Макс год СИСЗ" reads 2005, their coupon's
    // year.
    const ListTable observedOnly = list(2);
    QCOMPARE(column(observedOnly, "Фамилия"), QStringList{"Ёлкина"});
    QCOMPARE(column(observedOnly, "Макс год СИСЗ"), QStringList{"2005"});
    QCOMPARE(column(list(7), "Фамилия"), QStringList{"Щукин"});
    // The observed person's only warning has type 191, outside the requested 196 and 501, so only
    // Щукин is listed.
    const ListTable warned = list(13, {196, 501});
    QCOMPARE(column(warned, "Фамилия"), QStringList{"Щукин"});
    QCOMPARE(column(warned, "Ошибок"), QStringList{"3"});
}

// Each row names the person who must enter the sub-list, the person who must stay out, and a field
// with the value expected for the person who enters.
void TestPersonLists::subListKinds_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("kind");
    QTest::addColumn<Criteria>("criteria");
    QTest::addColumn<Setup>("enters");
    QTest::addColumn<Setup>("staysOut");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // Setups and criteria that do nothing, for the cases that need one side only.
    const Setup nothing = [](Registry&, qint64) {};
    const Criteria none = [](AdditionalCriteria&) {};
    const struct {
        const char* name;
        int kind;
        Criteria criteria;
        Setup enters;
        Setup staysOut;
        const char* field;
        const char* value;
    } cases[] = {
        {"exposure, section VI filled", 3, [](AdditionalCriteria& c) { c.isFrag5Filled = true; },
         [](Registry& r, qint64 p) { r.dose(p, 3, 2); }, nothing, "Категор рVI", "2"},
        {"exposure, section VI's smallest category", 3, [](AdditionalCriteria& c) { c.isFrag5Filled = true; },
         [](Registry& r, qint64 p) {
             // Two section VI doses of categories 4 and 1; the column reports the smaller, 1.
             r.dose(p, 3, 4);
             r.dose(p, 3, 1);
         },
         nothing, "Категор рVI", "1"},
        {"exposure, section VII filled", 3, [](AdditionalCriteria& c) { c.isFrag6Filled = true; },
         [](Registry& r, qint64 p) { r.dose(p, 1, 1); },
         [](Registry& r, qint64 p) {
             // The person kept out has section VIII besides VII and is expected to be absent; only
             // the person with VII alone enters.
             r.dose(p, 1, 1);
             r.dose(p, 2, 1);
         },
         "ЕдИзм рVII", "мЗв"},
        {"exposure, every section empty", 3, none, nothing, [](Registry& r, qint64 p) { r.dose(p, 2, 1); }, "Доза рVIII",
         ""},
        {"address on 26.04.1986 filled", 4, [](AdditionalCriteria& c) { c.isFrag8Filled = true; },
         [](Registry& r, qint64 p) { r.disasterAddress(p); }, nothing, "Нас пункт Авар", "Припять"},
        {"address on 26.04.1986 empty", 4, none, nothing, [](Registry& r, qint64 p) { r.disasterAddress(p); },
         "Обл СССР Авар", ""},
        {"descendants of the second generation with a mother", 5,
         [](AdditionalCriteria& c) {
             // Generation 2 with a mother required; the person kept out has generation 1 and a
             // mother too.
             c.generation = 2;
             c.isFrag11Filled = true;
         },
         [](Registry& r, qint64 p) {
             // Category 12 and generation 2 on the registration record, then a mother (sex 2).
             r.generation(p, 12, 2);
             r.parent(p, 2, QStringLiteral("Ёжикова"));
         },
         [](Registry& r, qint64 p) {
             r.generation(p, 12, 1);
             r.parent(p, 2, QStringLiteral("Ёжикова"));
         },
         "Мат Фамилия", "Ёжикова"},
        {"descendants without a father", 6, none, [](Registry& r, qint64 p) { r.generation(p, 20, 1); },
         [](Registry& r, qint64 p) {
             // Same category and generation as the person who enters, but with a father (sex 1),
             // which keeps them out of kind 6.
             r.generation(p, 20, 1);
             r.parent(p, 1, QStringLiteral("Ёжиков"));
         },
         "Отц Фамилия", ""},
        {"disability of a coupon", 8, none, [](Registry& r, qint64 p) { r.disease(p, r.coupon(p, 2005, 0), 2, 7, 2004); },
         [](Registry& r, qint64 p) { r.disease(p, r.coupon(p, 2005, 0), 2, 1, 2004); }, "Год инв", "2004"},
        {"disability of a coupon, the latest detected", 8, none,
         [](Registry& r, qint64 p) {
             // Disabilities detected in 2004 and 2002; the code reported is the one detected in
             // 2004, I21.0.
             r.disease(p, r.coupon(p, 2005, 0), 2, 7, 2004, QStringLiteral("I21.0"));
             r.disease(p, r.coupon(p, 2003, 0), 2, 7, 2002);
         },
         nothing, "МКБ инв", "I21.0"},
        {"disability of a later oncology form", 8, none,
         [](Registry& r, qint64 p) {
             // A 2004 coupon disability and a 2006 oncology form with group 2; the later form's
             // code C18.2 is reported.
             r.disease(p, r.coupon(p, 2005, 0), 2, 7, 2004);
             r.disabledOncology(p, 2006, 2);
         },
         [](Registry& r, qint64 p) { r.disabledOncology(p, 2006, std::nullopt); }, "МКБ инв", "C18.2"},
        {"disability of an oncology form alone", 8, none, [](Registry& r, qint64 p) { r.disabledOncology(p, 2004, 3); },
         nothing, "Группа инв", "3"},
        {"deceased of a coded cause in the years", 9,
         [](AdditionalCriteria& c) {
             // Surrounding spaces and lower case are given, and C50.1 still matches while I21.0
             // does not, so the code is compared trimmed and without regard to case, with _ as a
             // wildcard.
             c.useDiagCode = true;
             c.diagCode = QStringLiteral(" c5_ ");
             c.useDiagYear = true;
             c.diagYearLow = 2000;
             c.diagYearHigh = 2010;
         },
         [](Registry& r, qint64 p) { r.deathCause(p, 2008, QStringLiteral("C50.1")); },
         [](Registry& r, qint64 p) { r.deathCause(p, 2008, QStringLiteral("I21.0")); }, "Есть СПС", "Да"},
        {"deceased outside the years", 9,
         [](AdditionalCriteria& c) {
             // The bounds are inclusive: a death in 2010 enters and one in 2011 does not.
             c.useDiagYear = true;
             c.diagYearLow = 2000;
             c.diagYearHigh = 2010;
         },
         [](Registry& r, qint64 p) { r.deathCause(p, 2010, QStringLiteral("C50.1")); },
         [](Registry& r, qint64 p) { r.deathCause(p, 2011, QStringLiteral("C50.1")); }, "Год смерти", "2010"},
        {"deceased, the cause from the oncology form's first subtype", 9, none,
         [](Registry& r, qint64 p) {
             // An oncology form with subtypes 3 (C34.1) and 2 (C50.1); the cause reported comes
             // from subtype 2.
             const QDate oncology = r.form(p, 4, 2009);
             r.disease(p, oncology, 4, 3, 2009, QStringLiteral("C34.1"));
             r.disease(p, oncology, 4, 2, 2009, QStringLiteral("C50.1"));
         },
         nothing, "Основ прич смерти", "C50.1"},
        {"deceased, a death-cause form's latest subtype first", 9, none,
         [](Registry& r, qint64 p) {
             // The 2010 death-cause form outweighs the 2009 oncology form, and of its subtypes 5
             // and 7 the cause of subtype 7, C34.1, is reported.
             r.disease(p, r.form(p, 4, 2009), 4, 2, 2009, QStringLiteral("C50.1"));
             const QDate cause = r.form(p, 5, 2010);
             r.disease(p, cause, 5, 5, 2010, QStringLiteral("I21.0"));
             r.disease(p, cause, 5, 7, 2010, QStringLiteral("C34.1"));
         },
         nothing, "Основ прич смерти", "C34.1"},
        {"neoplasm of a coupon", 10, none,
         [](Registry& r, qint64 p) { r.disease(p, r.coupon(p, 2005, 0), 2, 1, 2003); },
         [](Registry& r, qint64 p) { r.disease(p, r.coupon(p, 2005, 0), 2, 1, 2003, QStringLiteral("I21.0")); },
         "Год перв ЗНО", "2003"},
        {"neoplasm without a year; one withdrawn", 10, none,
         [](Registry& r, qint64 p) { r.disease(p, r.coupon(p, 2005, 0), 2, 1, std::nullopt); },
         [](Registry& r, qint64 p) {
             // The person kept out has a card diagnosis of 1998 and a subtype-4 coupon row with
             // C50.1 withdrawn in 2005; they are expected absent from kind 10.
             r.disease(p, Registered, 1, 1, 1998);
             r.disease(p, r.coupon(p, 2005, 0), 2, 4, 1998, QStringLiteral("C50.1"), 2005);
         },
         "Год перв ЗНО", "до возд. радиации"},
        {"haemoblastosis; one withdrawn later", 11, none,
         [](Registry& r, qint64 p) { r.disease(p, r.coupon(p, 2005, 0), 2, 1, 2001, QStringLiteral("D46.1")); },
         [](Registry& r, qint64 p) {
             // C92.0 in 2005, then a 2006 subtype-4 row with the same code withdrawn in 2003 keeps
             // this person out of kind 11.
             r.disease(p, r.coupon(p, 2005, 0), 2, 2, 2001, QStringLiteral("C92.0"));
             r.disease(p, r.coupon(p, 2006, 0), 2, 4, 2001, QStringLiteral("C92.0"), 2003);
         },
         "Код Гем", "D46.1"},
        {"haemoblastosis range ends", 11, none,
         [](Registry& r, qint64 p) { r.disease(p, r.coupon(p, 2005, 0), 2, 1, 2001, QStringLiteral("C96.9")); },
         [](Registry& r, qint64 p) { r.disease(p, r.coupon(p, 2005, 0), 2, 1, 2001, QStringLiteral("C97")); },
         "Перв год Гем", "2001"},
        {"diagnosis in the range", 12,
         [](AdditionalCriteria& c) {
             // The bounds are plain text: C50.9 sorts below "C50.9 " and enters, C51.0 is above
             // and stays out; a missing detection year shows as "до возд. радиации".
             c.diagCodeLow = QStringLiteral("C50");
             c.diagCodeHigh = QStringLiteral("C50.9 ");
         },
         [](Registry& r, qint64 p) { r.disease(p, r.coupon(p, 2005, 0), 2, 1, std::nullopt, QStringLiteral("C50.9")); },
         [](Registry& r, qint64 p) { r.disease(p, r.coupon(p, 2005, 0), 2, 1, 2001, QStringLiteral("C51.0")); },
         "Год перв диаг", "до возд. радиации"},
    };
    // Like registrationStatus_data: one row per backend and case.
    for (const QString& backend : test::backendNames()) {
        for (const auto& c : cases)
            QTest::addRow("%s %s", qPrintable(backend), c.name) << backend << c.kind << c.criteria << c.enters << c.staysOut
                                                                << QString::fromUtf8(c.field) << QString::fromUtf8(c.value);
    }
}

// Two persons share a build: the one set up to enter and the one set up to stay out, so each case
// checks inclusion and exclusion at once.
void TestPersonLists::subListKinds()
{
    QFETCH(QString, backend);
    QFETCH(int, kind);
    QFETCH(Criteria, criteria);
    QFETCH(Setup, enters);
    QFETCH(Setup, staysOut);
    QFETCH(QString, field);
    QFETCH(QString, value);
    Registry registry(backend);
    const qint64 in = registry.person(ownId(1001));
    const qint64 out = registry.person(ownId(1002), QStringLiteral("Щукин"));
    enters(registry, in);
    staysOut(registry, out);
    registry.build();
    AdditionalCriteria additional;
    criteria(additional);
    const ListTable table = registry.list(kind, additional);
    // Only the person meant to enter is listed; any row for the other fails here.
    QCOMPARE(column(table, "Ид лица"), QStringList{QString::number(in)});
    // A field missing from the table gives a negative index; the check names it before its values
    // are compared.
    QVERIFY2(table.field(field) >= 0, qPrintable(field));
    QCOMPARE(column(table, field.toUtf8().constData()), QStringList{value});
    QCOMPARE(column(table, "Фамилия"), QStringList{"Ёлкина"});
    // Building the sub-list leaves no transaction open.
    QVERIFY(!registry.database.data->database().inTransaction());
    // The sub-list is dropped with its list; a base-list kind reads on.
    dropPersonSubList(*registry.database.data);
    QCOMPARE(registry.list(1).rowCount(), 2);
}

void TestPersonLists::criteriaAreData()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    const qint64 first = registry.person(ownId(1001));
    const qint64 second = registry.person(ownId(1002), QStringLiteral("Щукин"));
    registry.deathCause(first, 2008, QStringLiteral("C50.1"));
    // The second code holds the wildcard characters themselves, so the tests can tell a literal %
    // from a wildcard.
    registry.deathCause(second, 2008, QStringLiteral("C5%_1"));
    registry.build();
    const QString one = QString::number(first);
    const QString two = QString::number(second);
    const auto deceased = [&](const QString& code) {
        AdditionalCriteria criteria;
        criteria.useDiagCode = true;
        criteria.diagCode = code;
        return column(registry.list(9, criteria), "Ид лица");
    };
    // Both five-character codes match "C5_", so a pattern matches the beginning of a code.
    QCOMPARE(deceased(QStringLiteral("C5_")), (QStringList{one, two}));
    QCOMPARE(deceased(QStringLiteral("C5%.")), QStringList{one});
    // Neither "!" nor a backslash escapes the %, so no code matches either pattern.
    QCOMPARE(deceased(QStringLiteral("C5!%")), QStringList());  // "!" is no escape of the operator's
    QCOMPARE(deceased(QStringLiteral("C5\\%")), QStringList());
    QCOMPARE(deceased(QStringLiteral("' OR '1'='1")), QStringList());
    // An empty code keeps every deceased person.
    QCOMPARE(deceased(QString()), (QStringList{one, two}));
    // A used year left empty keeps nobody.
    AdditionalCriteria noYear;
    // The low year is left unset while useDiagYear is on, which keeps nobody.
    noYear.useDiagYear = true;
    noYear.diagYearHigh = 2010;
    QCOMPARE(registry.list(9, noYear).rowCount(), 0);
    AdditionalCriteria range;
    range.diagCodeLow = QStringLiteral("C5%");
    // Compared as plain text: % (0x25) sorts below 0 (0x30), so C5%_1 lies between C5% and C5%_9,
    // while C50.1 lies above C5%_9.
    range.diagCodeHigh = QStringLiteral("C5%_9");
    QCOMPARE(column(registry.list(12, range), "Ид лица"), QStringList{two});
    // The quote in the low bound is compared as text, so no row matches.
    range.diagCodeLow = QStringLiteral("C50' OR '1'='1");
    range.diagCodeHigh = QStringLiteral("C50.0");
    QCOMPARE(registry.list(12, range).rowCount(), 0);
}

void TestPersonLists::repeatedRows()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    const qint64 person = registry.person(ownId(1001));
    const QDate coupon = registry.coupon(person, 2005, 0);
    // One coupon carries C92.0 detected in 2003 and D46.1 detected in 2001; a 2006 coupon repeats
    // D46.1 detected in 2004.
    registry.disease(person, coupon, 2, 1, 2003, QStringLiteral("C92.0"));
    registry.disease(person, coupon, 2, 2, 2001, QStringLiteral("D46.1"));
    registry.disease(person, registry.coupon(person, 2006, 0), 2, 1, 2004, QStringLiteral("D46.1"));
    // A second registration record with the same category and generation.
    const qint64 record = registry.next();
    registry.rows.document(person, 1, Registered.addDays(1), record);
    registry.generation(person, 20, 1);
    registry.rows.exec(QStringLiteral("INSERT INTO \"Категоризация\" (\"Идентификатор учёта\", \"Идентификатор категории\", "
                                      "\"Идентификатор поколения\") VALUES (:record, 20, 1)"),
                       {{QStringLiteral("record"), record}});
    registry.build();
    const ListTable haemoblastoses = registry.list(11);
    QCOMPARE(column(haemoblastoses, "Код Гем"), (QStringList{"C92.0", "D46.1"}));
    // One row per code with its earliest year: C92.0 in 2003, and D46.1 in 2001 rather than 2004.
    QCOMPARE(column(haemoblastoses, "Перв год Гем"), (QStringList{"2001", "2003"}));
    // The one person appears in two rows of kind 6, one for each of the two categorised
    // registration records.
    QCOMPARE(registry.list(6).rowCount(), 2);
    // Kind 12 keeps one row: the earliest year, then the smallest code.
    AdditionalCriteria range;
    range.diagCodeLow = QStringLiteral("A00");
    range.diagCodeHigh = QStringLiteral("Z99.9");
    const ListTable first = registry.list(12, range);
    // Earliest year first: D46.1, detected in 2001, wins over C92.0, detected in 2003.
    QCOMPARE(column(first, "Код перв диаг"), QStringList{"D46.1"});
}

void TestPersonLists::subListsReachPersonsByIdentifier()
{
    Registry registry(QStringLiteral("sqlite"));
    registry.person(ownId(1001));
    registry.build();
    // Created after build(), so only statements of the sub-lists are planned, not those building
    // the base list.
    SubListPlans plans(registry.database.data->database());
    AdditionalCriteria criteria;
    criteria.useDiagCode = true;
    criteria.useDiagYear = true;
    criteria.diagYearLow = 2000;
    criteria.diagYearHigh = 2010;
    criteria.diagCodeLow = QStringLiteral("C50");
    criteria.diagCodeHigh = QStringLiteral("C50.9");
    // Every criterion is switched on, so each kind's statements include their filtered forms.
    for (int kind : {3, 4, 5, 6, 8, 9, 10, 11, 12})
        registry.list(kind, criteria);
    // More than 40 plans shows that the observer saw the sub-list statements, not merely that none
    // of them failed.
    QVERIFY(plans.planned > 40);
    QVERIFY2(plans.faults.isEmpty(), qPrintable(plans.faults.join(u'\n')));
}

void TestPersonLists::failedSubListRollsBack()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    const qint64 person = registry.person(ownId(1001));
    registry.disasterAddress(person);
    // No base list yet: the sub-list cannot be built, and nothing stays half done.
    AdditionalCriteria criteria;
    criteria.isFrag8Filled = true;
    // No base list exists yet, so kind 4 throws Error; the next check shows that no transaction is
    // left open.
    QVERIFY_THROWS_EXCEPTION(Error, registry.list(4, criteria));
    QVERIFY(!registry.database.data->database().inTransaction());
    // An unknown kind throws as well.
    QVERIFY_THROWS_EXCEPTION(Error, registry.list(99));
    registry.build();
    // Once a base list is built, the same criteria list the person with the 26.04.1986 address.
    QCOMPARE(column(registry.list(4, criteria), "Ид лица"), QStringList{QString::number(person)});
}

QTEST_GUILESS_MAIN(TestPersonLists)
#include "tst_personlists.moc"
