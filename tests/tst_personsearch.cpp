// The person search of the data module: every criterion alone and together,
// wildcards, Cyrillic case and ё, typed metacharacters, details and sorting.
#include "cardfixture/CardTestSupport.h"
#include "cardfixture/RegistryRows.h"
#include "TestDatabases.h"

#include "data/BackgroundCount.h"
#include "data/TdmData.h"

#include <QSet>
#include <QtTest>
#include <algorithm>

using namespace tolma;
using entry::SearchCriteria;
using test::ownId;
using test::RegistryRows;

namespace {

// Tests the person search of the data module against each backend that test::backendNames lists.
// Every test builds a fresh SearchFixture, which fills a card database through RegistryRows with
// three findable persons and one without an address, and optionally hundreds more of one surname.
// The tests then call SearchPersons and read persons, count, details, sorting and paging from the
// same PersonSearch object. Paging tests set setManyRows before searching and compare
// rows().fetched() with FoundRows::PageRows to see which calls read more rows. The count tests run
// a BackgroundCount on connection parameters of its own and watch its counted signal.
const qint64 Semenov = ownId(11);
const qint64 Semenova = ownId(12);
const qint64 Dark = ownId(13);
// Has the same surname, name and birth date as Semenov but gets no residence row, so the rows that
// expect Semenov alone for those fields also show this person is left out.
const qint64 Homeless = ownId(14);

/// Four registered persons; the last has no address and is never found.
struct SearchFixture {
    test::CardDatabase database;
    // Declared after database so it is built from an already constructed data object; swapping the
    // two members would hand RegistryRows an unbuilt one.
    RegistryRows rows{*database.data};

    explicit SearchFixture(const QString& backend) : database(backend)
    {
        rows.addressSources();
        add(Semenov, QStringLiteral("Семёнов"), QStringLiteral("Пётр"), QDate(1950, 4, 7), 4242, 2);
        // The NULL patronymic overrides the 'Ильинична' that add writes, which is why the
        // patronymic row finds Semenova and Dark but not Semenov.
        rows.exec(QStringLiteral("UPDATE \"Человек\" SET \"Прежняя фамилия\" = 'Иванов', \"Отчество\" = NULL, "
                                 "\"СНИЛС\" = '123-456-789 01' WHERE \"Идентификатор\" = :id"),
                  {{QStringLiteral("id"), Semenov}});
        rows.residence(Semenov, QDate(1999, 2, 1), QStringLiteral("Брянская обл."), QStringLiteral("Новозыбков"));
        // A second address of another type and subtype. detailsAndSorting expects addressesOf to
        // report it first, with the year 1986, ahead of the Новозыбков address.
        rows.exec(QStringLiteral("INSERT INTO \"Место жительства\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                                 "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                                 "\"Подтип обследования\", \"Субъект РФ или СССР\", \"Населённый пункт\") "
                                 "VALUES (:id, 1999, 2, 1, 1, 2, 'Гомельская обл.', 'Брагин')"),
                  {{QStringLiteral("id"), Semenov}});
        add(Semenova, QStringLiteral("СЕМЕНОВА"), QStringLiteral("Анна"), QDate(1961, 11, 20), 17, 5);
        // A second category row on the same registration (Semenova + 1000), so categoriesOf gives
        // {3, 5} and loadFromDatabase gives the minimum 3 and the maximum 5.
        rows.category(Semenova + 1000, 3);
        rows.residence(Semenova, QDate(1999, 2, 1), QStringLiteral("Калужская обл."), QStringLiteral("Обнинск"));
        add(Dark, QStringLiteral("Д'Арк[1] 100%-ная"), QStringLiteral("Жанна"), QDate(1975, 1, 2), 5, 2);
        // No oblast column is set, so Dark can be found by place but never by oblast.
        rows.exec(QStringLiteral("INSERT INTO \"Место жительства\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                                 "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                                 "\"Подтип обследования\", \"Населённый пункт\") VALUES (:id, 1999, 2, 1, 1, 1, 'Ёлкино')"),
                  {{QStringLiteral("id"), Dark}});
        add(Homeless, QStringLiteral("Семёнов"), QStringLiteral("Пётр"), QDate(1950, 4, 7), 4243, 2);
    }

