// A list read a page at a time on both engines: the database's sort across
// every page, the row of a record however far down, and sort texts that name
// no field of the list.
#include "cardfixture/CardTestSupport.h"
#include "cardfixture/RegistryRows.h"

#include "db/StatementObserver.h"
#include "lists/core/PagedListRows.h"

#include <QtTest>
#include <algorithm>
#include <functional>

using namespace tolma;
using namespace tolma::entry::lists;
using test::ownId;

namespace {

constexpr int Rows = 2 * PagedListRows::PageSize + 50;

/// One row of the fixture list as the test expects to see it.
struct Row {
    qint64 id;
    QString surname;  // null now and then
    int number;
    QString born;     // dd.mm.yyyy
};

Row fixtureRow(int i)
{
    static const QString letters = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщэюя");
    const QString first = letters.at((i * 11) % letters.size());
    const QDate born = QDate(1950, 1, 1).addDays((i * 7919) % 20000);
    return {ownId(1000 + i), i % 60 == 7 ? QString() : (i % 2 ? first.toUpper() : first) + QStringLiteral("ёлкина"),
            (i * 37) % 101, born.toString(QStringLiteral("dd.MM.yyyy"))};
}

/// The fixture list: a connection's temporary table and the statement over it.
struct FixtureList {
    test::CardDatabase database;
    QList<Row> rows;

    explicit FixtureList(const QString& backend) : database(backend)
    {
        entry::TdmData& data = *database.data;
        data.ExecMyQuery(QStringLiteral("CREATE TEMPORARY TABLE paged_fixture (id BIGINT PRIMARY KEY, surname VARCHAR(30), "
                                        "number INTEGER, born VARCHAR(10))"));
        for (int i = 0; i < Rows; ++i) {
            rows << fixtureRow(i);
            data.ExecMyQuery(QStringLiteral("INSERT INTO paged_fixture VALUES (:id, :surname, :number, :born)"),
                             {{QStringLiteral("id"), rows.last().id},
                              {QStringLiteral("surname"), rows.last().surname.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                                                                       : QVariant(rows.last().surname)},
                              {QStringLiteral("number"), rows.last().number},
                              {QStringLiteral("born"), rows.last().born}});
        }
    }
    /// The list of the rows numbered from @p least; where @p repeats, every
    /// record twice, the second with the number above 1000.
    PagedListRows paged(bool repeats = false, int least = 0)
    {
        const QString select = QStringLiteral("SELECT id AS \"Ид лица\", surname AS \"Фамилия\", number%1 AS \"Число\", "
                                              "born AS \"Дата рожд\" FROM paged_fixture WHERE number >= :least");
        return PagedListRows(*database.data,
                             {select.arg(QString()) + (repeats ? QStringLiteral(" UNION ALL ") + select.arg(QStringLiteral(" + 1000"))
                                                               : QString()),
                              {{QStringLiteral("least"), least}}},
                             QStringLiteral("Ид лица"), repeats, database.data->withSuffix(QStringLiteral("_Temp_PagedSorted")));
    }
};

/// The identifiers of every row, read front to back as a grid scrolls.
QList<qint64> readAll(PagedListRows& list)
{
    QList<qint64> ids;
    for (int row = 0; row < list.rowCount(); ++row)
        ids << list.row(row).at(0).toLongLong();
    return ids;
}

QString textKey(const QString& text) { return text.toUpper().replace(QStringLiteral("Ё"), QStringLiteral("Е")); }

} // namespace

class TestPagedListRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sortsEveryPageByTheDatabase_data() { test::addBackendData(); }
    void sortsEveryPageByTheDatabase();
    void repeatedKeysPageWithoutGapsOrTwins_data() { test::addBackendData(); }
    void repeatedKeysPageWithoutGapsOrTwins();
    void findsARecordBeyondTheFirstPage_data() { test::addBackendData(); }
    void findsARecordBeyondTheFirstPage();
    void emptyListSortsWithoutReading_data() { test::addBackendData(); }
    void emptyListSortsWithoutReading();
};

