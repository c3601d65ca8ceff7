// The data lists of one person: the ten statements on both engines, the
// doubtful diagnoses part by part, the error-type choice, sorting and the
// per-user column file.
#include "cardfixture/CardTestSupport.h"
#include "cardfixture/DataListRows.h"
#include "cardfixture/RegistryRows.h"

#include "lists/core/DataListKinds.h"
#include "lists/core/ErrorTypeChoice.h"
#include "lists/core/ListColumnsFile.h"
#include "lists/core/ListTable.h"
#include "lists/core/RowDocument.h"

#include <QTemporaryDir>
#include <QtTest>
#include <set>

using namespace tolma;
using namespace tolma::entry::lists;
using test::DataListRows;
using test::ownId;

namespace {

// The disease list shows this text instead of a year when the detection year is missing, as it is
// for C91.0 below.
const QString BeforeRadiation = QStringLiteral("до возд. радиации");

/// A person with a row of every kind, and one whose rows each miss their kind.
struct TwoPersons {
    // Members are initialised in declaration order, and each of database, rows and lists is built
    // from the one before it, so this order must be kept.
    test::CardDatabase database;
    test::RegistryRows rows{*database.data};
    DataListRows lists{rows};
    const qint64 with = ownId(1001);
    const qint64 without = ownId(1002);
    const QDate coupon{2004, 3, 9};
    const QDate death{2010, 7, 4};

    explicit TwoPersons(const QString& backend) : database(backend)
    {
        // The dictionary rows are written before any person's rows.
        lists.dictionaries();
        rows.person(with, QStringLiteral("Ёлкина-Щукина"));
        // The "with" person gets documents of types 1, 2 and 5. The type 2 date, coupon, is reused
        // by the physical row, three diseases and the warning.
        rows.document(with, 1, QDate(1999, 2, 1), ownId(2001));
        rows.document(with, 2, coupon, ownId(2002));
        lists.inspection(ownId(2002), 2004, 3, QDate(2004, 3, 1));
        lists.physical(with, coupon, 2, 3);
        // The diagnosis text is 80 characters long. diseaseYearAndTextAsShown finds a 70-character
        // text in the list, so the shown text is cut.
        lists.disease(ownId(3001), with, coupon, 2, 1, QStringLiteral("C50.1"), 2003, QString(80, QChar(u'ё')));
        lists.disease(ownId(3002), with, coupon, 2, 2, QStringLiteral("C91.0"), std::nullopt);
        lists.disease(ownId(3003), with, coupon, 2, 7, QStringLiteral("I10"), 2001);
        rows.document(with, 5, death, ownId(2003));
        lists.disease(ownId(3004), with, death, 5, 5, QStringLiteral("I21.0"), 2010);
        // Error 196 on the coupon is what kinds 9 and 10 show as errorText(196).
        rows.warning(with, 2, coupon, 196, 2);

        // The "without" person has one disease, J45.0, a physical row with no values, and warning
        // 191, which falls outside the 196/501 criteria.
        rows.person(without, QStringLiteral("Семёнов"));
        rows.document(without, 1, QDate(1999, 2, 1), ownId(2011));
        rows.document(without, 2, coupon, ownId(2012));
        lists.physical(without, coupon, std::nullopt, std::nullopt);
        lists.disease(ownId(3011), without, coupon, 2, 2, QStringLiteral("J45.0"), 2002);
        rows.warning(without, 2, coupon, 191, 1);
    }

    // Builds the query for this connection's dialect, then reads the rows into a ListTable.
    ListTable list(int kind, qint64 person, const DataListCriteria& criteria = {})
    {
        return readListTable(*database.data,
                             dataListQuery(database.data->database().dialect(), kind, person, criteria));
    }
};

// The values are sorted, so comparisons ignore the order in which the list returned its rows.
QStringList column(const ListTable& table, const QString& field)
{
    QStringList values;
    for (int row = 0; row < table.rowCount(); ++row)
        values << table.text(row, table.field(field));
    values.sort();
    return values;
}

// The field order expected for kinds 2 to 6. The column-file tests also use it as the list's
// fields.
const QStringList DiseaseFields{"Заполн форма Год", "Заполн форма Мес", "Заполн форма День", "Форма КВИЛ",
                                "Раздел формы", "Год забол", "Код МКБ", "Текст диагноза"};

} // namespace

class TestDataLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kindsOfOnePerson_data();
    void kindsOfOnePerson();
    void diseaseYearAndTextAsShown_data() { test::addBackendData(); }
    void diseaseYearAndTextAsShown();
    void criteriaAreData_data() { test::addBackendData(); }
    void criteriaAreData();
    void doubtfulDiagnoses_data();
    void doubtfulDiagnoses();
    void rowOpensItsDocument_data() { test::addBackendData(); }
    void rowOpensItsDocument();
    void errorTypeChoiceMovesAndKeeps_data() { test::addBackendData(); }
    void errorTypeChoiceMovesAndKeeps();

    void sortingByTitlesAndDefault();
    void columnFileKeepsCyrillicSections();
    void damagedColumnFileGivesDefaults_data();
    void damagedColumnFileGivesDefaults();
};

// One row per backend and kind, 1 to 10, each with its fields and the values expected for both
// persons.
void TestDataLists::kindsOfOnePerson_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("shownField");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("shownWithout");
    // The opening fields shared by kinds 1 and 7.
    const QStringList coupon{"Заполн СИСЗ Год", "Заполн СИСЗ Мес", "Заполн СИСЗ День", "Отч год"};
    const struct {
        int kind;
        QStringList fields;
        const char* field;
        QStringList shown;
        QStringList without;  // the other person's rows miss every kind but б
    } kinds[] = {
        {1, coupon + QStringList{"Специалист", "Осмотр Год", "Осмотр Мес", "Осмотр День"}, "Специалист", {"Терапевт-Ёж"}},
        {2, DiseaseFields, "Код МКБ", {"C50.1", "C91.0", "I10", "I21.0"}, {"J45.0"}},
        {3, DiseaseFields, "Код МКБ", {"C50.1", "I21.0"}},
        {4, DiseaseFields, "Код МКБ", {"C50.1", "C91.0"}},
        {5, DiseaseFields, "Код МКБ", {"C91.0"}},
        {6, DiseaseFields, "Код МКБ", {"C50.1", "C91.0"}},
        {7, coupon + QStringList{"Группа здоровья"}, "Группа здоровья", {"2"}},
        {8,
         {"Заполн форма Год", "Заполн форма Мес", "Заполн форма День", "Форма КВИЛ", "Отч год", "Группа инв", "Год инв",
          "Диаг инв"},
         "Диаг инв",
         {"I10"}},
        {9,
         {"Форма КВИЛ", "Заполн форма Год", "Заполн форма Мес", "Заполн форма День", "Ошибка", "Ошибок"},
         "Ошибка",
         {DataListRows::errorText(196)}},
        {10,
         {"Форма КВИЛ", "Заполн форма Год", "Заполн форма Мес", "Заполн форма День", "Раздел формы", "Год забол",
          "Код МКБ", "Ошибка"},
         "Ошибка",
         {DataListRows::errorText(196)}},
    };
    for (const QString& backend : test::backendNames()) {
        for (const auto& kind : kinds)
            QTest::addRow("%s %d", qPrintable(backend), kind.kind)
                << backend << kind.kind << kind.fields << QString::fromUtf8(kind.field) << kind.shown << kind.without;
    }
}