    void add(qint64 id, const QString& surname, const QString& name, QDate birth, int number, int category)
    {
        // The record id is the person id plus 1000, and it serves as both the document's and the
        // registration's identifier. Other code relies on it, such as the extra category for
        // Semenova and the registrationId expected in loadsPersonFromDatabase.
        const qint64 record = id + 1000;
        rows.person(id, surname);
        rows.exec(QStringLiteral("UPDATE \"Человек\" SET \"Имя\" = :name, \"Отчество\" = 'Ильинична', "
                                 "\"Дата рождения\" = :birth WHERE \"Идентификатор\" = :id"),
                  {{QStringLiteral("name"), name}, {QStringLiteral("birth"), birth}, {QStringLiteral("id"), id}});
        // Every person gets a type 1 document dated 1999-02-01 and a registration at OKPO
        // 12345678, which is what byOkpo and the OKPO criterion match.
        rows.document(id, 1, QDate(1999, 2, 1), record);
        rows.registration(record, 12345678, number);
        rows.category(record, category);
    }

    /// @p count more persons of one name at the same OKPO, each with an
    /// address of its own; every seventh has a second registration.
    void addMany(int count)
    {
        for (int i = 0; i < count; ++i) {
            const qint64 id = many(i);
            rows.person(id, QStringLiteral("Ёлкина-Щёголева"));
            rows.document(id, 1, QDate(1999, 2, 1), id + 1000);
            // Numbers from 10000 upward, above every number add uses, so sorting by registration
            // number puts these persons after the first four.
            rows.registration(id + 1000, 12345678, 10000 + i);
            rows.category(id + 1000, 1 + i % 4);
            rows.residence(id, QDate(1999, 2, 1), QStringLiteral("Брянская обл."), placeOf(i));
            // True for i = 0, 7, 14 and so on, i.e. (count + 6) / 7 persons. With count 230 that
            // is i = 0 … 224, 33 persons, each adding one more row under its own registration id +
            // 2000.
            if (i % 7 == 0) {
                // A later date and a separate record id, so the second registration is a row of
                // its own rather than a duplicate.
                rows.document(id, 1, QDate(2001, 3, 4), id + 2000);
                rows.registration(id + 2000, 12345678, 20000 + i);
                rows.category(id + 2000, 1 + i % 4);
            }
        }
    }
    // Identifiers derived from ownId(100 + i). pagesShowEveryRowOnce turns an id back into i by
    // subtracting many(0).
    static qint64 many(int i) { return ownId(100 + i); }
    // A distinct place per person, so an address read for a row can be traced back to the person
    // it belongs to.
    static QString placeOf(int i) { return QStringLiteral("Посёлок №%1").arg(i); }

