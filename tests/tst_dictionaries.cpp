/*
 * Tests the import of dictionary tables from CSV files into a fresh registry database, once per
 * backend row that test::addBackendData adds. The shipped dictionary folder must fill every table
 * in schema::dictionaryTables. Importing one file must either replace a table's rows with all of
 * the file's rows or leave them unchanged when any row fails. Importing into a table that is not a
 * dictionary must throw. writeCsv and categoryNames write the input and read back a sorted
 * snapshot to compare.
 */
#include "Dictionaries.h"
#include "TestDatabases.h"
#include "db/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tolma;

namespace {

// Every call writes the same Cyrillic file name with a space in it, so a later call in one test
// truncates and replaces the earlier file. If the file cannot be opened, the path is still
// returned with nothing written.
QString writeCsv(const QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.filePath(QStringLiteral("Категории ёлки.csv"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

QStringList categoryNames(db::Database& db)
{
    QStringList names;
    // ORDER BY 1 sorts by the selected name column, so two snapshots compare equal whenever they
    // hold the same rows, whatever order the backend stores them in.
    QSqlQuery rows = db.query(QStringLiteral("SELECT \"Наименование\" FROM \"Категория учёта\" ORDER BY 1"));
    while (rows.next())
        names << rows.value(0).toString();
    return names;
}

} // namespace

class TestDictionaries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Supplies the backend rows, so the test body runs once for each database backend.
    void shippedDictionariesLoad_data()
    {
        test::addBackendData();
    }
    void shippedDictionariesLoad()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        NoProgress progress;
        // The folder is read from the TOLMA_BIN_DIR environment variable; if it is unset, the path
        // becomes just "/dictionaries".
        schema::importDictionaryFolder(*db, qEnvironmentVariable("TOLMA_BIN_DIR") + QStringLiteral("/dictionaries"),
                                       progress);
        for (const QString& table : schema::dictionaryTables())
            QVERIFY2(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoted(table)).toInt() > 0, qPrintable(table));
        // Checks one known code's flag, so at least one non-text column was filled from the
        // shipped data and not left empty.
        QCOMPARE(db->scalar(QStringLiteral("SELECT \"Самостоятельный\" FROM \"Код МКБ\" WHERE \"Код\" = 'C16.0'")).toInt(), 1);
    }

    void importReplacesAllOrNothing_data()
    {
        test::addBackendData();
    }
    void importReplacesAllOrNothing()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        QTemporaryDir dir;
        NoProgress progress;
        // Covers a quoted comma, a doubled quote standing for one quote, a line break inside
        // quotes, and ё; the five physical lines give a header and three records.
        const QString good = writeCsv(dir, "Идентификатор,Наименование\n"
                                           "1,\"Ликвидаторы, 1986–1987 гг.\"\n"
                                           "2,\"Эвакуированные \"\"из зоны\"\"\nв 1986 г.\"\n"
                                           "3,Ёлкино\n");
        QCOMPARE(schema::importDictionary(*db, QStringLiteral("Категория учёта"), good, progress), 3);
        const QStringList loaded = categoryNames(*db);
        // The stored text has the doubled quote reduced to one and keeps the embedded line break.
        QVERIFY(loaded.contains(QStringLiteral("Эвакуированные \"из зоны\"\nв 1986 г.")));

        const QString bad = writeCsv(dir, "Идентификатор,Наименование\n7,Новая\nсемь,Плохая\n");
        try {
            schema::importDictionary(*db, QStringLiteral("Категория учёта"), bad, progress);
            QFAIL("a row with a bad number was loaded");
        } catch (const Error& error) {
            QVERIFY2(error.message().contains(QStringLiteral("строка 3")), qPrintable(error.message()));
        }
        // An unchanged snapshot shows that row 7 was not kept and the earlier three rows were not
        // deleted.
        QCOMPARE(categoryNames(*db), loaded);
    }

    void onlyDictionariesAreImported()
    {
        auto db = test::freshRegistry(QStringLiteral("sqlite"));
        QTemporaryDir dir;
        NoProgress progress;
        const QString csv = writeCsv(dir, "Идентификатор\n1\n");
        // "Человек" is not a dictionary table; the call must throw and the table must stay empty.
        QVERIFY_THROWS_EXCEPTION(Error, schema::importDictionary(*db, QStringLiteral("Человек"), csv, progress));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDictionaries)
#include "tst_dictionaries.moc"