void TestDataLists::kindsOfOnePerson()
{
    QFETCH(QString, backend);
    QFETCH(int, kind);
    QFETCH(QStringList, fields);
    QFETCH(QString, shownField);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, shownWithout);
    TwoPersons registry(backend);
    DataListCriteria criteria;
    // The code range does not narrow every kind. Kind 2 still shows I10 and I21.0 under it, while
    // kinds 4 and 6 show only C codes.
    criteria.lowCode = QStringLiteral(" C00 ");
    criteria.highCode = QStringLiteral("C99.9");
    // The "with" warning is 196, so only that person has rows in kinds 9 and 10.
    criteria.errorTypes = {196, 501};

    const ListTable with = registry.list(kind, registry.with, criteria);
    QCOMPARE(with.fields, fields);
    QCOMPARE(column(with, shownField), shown);
    QCOMPARE(column(registry.list(kind, registry.without, criteria), shownField), shownWithout);
}

void TestDataLists::diseaseYearAndTextAsShown()
{
    QFETCH(QString, backend);
    TwoPersons registry(backend);
    // Kind 2 without criteria shows all four diseases.
    const ListTable all = registry.list(2, registry.with);
    QCOMPARE(column(all, QStringLiteral("Год забол")),
             (QStringList{"2001", "2003", "2010", BeforeRadiation}));
    QVERIFY(column(all, QStringLiteral("Текст диагноза")).contains(QString(70, QChar(u'ё'))));
    // The section name comes from the dictionary, and sorting puts section 2.1 first.
    QCOMPARE(column(all, QStringLiteral("Раздел формы")).first(), QStringLiteral("Раздел 2.1 Ёмкий"));
    // The causes of death give the year as stored: none is empty.
    const ListTable causes = registry.list(3, registry.with);
    QCOMPARE(column(causes, QStringLiteral("Год забол")), (QStringList{"2003", "2010"}));
}

void TestDataLists::criteriaAreData()
{
    QFETCH(QString, backend);
    TwoPersons registry(backend);
    DataListCriteria quoted;
    // The quote and SQL text are bound as a value. The result matches the plain range, and no
    // extra rows appear.
    quoted.lowCode = QStringLiteral("C' OR 1=1 --");
    quoted.highCode = QStringLiteral("C99.9");
    QCOMPARE(column(registry.list(6, registry.with, quoted), QStringLiteral("Код МКБ")),
             (QStringList{"C50.1", "C91.0"}));
    DataListCriteria codes;
    // Both ends of the range are inclusive: C91.0 and I10 are listed, while C50.1 (below) and
    // I21.0 (above) are left out.
    codes.lowCode = QStringLiteral("C91.0");
    codes.highCode = QStringLiteral("I10");
    QCOMPARE(column(registry.list(6, registry.with, codes), QStringLiteral("Код МКБ")),
             (QStringList{"C91.0", "I10"}));
    // Kind и needs at least one error type; none is refused, not run as "IN ()".
    QVERIFY_THROWS_EXCEPTION(Error, registry.list(9, registry.with, {}));
}

namespace {

/// One person's rows for one part of the doubtful diagnoses.
using PartRows = std::function<void(DataListRows&, qint64 person, QDate exam)>;

/// A coupon, a registration card or a death-cause form, with one disease and one warning.
PartRows part(int type, int subtype, const char* code, std::optional<int> detected, int error,
              std::optional<int> treated = {}, QList<std::pair<int, const char*>> others = {})
{
    // All closures share one lambda type, so the static counter is shared by every call. Each call
    // therefore writes fresh identifiers, even across data rows.
    return [=](DataListRows& lists, qint64 person, QDate exam) {
        static qint64 sequence = 5000;
        // Writes a document, the main disease, an optional treatment, diseases in other subtypes
        // and then one warning of the given error.
        lists.rows.document(person, type, exam, ownId(++sequence));
        const qint64 disease = ownId(++sequence);
        lists.disease(disease, person, exam, type, subtype, QString::fromUtf8(code), detected);
        if (treated)
            lists.treatment(disease, *treated);
        for (const auto& [otherSubtype, otherCode] : others)
            lists.disease(ownId(++sequence), person, exam, type, otherSubtype, QString::fromUtf8(otherCode), detected);
        lists.rows.warning(person, type, exam, error, 1);
    };
}

} // namespace