    // The ids are sorted so the comparison does not depend on the search's own order. Duplicates
    // are kept, so a person returned twice fails the comparison.
    QList<qint64> found(const SearchCriteria& criteria)
    {
        // The result is ignored because SearchPersons returns false when nothing is found, and
        // several criteria rows expect an empty set.
        database.data->search().SearchPersons(criteria);
        QList<qint64> ids;
        for (const entry::FoundPerson& person : database.data->search().persons())
            ids << person.personId;
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

using Set = QList<qint64>;

} // namespace

// Qt Test slots, each with a _data slot that supplies at least the backend name, so every test
// runs once per backend.
class TestPersonSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void criteria_data();
    void criteria();
    void onlyErroneousCountsWarnings_data() { test::addBackendData(); }
    void onlyErroneousCountsWarnings();
    void detailsAndSorting_data() { test::addBackendData(); }
    void detailsAndSorting();
    void loadsPersonFromDatabase_data() { test::addBackendData(); }
    void loadsPersonFromDatabase();
    void pagesShowEveryRowOnce_data();
    void pagesShowEveryRowOnce();
    void searchAfterSearchStartsOver_data() { test::addBackendData(); }
    void searchAfterSearchStartsOver();
    void surnamePagesInOrderShown_data() { test::addBackendData(); }
    void surnamePagesInOrderShown();
    void countedApart_data() { test::addBackendData(); }
    void countedApart();
    void abandonedCountReportsNothing_data() { test::addBackendData(); }
    void abandonedCountReportsNothing();
};

namespace {

// Matches every registration the fixture and addMany create, since all share this OKPO.
SearchCriteria byOkpo()
{
    SearchCriteria criteria;
    criteria.okpo = QStringLiteral("12345678");
    return criteria;
}

} // namespace

void TestPersonSearch::criteria_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<SearchCriteria>("criteria");
    QTest::addColumn<Set>("expected");
    // Takes a pointer to a QString member of SearchCriteria and fills only that field, leaving
    // every other criterion empty.
    const auto with = [](auto field, const QString& value) {
        SearchCriteria criteria;
        criteria.*field = value;
        return criteria;
    };
    using C = SearchCriteria;
    // Row names carry the backend prefix so the same criterion on two backends gives two distinct
    // rows.
    for (const QString& backend : test::backendNames()) {
        const auto row = [&](const char* name, const SearchCriteria& criteria, const Set& expected) {
            QTest::addRow("%s %s", qPrintable(backend), name) << backend << criteria << expected;
        };
        // Empty criteria find all three persons with an address; Homeless is absent.
        row("everything", C{}, Set{Semenov, Semenova, Dark});
        // % as a suffix wildcard, an upper-case criterion matching both 'Семёнов' and 'СЕМЕНОВА'.
        row("surname prefix, ё and е alike", with(&C::surname, QStringLiteral("СЕМЕНОВ%")), Set{Semenov, Semenova});
        // Without a wildcard the whole surname must match, so 'СЕМЕНОВА' is not found.
        row("surname in lower case with ё", with(&C::surname, QStringLiteral("семёнов")), Set{Semenov});
        row("former surname", with(&C::surname, QStringLiteral("ИВАНОВ%")), Set{Semenov});
        row("apostrophe and bracket are text", with(&C::surname, QStringLiteral("Д'АРК[1]%")), Set{Dark});
        // '%100%НАЯ' matches 'Д'Арк[1] 100%-ная': the first % takes 'Д'Арк[1] ', then '100', the
        // second % takes '%-', then 'НАЯ'.
        row("percent keeps its meaning", with(&C::surname, QStringLiteral("%100%НАЯ")), Set{Dark});
        // The stored surname has '[' after 'Д'АРК', not '!', so a literal '!' finds nobody.
        row("escape character is text", with(&C::surname, QStringLiteral("Д'АРК!%")), Set{});
        // A quote in the criterion must find nobody, not every person.
        row("quote cannot end the criterion", with(&C::surname, QStringLiteral("' OR 1=1 --")), Set{});
        // _ stands for exactly one letter: '_ЁТР' matches 'Пётр'.
        row("one-letter wildcard", with(&C::firstName, QStringLiteral("_ЁТР")), Set{Semenov});
        row("patronymic", with(&C::patronymic, QStringLiteral("ильинична")), Set{Semenova, Dark});
        // The criterion is compared as typed, so '04' does not match April.
        row("month with leading zero", with(&C::birthMonth, QStringLiteral("04")), Set{});
        row("month", with(&C::birthMonth, QStringLiteral("4")), Set{Semenov});
        row("day", with(&C::birthDay, QStringLiteral("2")), Set{Dark});
        // '19_1' matches 1961 only; the other birth years are 1950 and 1975.
        row("year pattern", with(&C::birthYear, QStringLiteral("19_1")), Set{Semenova});
        row("year", with(&C::birthYear, QStringLiteral("1975")), Set{Dark});
        SearchCriteria birth;
        birth.birthYear = QStringLiteral("1961");
        birth.birthMonth = QStringLiteral("11");
        row("year and month", birth, Set{Semenova});
        birth.birthDay = QStringLiteral("20");
        row("whole birth date", birth, Set{Semenova});
        // '2_' matches day 20.
        birth.birthDay = QStringLiteral("2_");
        row("year, month and a day pattern", birth, Set{Semenova});
        birth.birthMonth = QStringLiteral("2");
        birth.birthDay = QStringLiteral("30");
        // Month 2 with day 30 gives an empty result rather than an error.
        row("a day no calendar has", birth, Set{});
        // Reassigning birth clears the month and day set for the earlier rows.
        birth = with(&C::birthYear, QStringLiteral("1950"));
        birth.birthDay = QStringLiteral("7");
        row("year and day", birth, Set{Semenov});
        row("registration number", with(&C::regNumber, QStringLiteral("4242")), Set{Semenov});
        // '1_' needs two digits starting with 1; of 4242, 17 and 5 only 17 fits.
        row("registration number pattern", with(&C::regNumber, QStringLiteral("1_")), Set{Semenova});
        row("OKPO", with(&C::okpo, QStringLiteral("12345678")), Set{Semenov, Semenova, Dark});
        // A leading zero makes the OKPO differ from the stored value, so nothing is found.
        row("OKPO with a leading zero", with(&C::okpo, QStringLiteral("012345678")), Set{});
        // Category 3 exists only as Semenova's second category row.
        row("category", with(&C::category, QStringLiteral("3")), Set{Semenova});
        row("oblast", with(&C::oblast, QStringLiteral("брянск%")), Set{Semenov});
        // Any address of a person counts, not only the first.
        row("oblast of a second address", with(&C::oblast, QStringLiteral("ГОМЕЛЬ%")), Set{Semenov});
        row("place with ё", with(&C::place, QStringLiteral("ЕЛКИНО")), Set{Dark});
        row("СНИЛС", with(&C::snils, QStringLiteral("123-456-789 01")), Set{Semenov});
        SearchCriteria combined;
        combined.surname = QStringLiteral("СЕМ%");
        combined.firstName = QStringLiteral("ПЕТР");
        combined.birthYear = QStringLiteral("1950");
        combined.birthMonth = QStringLiteral("4");
        combined.birthDay = QStringLiteral("7");
        row("surname, name and birth date", combined, Set{Semenov});
        // All criteria must hold together; Обнинск is Semenova's place, so Semenov drops out.
        combined.place = QStringLiteral("ОБНИНСК");
        row("no address in that place", combined, Set{});
    }
}

