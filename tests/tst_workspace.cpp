/*
 * Tests Workspace snapshots and DictionaryLookup pick lists against every backend named by
 * test::backendNames(). Snapshot tests open a fresh registry for each row. They fill each work
 * table with rows from insertSampleRow(), and compare tables through dump(), which gives one text
 * line per row. The order of calls under test is createWorkspace, takeSnapshot, restoreSnapshot,
 * then dropWorkspace. Lookup tests share one session per backend through sharedSession(), which
 * imports the categories dictionary once.
 */
#include "Dictionaries.h"
#include "TestDatabases.h"
#include "data/DictionaryLookup.h"
#include "data/SqlSession.h"
#include "data/Workspace.h"

#include <QTest>

using namespace tolma;
using entry::Card;
namespace column = entry::work::column;

// Registers Card so it can be used as a QTest data column.
Q_DECLARE_METATYPE(tolma::entry::Card)

namespace {

// The dictionary table used for the import and every lookup below.
const QString Categories = QStringLiteral("Категория учёта");

/// A value for each column of a row: distinct per row, mixed-case Cyrillic for text.
QVariant sampleValue(const entry::WorkColumn& workColumn, int row)
{
    // Text is cut to the column width so the insert fits. Id64 values lie far beyond 32 bits to
    // check 64-bit storage.
    switch (workColumn.kind) {
    case db::ColumnKind::Text:
        return (QStringLiteral("Ёлка%1").arg(row)).left(workColumn.width);
    case db::ColumnKind::Id64:
        return 930000700000000000LL + row;
    case db::ColumnKind::SmallInt:
        return 1986 + row;
    default:
        // Row 1 gives 13 and row 2 gives 16, never the row number itself.
        return 10 + 3 * row;  // not a row number, so a lost first column shows
    }
}

void insertSampleRow(db::Database& db, const entry::WorkTable& table, int row)
{
    // An identity table's first column is filled by the database, so no value is supplied for it.
    const QList<entry::WorkColumn> columns = table.identity ? table.columns.mid(1) : table.columns;
    QStringList names;
    QStringList placeholders;
    db::Binds binds;
    for (const entry::WorkColumn& workColumn : columns) {
        // Bind keys are positional (c0, c1, …) rather than column names.
        const QString key = QStringLiteral("c%1").arg(placeholders.size());
        names << workColumn.name;
        placeholders << QLatin1Char(':') + key;
        binds.insert(key, sampleValue(workColumn, row));
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(db::quoted(table.name), entry::quotedNames(names), placeholders.join(QStringLiteral(", "))),
            binds);
}

/// Every row of the table, in the order of its first column.
QStringList dump(db::Database& db, const QString& table, const QStringList& columns)
{
    // Ordering by the first column makes two dumps comparable whatever order the backend stores
    // rows in.
    QSqlQuery rows = db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                  .arg(entry::quotedNames(columns), db::quoted(table), db::quoted(columns.first())));
    QStringList lines;
    while (rows.next()) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i)
            values << rows.value(i).toString();
        lines << values.join(QLatin1Char('|'));
    }
    return lines;
}

void importDictionary(db::Database& db, const QString& table)
{
    NoProgress progress;
    // Reads "<TOLMA_BIN_DIR>/dictionaries/<table>.csv".
    const QString folder = qEnvironmentVariable("TOLMA_BIN_DIR") + QStringLiteral("/dictionaries/");
    schema::importDictionary(db, table, folder + table + QStringLiteral(".csv"), progress);
}

QString categoryName(db::Database& db, int id)
{
    return db.scalar(QStringLiteral("SELECT \"Наименование\" FROM \"Категория учёта\" WHERE \"Идентификатор\" = :id"),
                     {{QStringLiteral("id"), id}})
        .toString();
}

/// A data row named "<backend>/<case>" whose first column is the backend.
QTestData& backendRow(const QString& backend, const char* name)
{
    // Returns the row so the caller can stream further columns after the backend.
    return QTest::newRow(qPrintable(backend + QLatin1Char('/') + QString::fromUtf8(name))) << backend;
}

} // namespace