// In each part, the listed rows go to one person and the missed rows to another. The two variants
// differ in a single detail, so the test pins down the condition.
void TestDataLists::doubtfulDiagnoses_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<PartRows>("listed");
    QTest::addColumn<PartRows>("missed");
    QTest::addColumn<int>("error");
    QTest::addColumn<QStringList>("missedCodes");
    // Parts 11 and 12 miss because of a later section, which its own part lists instead.
    const QStringList laterSection{"B99"};
    // For example, part 3 lists a detection year of 2000 but misses 1999, and part 2 lists
    // treatment 1 but misses treatment 0.
    const struct {
        const char* name;
        PartRows listed;
        PartRows missed;
        int error;
        QStringList missedCodes;
    } parts[] = {
        {"1 code absent", part(2, 1, "Я99", 2004, 195), part(2, 1, "A00", 2004, 195), 195},
        {"2 absent, treated", part(2, 9, "Я99", 2004, 501, 1), part(2, 9, "Я99", 2004, 501, 0), 501},
        {"3 excluded by detection", part(2, 1, "B99", 2000, 514), part(2, 1, "B99", 1999, 514), 514},
        {"4 excluded by birth", part(1, 1, "B50", 2004, 513), part(1, 1, "B99", 2004, 513), 513},
        {"5 excluded, untreated", part(2, 9, "B99", 2005, 520, 0), part(2, 9, "B99", 2005, 520, 1), 520},
        {"6 dependent", part(2, 1, "E10", 2004, 521), part(2, 1, "A00", 2004, 521), 521},
        {"7 dependent, section 7", part(5, 7, "E10", 2004, 470), part(5, 7, "A00", 2004, 470), 470},
        {"8 dependent, section 6", part(5, 6, "E10", 2004, 470), part(5, 6, "E10", 2004, 470, {}, {{7, "A00"}}), 470},
        {"9 dependent, section 5", part(5, 5, "E10", 2004, 470), part(5, 5, "E10", 2004, 470, {}, {{6, "A00"}}), 470},
        {"10 section 7", part(5, 7, "A00", 2004, 439), part(5, 4, "A00", 2004, 439), 439},
        {"11 section 6", part(5, 6, "A00", 2004, 439), part(5, 6, "A00", 2004, 439, {}, {{7, "B99"}}), 439, laterSection},
        {"12 section 5", part(5, 5, "A00", 2004, 439), part(5, 5, "A00", 2004, 439, {}, {{6, "B99"}}), 439,
         laterSection},
        {"13 other", part(5, 9, "A00", 2004, 440), part(5, 7, "A00", 2004, 440), 440},
        {"14 no twin code", part(2, 9, "A00", 2004, 190, 1), part(2, 9, "A00", 2004, 190, 1, {{3, "A00"}}), 190},
    };
    for (const QString& backend : test::backendNames()) {
        for (const auto& p : parts)
            QTest::addRow("%s %s", qPrintable(backend), p.name)
                << backend << p.listed << p.missed << p.error << p.missedCodes;
    }
}

void TestDataLists::doubtfulDiagnoses()
{
    QFETCH(QString, backend);
    QFETCH(PartRows, listed);
    QFETCH(PartRows, missed);
    QFETCH(int, error);
    QFETCH(QStringList, missedCodes);
    test::CardDatabase database(backend);
    test::RegistryRows rows{*database.data};
    DataListRows lists{rows};
    lists.dictionaries();
    const qint64 hit = ownId(1001);
    const qint64 miss = ownId(1002);
    rows.person(hit, QStringLiteral("Ёлкина"));
    rows.person(miss, QStringLiteral("Щукин"));
    // Both persons use the same exam date, so only the part's own data differs.
    listed(lists, hit, QDate(2004, 3, 9));
    missed(lists, miss, QDate(2004, 3, 9));

    const auto doubtful = [&](qint64 person) {
        return readListTable(*database.data, doubtfulDiagnosesQuery(database.data->database().dialect(), person));
    };
    const ListTable found = doubtful(hit);
    // The listed person must give exactly one row, and it must carry the part's error text.
    QCOMPARE(found.rowCount(), 1);
    QCOMPARE(found.text(0, found.field(QStringLiteral("Ошибка"))), DataListRows::errorText(error));
    // missedCodes is empty unless the part's data row gives it.
    QCOMPARE(column(doubtful(miss), QStringLiteral("Код МКБ")), missedCodes);
}