void TestPersonSearch::criteria()
{
    QFETCH(QString, backend);
    QFETCH(SearchCriteria, criteria);
    QFETCH(Set, expected);
    // A fresh fixture per row, so no row sees another's data.
    SearchFixture fixture(backend);
    QCOMPARE(fixture.found(criteria), expected);
}

void TestPersonSearch::onlyErroneousCountsWarnings()
{
    QFETCH(QString, backend);
    SearchFixture fixture(backend);
    // The expected warningCount of 5 equals the sum of the last arguments of these two rows, 2 +
    // 3.
    fixture.rows.warning(Semenova, 1, QDate(1999, 2, 1), 194, 2);
    fixture.rows.warning(Semenova, 2, QDate(2004, 3, 9), 196, 3);
    SearchCriteria criteria;
    criteria.onlyErroneous = true;
    QCOMPARE(fixture.found(criteria), Set{Semenova});
    QCOMPARE(fixture.database.data->search().persons().first().warningCount, std::optional<int>(5));
}

void TestPersonSearch::detailsAndSorting()
{
    QFETCH(QString, backend);
    SearchFixture fixture(backend);
    entry::PersonSearch& search = fixture.database.data->search();
    // Two addresses for one person, three category rows for another: one row each.
    QVERIFY(search.SearchPersons({}));
    // One row per person, even though Semenov has two addresses and Semenova has two categories.
    QCOMPARE(search.count(), 3);
    QCOMPARE(search.persons().size(), 3);
    // Categories come back in ascending order.
    QCOMPARE(search.categoriesOf(Semenova), (QList<int>{3, 5}));
    const QList<entry::FoundAddress> addresses = search.addressesOf(Semenov);
    QCOMPARE(addresses.size(), 2);
    QCOMPARE(addresses.at(0).year, 1986);  // the address on the day of the accident
    QCOMPARE(addresses.at(0).place, QStringLiteral("Брагин"));
    QCOMPARE(addresses.at(1).year, 1999);
    QCOMPARE(addresses.at(1).typeSubtype, 101);

    // The first sort on a column is ascending, so the 1950 birth (Semenov) comes first.
    search.SortSearchResults(QStringLiteral("Дата рождения"));
    QCOMPARE(search.sort(), QStringLiteral("[Дата рождения]"));
    QCOMPARE(search.persons().first().personId, Semenov);
    // Sorting again on the same column turns it descending, putting Dark's 1975 birth first.
    search.SortSearchResults(QStringLiteral("Дата рождения"));
    QCOMPARE(search.sort(), QStringLiteral("[Дата рождения] DESC"));
    QCOMPARE(search.persons().first().personId, Dark);
    // A different column starts again in ascending order.
    search.SortSearchResults(QStringLiteral("Фамилия"));
    QCOMPARE(search.sort(), QStringLiteral("[Фамилия]"));
}