void TestPagedListRows::sortsEveryPageByTheDatabase()
{
    QFETCH(QString, backend);
    FixtureList fixture(backend);
    PagedListRows list = fixture.paged();
    QCOMPARE(list.fields(), QStringList({"Ид лица", "Фамилия", "Число", "Дата рожд"}));
    QCOMPARE(list.rowCount(), Rows);

    using Less = std::function<bool(const Row&, const Row&)>;
    const auto surname = [](const Row& a, const Row& b) {
        // Empty first; the Russian alphabet, case and ё aside; then the record.
        return std::tuple(!a.surname.isNull(), textKey(a.surname), a.id) < std::tuple(!b.surname.isNull(), textKey(b.surname), b.id);
    };
    const auto ymd = [](const Row& row) { return row.born.mid(6) + row.born.mid(3, 2) + row.born.left(2); };
    const QList<std::tuple<QString, Less, bool>> cases{
        {QString(), [](const Row& a, const Row& b) { return a.id < b.id; }, false},
        {QStringLiteral("[Ид лица]"), [](const Row& a, const Row& b) { return a.id < b.id; }, false},
        {QStringLiteral("[Фамилия]"), surname, true},
        {QStringLiteral("[Фамилия] DESC"),
         [](const Row& a, const Row& b) {
             // Empty last; equal surnames keep the records' order.
             return std::tuple(a.surname.isNull(), textKey(b.surname), a.id) < std::tuple(b.surname.isNull(), textKey(a.surname), b.id);
         },
         true},
        {QStringLiteral("[Число] DESC,[Дата рожд]"),
         [&](const Row& a, const Row& b) { return std::tuple(-a.number, ymd(a), a.id) < std::tuple(-b.number, ymd(b), b.id); },
         true},
        // Text naming no field of the list never reaches the SQL: the key order stays.
        {QStringLiteral("[Фамилия\"; DROP TABLE paged_fixture; --] DESC,[ci(surname)]"),
         [](const Row& a, const Row& b) { return a.id < b.id; }, false},
    };
    for (const auto& [sort, less, sortedTable] : cases) {
        list.setSort(sort);
        QCOMPARE(list.readsSortedTable(), sortedTable);
        QList<Row> expected = fixture.rows;
        std::sort(expected.begin(), expected.end(), less);
        QList<qint64> ids;
        for (const Row& row : expected)
            ids << row.id;
        QCOMPARE(readAll(list), ids);
        // The last page read straight after the first: the same rows as read in turn.
        QCOMPARE(list.row(Rows - 1).at(0).toLongLong(), ids.last());
        QCOMPARE(list.row(0).at(0).toLongLong(), ids.first());
    }
    QCOMPARE(list.rowCount(), Rows);
}

void TestPagedListRows::repeatedKeysPageWithoutGapsOrTwins()
{
    QFETCH(QString, backend);
    FixtureList fixture(backend);
    PagedListRows list = fixture.paged(true);
    QCOMPARE(list.rowCount(), 2 * Rows);
    for (const QString& sort : {QString(), QStringLiteral("[Фамилия]")}) {
        list.setSort(sort);
        QSet<std::pair<qint64, int>> seen;
        std::pair<bool, QString> previous{false, QString()};
        for (int row = 0; row < list.rowCount(); ++row) {
            const QVariantList values = list.row(row);
            seen.insert({values.at(0).toLongLong(), values.at(2).toInt()});
            const std::pair<bool, QString> key{!sort.isEmpty() && !values.at(1).isNull(),
                                               sort.isEmpty() ? QStringLiteral("%1").arg(values.at(0).toLongLong(), 20, 10, QChar(u'0'))
                                                              : textKey(values.at(1).toString())};
            QVERIFY2(!(key < previous), qPrintable(QStringLiteral("row %1 out of order").arg(row)));
            previous = key;
        }
        QCOMPARE(seen.size(), 2 * Rows);
    }
}

void TestPagedListRows::findsARecordBeyondTheFirstPage()
{
    QFETCH(QString, backend);
    FixtureList fixture(backend);
    const int beyond = PagedListRows::PageSize + 37;
    for (const QString& sort : {QString(), QStringLiteral("[Фамилия] DESC")}) {
        QVariantList shown;
        {
            PagedListRows list = fixture.paged();
            list.setSort(sort);
            shown = list.row(beyond);
        }
        // Found by a statement from its identifier alone, as after a rebuild.
        PagedListRows again = fixture.paged();
        again.setSort(sort);
        QCOMPARE(again.rowOf(shown.at(0)), beyond);
        QCOMPARE(again.row(beyond), shown);
        QCOMPARE(again.rowOf(ownId(999999)), -1);
    }
}

// A list that kept no row is sorted at once: asking each field's kind would
// read the whole source for a first value that is not there.
void TestPagedListRows::emptyListSortsWithoutReading()
{
    QFETCH(QString, backend);
    FixtureList fixture(backend);
    PagedListRows list = fixture.paged(false, 1000);
    QCOMPARE(list.rowCount(), 0);
    int statements = 0;
    db::setStatementObserver([&statements](const QString&, const db::Binds&) { ++statements; });
    list.setSort(QStringLiteral("[Фамилия], [Число] DESC, [Дата рожд]"));
    db::setStatementObserver({});
    QCOMPARE(statements, 0);
    QVERIFY(!list.readsSortedTable());
    QVERIFY(list.row(0).isEmpty());
}

QTEST_MAIN(TestPagedListRows)
#include "tst_pagedlistrows.moc"