void TestDataLists::rowOpensItsDocument()
{
    QFETCH(QString, backend);
    TwoPersons registry(backend);
    // Each row's field values are looked up in the map. A field that is absent reads as an empty
    // string.
    const auto open = [&](int kind, const QMap<QString, QString>& row) {
        return rowDocument(*registry.database.data, dataListKind(kind), registry.with,
                           [&](const QString& field) { return row.value(field); });
    };
    // A kind 1 row with the coupon date must open the type 2 document of "with".
    const auto coupon = open(1, {{"Заполн СИСЗ Год", "2004"}, {"Заполн СИСЗ Мес", "3"}, {"Заполн СИСЗ День", "9"}});
    QVERIFY(coupon);
    QCOMPARE(QList<int>({coupon->year, coupon->month, coupon->day, coupon->type}), QList<int>({2004, 3, 9, 2}));
    QCOMPARE(coupon->person, registry.with);
    // Kind 10 names its form as "СПС" and must open the type 5 document, the one dated death.
    const auto death = open(10, {{"Форма КВИЛ", "СПС"},
                                 {"Заполн форма Год", "2010"},
                                 {"Заполн форма Мес", "7"},
                                 {"Заполн форма День", "4"}});
    QVERIFY(death);
    QCOMPARE(death->type, 5);
    // A form the dictionary does not know opens nothing.
    QVERIFY(!open(2, {{"Форма КВИЛ", "СПС' OR '1'='1"},
                      {"Заполн форма Год", "2010"},
                      {"Заполн форма Мес", "7"},
                      {"Заполн форма День", "4"}}));
}

void TestDataLists::errorTypeChoiceMovesAndKeeps()
{
    QFETCH(QString, backend);
    TwoPersons registry(backend);
    // The "_OnePers" name keeps this choice's tables apart from the ones opened with an empty
    // name.
    ErrorTypeChoice choice(*registry.database.data, QStringLiteral("_OnePers"));
    choice.open();
    QCOMPARE(choice.dictionary().size(), 12);
    QVERIFY(!choice.hasChosen());
    // The entry that is not a number is ignored. The two valid ids leave the dictionary, so 12
    // becomes 10, and chosenIds lists them in ascending order.
    choice.add({QStringLiteral("196"), QStringLiteral("191"), QStringLiteral("1') OR ('1'='1")});
    QCOMPARE(choice.chosenIds(), (QList<int>{191, 196}));
    QCOMPARE(choice.dictionary().size(), 10);
    // Removing 191 returns it to the dictionary, leaving 11 entries, as the reopened choice shows.
    choice.remove({QStringLiteral("191")});
    QCOMPARE(choice.chosenIds(), QList<int>{196});
    QCOMPARE(choice.chosen().first().form, QStringLiteral("СИСЗ"));

    // Opened again while the table is there: the choice made before stays.
    ErrorTypeChoice again(*registry.database.data, QStringLiteral("_OnePers"));
    // The second open finds the existing table and keeps 196 chosen.
    again.open();
    QCOMPARE(again.chosenIds(), QList<int>{196});
    QCOMPARE(again.dictionary().size(), 11);
    // After drop, opening again starts with nothing chosen.
    again.drop();
    again.open();
    QVERIFY(!again.hasChosen());
    // The person lists' tables are others.
    ErrorTypeChoice persons(*registry.database.data, QString());
    persons.open();
    QVERIFY(!persons.hasChosen());
    persons.drop();
    // Both choice tables are dropped at the end.
    again.drop();
}