void TestPersonSearch::loadsPersonFromDatabase()
{
    QFETCH(QString, backend);
    SearchFixture fixture(backend);
    entry::CurrentPersonRecord person;
    QVERIFY(fixture.database.data->search().loadFromDatabase(Semenova, person));
    QCOMPARE(person.personId, std::optional<qint64>(Semenova));
    QCOMPARE(person.registrationId, std::optional<qint64>(Semenova + 1000));
    QCOMPARE(person.surname, QStringLiteral("СЕМЕНОВА"));
    QCOMPARE(person.birthDate, QDate(1961, 11, 20));
    QCOMPARE(person.registrationNumber, std::optional<int>(17));
    // Minimum and maximum over the two category rows 3 and 5.
    QCOMPARE(person.minCategory, std::optional<int>(3));
    QCOMPARE(person.maxCategory, std::optional<int>(5));
    // An id with no person returns false; the fields of person are not checked afterwards.
    QVERIFY(!fixture.database.data->search().loadFromDatabase(ownId(999), person));
}

void TestPersonSearch::pagesShowEveryRowOnce_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("inNameOrder");
    for (const QString& backend : test::backendNames()) {
        // The row names tell the two modes apart: everything found and sorted, or persons read in
        // name order.
        QTest::addRow("%s all found and sorted", qPrintable(backend)) << backend << false;
        QTest::addRow("%s read through the persons in name order", qPrintable(backend)) << backend << true;
    }
}