class TestWorkspace : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restoreReturnsToLastSnapshot_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<Card>("card");
        // Each backend gets one row per card listed here.
        const std::pair<const char*, Card> cards[] = {{"registration", Card::Registration},
                                                      {"coupon", Card::Coupon},
                                                      {"death cause", Card::DeathCause},
                                                      {"oncology", Card::Oncology}};
        for (const QString& backend : test::backendNames()) {
            for (const auto& [name, card] : cards)
                backendRow(backend, name) << card;
        }
    }
    void restoreReturnsToLastSnapshot()
    {
        QFETCH(QString, backend);
        QFETCH(Card, card);
        // A fresh registry for each row, so earlier rows leave no tables behind.
        entry::SqlSession session(test::freshRegistry(backend));
        entry::Workspace workspace(session);
        db::Database& db = session.db();
        workspace.createWorkspace(card);
        const auto tables = entry::creationOrder(card);
        for (const entry::WorkTable* table : tables)
            insertSampleRow(db, *table, 1);
        workspace.takeSnapshot(card);
        // A second snapshot replaces the first one.
        for (const entry::WorkTable* table : tables)
            insertSampleRow(db, *table, 2);
        workspace.takeSnapshot(card);
        // Captured right after the second snapshot: the state that restoreSnapshot must bring
        // back.
        QMap<QString, QStringList> snapshot;
        for (const entry::WorkTable* table : tables)
            snapshot[table->name] = dump(db, table->name, table->columnNames());

        // Replaces every table's contents with row 3, so a restore that does nothing would fail
        // the comparison.
        for (const entry::WorkTable* table : tables) {
            db.exec(QStringLiteral("DELETE FROM ") + db::quoted(table->name));
            insertSampleRow(db, *table, 3);
        }
        workspace.restoreSnapshot(card);
        for (const entry::WorkTable* table : tables) {
            // Two rows confirm the snapshot held both row 1 and row 2.
            QCOMPARE(snapshot[table->name].size(), 2);
            QCOMPARE(dump(db, table->name, table->columnNames()), snapshot[table->name]);
        }

        // Dropping must remove both the work tables and their backup copies named by backupOf().
        workspace.dropWorkspace(card);
        const QStringList left = db.tables();
        for (const entry::WorkTable* table : tables) {
            QVERIFY2(!left.contains(table->name), qPrintable(table->name));
            QVERIFY2(!left.contains(entry::work::backupOf(table->name)), qPrintable(table->name));
        }
        // The card opens again on the same connection.
        workspace.createWorkspace(card);
        workspace.dropWorkspace(card);
    }

    void restoreRenumbersInSnapshotOrder_data() { test::addBackendData(); }
    void restoreRenumbersInSnapshotOrder()
    {
        QFETCH(QString, backend);
        entry::SqlSession session(test::freshRegistry(backend));
        entry::Workspace workspace(session);
        db::Database& db = session.db();
        workspace.createWorkspace(Card::Registration);
        const QString dose = db::quoted(entry::work::Dose);
        const auto addDose = [&](const QString& value) {
            db.exec(QStringLiteral("INSERT INTO %1 (\"Dose\") VALUES (:v)").arg(dose), {{QStringLiteral("v"), value}});
        };
        // Doses get StrNum 1, 2 and 3. Deleting 2 and editing 1 leaves (1, "1,5") and (3, "3,0")
        // in the snapshot.
        for (const char* value : {"1,0", "2,0", "3,0"})
            addDose(QString::fromUtf8(value));
        db.exec(QStringLiteral("DELETE FROM %1 WHERE \"StrNum\" = 2").arg(dose));
        // An edited row is stored anew by the server; it must keep its place in the grid.
        db.exec(QStringLiteral("UPDATE %1 SET \"Dose\" = '1,5' WHERE \"StrNum\" = 1").arg(dose));
        workspace.takeSnapshot(Card::Registration);
        db.exec(QStringLiteral("DELETE FROM %1 WHERE \"StrNum\" = 1").arg(dose));
        addDose(QStringLiteral("4,0"));

        // The dose added after the snapshot is discarded. The two rows come back renumbered 1 and
        // 2 in snapshot order.
        workspace.restoreSnapshot(Card::Registration);
        const QStringList columns{column::StrNum, column::Dose};
        QCOMPARE(dump(db, entry::work::Dose, columns), (QStringList{QStringLiteral("1|1,5"), QStringLiteral("2|3,0")}));
        // New rows go on numbering after the restored ones.
        addDose(QStringLiteral("5,0"));
        QCOMPARE(dump(db, entry::work::Dose, columns).last(), QStringLiteral("3|5,0"));
    }

    void pickListOffersUnusedEntries_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QList<int>>("used");  // 0: a row whose entry is not resolved yet
        QTest::addColumn<int>("current");      // 0: a new row
        for (const QString& backend : test::backendNames()) {
            backendRow(backend, "empty grid") << QList<int>{} << 0;
            backendRow(backend, "new row beside two") << QList<int>{1, 3} << 0;
            backendRow(backend, "current row keeps its own") << QList<int>{1, 3} << 3;
            backendRow(backend, "unresolved row hides nothing") << QList<int>{1, 0} << 0;
        }
    }
    void pickListOffersUnusedEntries()
    {
        QFETCH(QString, backend);
        QFETCH(QList<int>, used);
        QFETCH(int, current);
        // A shared session avoids importing the dictionary again for every row.
        entry::SqlSession& session = sharedSession(backend);
        db::Database& db = session.db();
        entry::Workspace workspace(session);
        workspace.createWorkspace(Card::Registration);
        for (int id : used) {
            // The category id goes into StrNum. An id of 0 inserts NULL with a name not in the
            // dictionary.
            db.exec(QStringLiteral("INSERT INTO \"#Categor\" (\"StrNum\", \"Category\") VALUES (:id, :name)"),
                    {{QStringLiteral("id"), id > 0 ? QVariant(id) : QVariant()},
                     {QStringLiteral("name"), id > 0 ? categoryName(db, id) : QStringLiteral("Нечто ещё")}});
        }
        // The current row's own entry is passed so it stays on offer.
        const QString currentName = current > 0 ? categoryName(db, current) : QString();
        const QStringList offered =
            entry::DictionaryLookup(session).FillPickList(Categories, entry::work::Categor, currentName);
        // Dropped before any check, because a failing QVERIFY returns early and would leave the
        // workspace on the shared session.
        workspace.dropWorkspace(Card::Registration);

        // Expected size: all categories minus those used by other rows. Unresolved rows and the
        // current row hide nothing.
        const int all = db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Категория учёта\"")).toInt();
        int hidden = 0;
        for (int id : used) {
            if (id > 0 && id != current) {
                QVERIFY2(!offered.contains(categoryName(db, id)), qPrintable(categoryName(db, id)));
                ++hidden;
            }
        }
        if (current > 0)
            QVERIFY(offered.contains(currentName));
        QCOMPARE(offered.size(), all - hidden);
        // Expects id 1 first, or id 2 when id 1 is used by another row. For used {1, 3} with
        // current 3 that gives 2.
        QCOMPARE(offered.first(), categoryName(db, used.contains(1) && current != 1 ? 2 : 1));
    }

    void pickListRefusesForeignTables()
    {
        entry::SqlSession& session = sharedSession(QStringLiteral("sqlite"));
        entry::DictionaryLookup lookup(session);
        // Only the categories dictionary paired with its own work table is accepted. Any other
        // dictionary or table throws Error.
        QVERIFY_THROWS_EXCEPTION(Error, lookup.FillPickList(QStringLiteral("Специалист"), entry::work::Categor, {}));
        QVERIFY_THROWS_EXCEPTION(Error, lookup.FillPickList(Categories, QStringLiteral("Человек"), {}));
        QVERIFY_THROWS_EXCEPTION(Error, lookup.ResolveDictionaryName(QStringLiteral("Человек"), QStringLiteral("Ёж")));
    }

    void resolvesOnlyExactNames_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected");  // 0: none
        const QString evacuated =
            QStringLiteral("Эвакуированные (переселённые) вследствие аварии на ПО «Маяк» и сбросов отходов в р. Теча");
        for (const QString& backend : test::backendNames()) {
            backendRow(backend, "known") << evacuated << 15;
            // Replacing ё with е must not match, so names are compared exactly.
            backendRow(backend, "ё written as е") << QString(evacuated).replace(u'ё', u'е') << 0;
            backendRow(backend, "unknown") << QStringLiteral("Нет такой категории") << 0;
            backendRow(backend, "empty") << QString() << 0;
            // A quote in the name must not break the query. It resolves to nothing.
            backendRow(backend, "apostrophe") << QStringLiteral("О'Брайен") << 0;
        }
    }
    void resolvesOnlyExactNames()
    {
        QFETCH(QString, backend);
        QFETCH(QString, name);
        QFETCH(int, expected);
        entry::DictionaryLookup lookup(sharedSession(backend));
        // value_or(0) turns "not found" into the 0 used by the data rows.
        QCOMPARE(lookup.ResolveDictionaryName(Categories, name).value_or(0), expected);
    }

private:
    /// One registry per backend with the registration categories loaded.
    entry::SqlSession& sharedSession(const QString& backend)
    {
        // operator[] creates an empty entry on first use, which is then filled.
        auto& session = m_sessions[backend];
        if (!session) {
            session = std::make_unique<entry::SqlSession>(test::freshRegistry(backend));
            importDictionary(session->db(), Categories);
        }
        return *session;
    }

    // Sessions live as long as the test object, one per backend name.
    std::map<QString, std::unique_ptr<entry::SqlSession>> m_sessions;
};

QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_workspace.moc"