void TestDataLists::sortingByTitlesAndDefault()
{
    // Sorting is tested on a table built in memory, without a database.
    ListTable table;
    table.fields = {"Фамилия", "Год", "Код"};
    table.rows = {{"ёлкина", 2004, QVariant()}, {"Ёжиков", 1999, "C50"}, {"Абрамов", 2004, "A00"},
                  {"Щукин", 10, "B10"}};
    const auto order = [&](const QString& sort) { return sortedRows(table, sort); };
    // An empty sort keeps the original row order.
    QCOMPARE(order(QString()), (QList<int>{0, 1, 2, 3}));
    // 10 < 1999 < 2004 compared as numbers. Rows 0 and 2 tie on 2004 and keep their original
    // order.
    QCOMPARE(order(QStringLiteral("[Год]")), (QList<int>{3, 1, 0, 2}));  // numbers as numbers, ties stable
    // Rows 2 and 0 share 2004 and are ordered by surname, Абрамов before ёлкина. Then come 1999
    // and 10.
    QCOMPARE(order(QStringLiteral("[Год] DESC,[Фамилия]")), (QList<int>{2, 0, 1, 3}));
    // The null code sorts first, then A00, B10 and C50.
    QCOMPARE(order(QStringLiteral("[Код]")), (QList<int>{0, 2, 3, 1}));  // the empty value first
    // Ёжиков sorts before ёлкина (ж before л) even though the case differs.
    QCOMPARE(order(QStringLiteral("[Фамилия]")), (QList<int>{2, 1, 0, 3}));  // Ё next to Е, any case
    ListTable dates;
    dates.fields = {"Дата рожд"};
    dates.rows = {{"17.05.1960"}, {"01.02.1999"}, {"31.12.1959"}};
    // The dd.mm.yyyy values are ordered as dates: 1959, then 1960, then 1999.
    QCOMPARE(sortedRows(dates, QStringLiteral("[Дата рожд]")), (QList<int>{2, 0, 1}));

    // Clicking a column sorts ascending, a second click on it sorts descending, a third returns to
    // ascending, and a multi-column sort collapses to that column.
    QCOMPARE(sortByColumn(QString(), QStringLiteral("Год")), QStringLiteral("[Год]"));
    QCOMPARE(sortByColumn(QStringLiteral("[Год]"), QStringLiteral("Год")), QStringLiteral("[Год] DESC"));
    QCOMPARE(sortByColumn(QStringLiteral("[Год] DESC"), QStringLiteral("Год")), QStringLiteral("[Год]"));
    QCOMPARE(sortByColumn(QStringLiteral("[Год],[Код]"), QStringLiteral("Год")), QStringLiteral("[Год]"));
    const QStringList six{"a", "b", "c", "d", "e", "f"};
    // Below LargeListThreshold rows the default sort uses five columns. At the threshold it uses
    // one.
    QCOMPARE(sortByFirst(six, defaultSortColumns(LargeListThreshold - 1)), QStringLiteral("[a],[b],[c],[d],[e]"));
    QCOMPARE(sortByFirst(six, defaultSortColumns(LargeListThreshold)), QStringLiteral("[a]"));
    // The column count is capped at the number of fields available.
    QCOMPARE(sortByFirst({"a", "b"}, 5), QStringLiteral("[a],[b]"));
}