// Rows read a page at a time: every row once, in the order shown, the count
// apart from the rows read, the details of a row on a later page its own.
void TestPersonSearch::pagesShowEveryRowOnce()
{
    QFETCH(QString, backend);
    QFETCH(bool, inNameOrder);
    SearchFixture fixture(backend);
    constexpr int Many = 230;
    fixture.addMany(Many);
    // Three persons of the fixture, one row per many person, plus 33 second registrations: 3 + 230
    // + 33 = 266.
    const int rows = 3 + Many + (Many + 6) / 7;
    entry::PersonSearch& search = fixture.database.data->search();
    // 1 selects the name-order reading; rows + 1 keeps this result under the limit, so it is found
    // and sorted whole.
    search.setManyRows(inNameOrder ? 1 : rows + 1);

    QVERIFY(search.SearchPersons(byOkpo()));
    // The search reads only the first page.
    QCOMPARE(search.rows().fetched(), entry::FoundRows::PageRows);
    QCOMPARE(search.count(), rows);
    // count() must not read further rows.
    QCOMPARE(search.rows().fetched(), entry::FoundRows::PageRows);
    // persons() reads every remaining page.
    const QList<entry::FoundPerson> found = search.persons();
    QCOMPARE(found.size(), rows);
    QSet<std::pair<qint64, qint64>> distinct;
    QList<qint64> sameName;
    for (const entry::FoundPerson& row : found) {
        distinct.insert({row.personId, row.registrationId});
        // value() returns 0 for an empty list, so the first person is always appended. A person
        // whose rows were not adjacent would be appended twice and push the size above Many.
        if (row.surname == QStringLiteral("Ёлкина-Щёголева") && sameName.value(sameName.size() - 1) != row.personId)
            sameName << row.personId;
    }
    // Person and registration pairs: a person with two registrations gives two distinct rows, and
    // no row may appear twice across pages.
    QCOMPARE(distinct.size(), rows);
    // Persons of one name follow their identifiers, each person's rows together.
    QCOMPARE(sameName.size(), Many);
    QVERIFY(std::is_sorted(sameName.begin(), sameName.end()));

    // Reading a row past the first page must bring details for that row's person and not for one
    // from an earlier page.
    const entry::FoundPerson& row = search.at(170);  // on the second page, a person of the many
    const int i = int(row.personId - SearchFixture::many(0));
    QCOMPARE(search.categoriesOf(row.personId), QList<int>{1 + i % 4});
    QCOMPARE(search.addressesOf(row.personId).value(0).place, SearchFixture::placeOf(i));

    // A new sort reads its rows from the first page again.
    search.SortSearchResults(QStringLiteral("Регистрационный номер"));
    // The new sort again reads only the first page.
    QCOMPARE(search.rows().fetched(), entry::FoundRows::PageRows);
    QList<int> numbers;
    for (const entry::FoundPerson& sorted : search.persons())
        numbers << sorted.regNumber.value_or(0);
    QCOMPARE(numbers.size(), rows);
    QVERIFY(std::is_sorted(numbers.begin(), numbers.end()));
    // The count is unchanged by sorting.
    QCOMPARE(search.count(), rows);
}

void TestPersonSearch::searchAfterSearchStartsOver()
{
    QFETCH(QString, backend);
    SearchFixture fixture(backend);
    fixture.addMany(120);
    entry::PersonSearch& search = fixture.database.data->search();
    search.setManyRows(1);
    QVERIFY(search.SearchPersons(byOkpo()));
    // 120 persons at one OKPO fill more than one page.
    QVERIFY(search.rows().canFetchMore());

    SearchCriteria bySurname;
    bySurname.surname = QStringLiteral("семёнов");
    QVERIFY(search.SearchPersons(bySurname));
    // The second search replaces the first: one row read and no more pages left from the earlier
    // result.
    QCOMPARE(search.rows().fetched(), 1);
    QVERIFY(!search.rows().canFetchMore());
    QCOMPARE(search.count(), 1);
    QCOMPARE(search.at(0).personId, Semenov);

    bySurname.surname = QStringLiteral("Щёкин");
    // A search that finds nobody returns false and leaves neither rows nor a count behind.
    QVERIFY(!search.SearchPersons(bySurname));
    QCOMPARE(search.rows().fetched(), 0);
    QCOMPARE(search.count(), 0);
}