void TestDataLists::columnFileKeepsCyrillicSections()
{
    // The temporary folder and everything in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    // The Cyrillic folder does not exist yet. store must create it, since the file is reopened and
    // read afterwards.
    const ListColumnsFile file(dir.filePath(QStringLiteral("Ёлка/TOLMA/UserConf.ini")));
    const QString title = dataListKind(2).title;
    const QStringList fields = DiseaseFields;
    QVERIFY(!file.load(title, fields));
    // The stored choice holds the shown fields, the hidden fields and a window width of 0.
    file.store(title, {{"Код МКБ", "Год забол"}, {"Раздел формы"}, 0});
    file.storeWidth(title, 731);
    // A second list is stored in its own section of the same file.
    file.store(dataListKind(7).title, {{"Отч год"}, {}, 0});

    const ListColumnsFile reopened(file.path());
    const auto stored = reopened.load(title, fields);
    QVERIFY(stored);
    QCOMPARE(stored->shown, (QStringList{"Код МКБ", "Год забол"}));
    // Stored hidden fields first, then every other field of the list in its order.
    QCOMPARE(stored->hidden, (QStringList{"Раздел формы", "Заполн форма Год", "Заполн форма Мес", "Заполн форма День",
                                          "Форма КВИЛ", "Текст диагноза"}));
    QCOMPARE(stored->windowWidth, 731);
    // Reading the raw file checks the on-disk layout: the section is named by the list title, keys
    // are numbered from 1, and the width follows the fields.
    QFile raw(file.path());
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(raw.readAll());
    QVERIFY(text.startsWith(QStringLiteral("[б) список выявленных диагнозов на лицо по годам]\nПоле списка 1=Код МКБ\n"
                                           "Поле списка 2=Год забол\nДоступное поле 1=Раздел формы\nШирина окна=731\n")));
    QVERIFY(text.contains(QStringLiteral("[ж) список групп здоровья лица по годам]\nПоле списка 1=Отч год\n")));

    // A stored field the list no longer has is left out.
    const auto fewer = reopened.load(title, {"Год забол", "Раздел формы"});
    // Of the two stored shown fields, only "Год забол" is still a field of the list.
    QVERIFY(fewer);
    QCOMPARE(fewer->shown, QStringList{"Год забол"});
}

// Each content is one that load must reject. Empty content stands for a folder sitting at the file
// path.
void TestDataLists::damagedColumnFileGivesDefaults_data()
{
    QTest::addColumn<QByteArray>("content");
    const QString title = dataListKind(2).title;
    // The length 10 is given explicitly because the bytes contain a NUL.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe[\x01\x02]\n=\n\xd0", 10);
    // The section names a field the list does not have, and its width is not a number.
    QTest::newRow("foreign ini") << QStringLiteral("[%1]\nПоле списка 1=Фамилия\nШирина окна=abc\n").arg(title).toUtf8();
    // The key has no equals sign, and a bare "[" line follows.
    QTest::newRow("no equals") << QStringLiteral("[%1]\nПоле списка 1\n[\n").arg(title).toUtf8();
    QTest::newRow("folder") << QByteArray();
}

void TestDataLists::damagedColumnFileGivesDefaults()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("UserConf.ini"));
    if (content.isEmpty()) {
        QVERIFY(QDir().mkpath(path));  // a folder where the file should be
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const ListColumnsFile file(path);
    const QString title = dataListKind(2).title;
    // A rejected file loads nothing, and its width reads as 0.
    QVERIFY(!file.load(title, DiseaseFields));
    QCOMPARE(file.windowWidth(title), 0);
    file.storeWidth(title, 500);  // never throws
    // A folder cannot be written over as a file, so the folder row stops here.
    if (content.isEmpty())
        return;
    // Storing a choice over a damaged file makes it usable again.
    file.store(title, {{"Код МКБ"}, {}, 640});
    // After the new choice is stored, the file loads with the stored field and width 640.
    const auto stored = file.load(title, DiseaseFields);
    QVERIFY(stored);
    QCOMPARE(stored->shown, QStringList{"Код МКБ"});
    QCOMPARE(stored->windowWidth, 640);
}

QTEST_GUILESS_MAIN(TestDataLists)
#include "tst_datalists.moc"