namespace {

/// What tells the rows apart: person, registration and date.
using RowKey = std::tuple<qint64, qint64, int, int, int>;

// Keys compare rows in their order, so a different order fails the comparison just as a missing
// row does.
QList<RowKey> keysOf(const QList<entry::FoundPerson>& rows)
{
    QList<RowKey> keys;
    for (const entry::FoundPerson& row : rows)
        keys << RowKey{row.personId, row.registrationId, row.year, row.month, row.day};
    return keys;
}

} // namespace

// A surname typed whole is read a page at a time from the index in the order
// shown, the persons found by their former surname merged in: the pages give
// the rows of the whole search sorted at once, each once, whatever the case
// of the stored surnames.
void TestPersonSearch::surnamePagesInOrderShown()
{
    QFETCH(QString, backend);
    SearchFixture fixture(backend);
    constexpr int Many = 230;
    fixture.addMany(Many);
    RegistryRows& rows = fixture.rows;
    // The assignment is spliced into the statement text; only fixed literals are passed here.
    const auto set = [&](const QString& assignment, qint64 person) {
        rows.exec(QStringLiteral("UPDATE \"Человек\" SET %1 WHERE \"Идентификатор\" = :id").arg(assignment),
                  {{QStringLiteral("id"), person}});
    };
    // Equal keys, other letters: ordered by the surname as stored.
    set(QStringLiteral("\"Фамилия\" = 'ЁЛКИНА-ЩЁГОЛЕВА'"), SearchFixture::many(17));
    set(QStringLiteral("\"Фамилия\" = 'ёлкина-щёголева'"), SearchFixture::many(18));
    // Found by the former surname alone, before and after the others in the
    // order shown; by both: once.
    fixture.add(ownId(20), QStringLiteral("Ёлкина"), QStringLiteral("Ольга"), QDate(1970, 1, 1), 4, 1);
    // Gives this person an address so the former surname alone decides whether it is found.
    rows.residence(ownId(20), QDate(1999, 2, 1), QStringLiteral("Брянская обл."), QStringLiteral("Клинцы"));
    set(QStringLiteral("\"Прежняя фамилия\" = 'ЁЛКИНА-ЩЕГОЛЕВА'"), ownId(20));
    set(QStringLiteral("\"Прежняя фамилия\" = 'Ёлкина-Щёголева'"), Semenova);
    set(QStringLiteral("\"Прежняя фамилия\" = 'Ёлкина-Щёголева'"), SearchFixture::many(40));
    // A coupon of the same day and registration adds no row.
    rows.document(SearchFixture::many(41), 2, QDate(1999, 2, 1), SearchFixture::many(41) + 5000);
    // Points the type 2 document at many(41)'s own registration, so it shares that registration
    // and date with the existing row.
    rows.exec(QStringLiteral("UPDATE \"Обследование\" SET \"Идентификатор учёта\" = :record "
                             "WHERE \"Идентификатор человека\" = :id AND \"Тип обследования\" = 2"),
              {{QStringLiteral("record"), SearchFixture::many(41) + 1000}, {QStringLiteral("id"), SearchFixture::many(41)}});

    SearchCriteria criteria;
    // Spaces around the criterion, lower case and е for ё must still find the stored surname.
    criteria.surname = QStringLiteral(" ёлкина-щеголева ");
    entry::PersonSearch& search = fixture.database.data->search();
    db::Database& db = fixture.database.data->database();
    // A non-empty bySurnameKey shows this criterion takes the index path that the paging below
    // reads.
    const entry::SearchStatements statements = entry::searchStatements(db.dialect(), criteria);
    QVERIFY(!statements.bySurnameKey.text.isEmpty());
    QList<RowKey> sorted;
    // The reference order: the whole found statement sorted at once. The first five columns of
    // FoundRows::Columns are read as the key, so that column order must stay in step with RowKey.
    QSqlQuery all = db.query(QStringLiteral("SELECT %1 FROM (%2) found ORDER BY \"Фамилия\", \"Имя\", \"Отчество\", "
                                            "\"ИдЧ\", \"ИдУч\", \"О_Год\", \"О_Мес\", \"О_Ден\"")
                                 .arg(entry::FoundRows::Columns, statements.found.text),
                             statements.found.binds);
    while (all.next())
        sorted << RowKey{all.value(0).toLongLong(), all.value(1).toLongLong(), all.value(2).toInt(), all.value(3).toInt(),
                         all.value(4).toInt()};
    // 230 persons, 33 second registrations, and ownId(20) and Semenova found by former surname
    // alone. many(40) counts once, and many(41)'s coupon adds nothing: 230 + 33 + 2 = 265.
    QCOMPARE(sorted.size(), Many + (Many + 6) / 7 + 2);

    QVERIFY(search.SearchPersons(criteria));
    QCOMPARE(search.rows().fetched(), entry::FoundRows::PageRows);
    const QList<entry::FoundPerson> found = search.persons();
    // The pages read from the index must give exactly the reference rows in the reference order.
    QCOMPARE(keysOf(found), sorted);
    QCOMPARE(search.count(), int(sorted.size()));
}

// The count runs on a connection of its own and reports once.
void TestPersonSearch::countedApart()
{
    QFETCH(QString, backend);
    SearchFixture fixture(backend);
    fixture.addMany(120);
    entry::PersonSearch& search = fixture.database.data->search();
    QVERIFY(search.SearchPersons(byOkpo()));
    // The statement the search would count with, run here on a connection of its own.
    const db::BoundSql statement = search.rows().pendingCount();
    QVERIFY(!statement.text.isEmpty());
    entry::BackgroundCount count(fixture.database.data->database().params(), statement);
    QSignalSpy counted(&count, &entry::BackgroundCount::counted);
    // Waits until the signal has been emitted exactly once.
    QTRY_COMPARE(counted.size(), 1);
    // 3 + 120 + 18 second registrations (i = 0 … 119 in steps of 7) = 141.
    QCOMPARE(counted.first().first().toInt(), 3 + 120 + (120 + 6) / 7);
    QCOMPARE(search.count(), counted.first().first().toInt());
}

// Abandoning a count stops its statement, however long, and nothing is
// reported afterwards.
void TestPersonSearch::abandonedCountReportsNothing()
{
    QFETCH(QString, backend);
    SearchFixture fixture(backend);
    db::Database& db = fixture.database.data->database();
    const db::BoundSql endless{QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                              "WHERE i < 1000000000) SELECT COUNT(*) FROM n"),
                               {}};
    bool reported = false;
    // Outlives both counts, so any signal emitted after a count is destroyed would still reach the
    // lambda.
    QObject receiver;
    {
        entry::BackgroundCount count(db.params(), endless);
        QObject::connect(&count, &entry::BackgroundCount::counted, &receiver, [&] { reported = true; });
        // On Postgres the test waits until the statement is seen running, so the count is
        // destroyed mid-statement. Other engines only get 100 ms.
        if (db.engine() == db::Engine::Postgres)
            QTRY_VERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                                 "WHERE query LIKE 'WITH RECURSIVE n(i)%' AND state = 'active'"))
                            .toInt()
                        == 1);
        else
            QTest::qWait(100);
    }
    {
        // A trivial count destroyed right away must stay silent too, even though its result could
        // be ready almost at once.
        entry::BackgroundCount count(db.params(), {QStringLiteral("SELECT 1"), {}});
        QObject::connect(&count, &entry::BackgroundCount::counted, &receiver, [&] { reported = true; });
    }
    // Delivers any queued emissions, so a late counted signal would set reported before the check.
    QCoreApplication::processEvents();
    QVERIFY(!reported);
}

// Creates the application object the background counts and QTRY waits need, then runs every slot.
QTEST_MAIN(TestPersonSearch)
#include "tst_personsearch.moc"
