/*
 * Tests db::RowLoader, which adds rows to a table in batches limited by a byte size, on every
 * backend named by test::backendNames(). Each test creates a table with one column per value type
 * the loader must carry, plus a column whose name is longer than the server keeps. It loads rows
 * through loadAll and reads them back ordered by the id column. Both the stored rows and the
 * expected rows pass through normalised(), so engines that hand values back as different types
 * still compare equal. The second test checks that a refused row leaves nothing of its load
 * behind, whether the loader runs in the caller's transaction or its own.
 */
#include "TestDatabases.h"
#include "db/Database.h"
#include "db/RowLoader.h"
#include "db/Transaction.h"

#include <QDateTime>
#include <QTest>
#include <limits>
#include <optional>

using namespace tolma;

namespace {

// Longer than the server keeps, so its name only matches through the dialect's rewrite.
const QString LongColumn =
    QStringLiteral("Использовалась медицинская карта при заполнении раздела о перенесённых заболеваниях");
const QString Table = QStringLiteral("Загружаемые строки");
// This order must match the value positions in awkwardRows() and the column numbers in
// normalised(). A column added here has to be added at the same position in both.
const QStringList Columns{QStringLiteral("Ид"),       QStringLiteral("Фамилия"), QStringLiteral("Примечание"),
                          QStringLiteral("Рождение"), QStringLiteral("Отметка"), QStringLiteral("Доля"),
                          QStringLiteral("Снимок"),   QStringLiteral("Признак"), LongColumn};

void createTable(db::Database& db)
{
    // Binary data needs BYTEA on Postgres and BLOB on the other engine. The unique constraint is
    // named so the refusal test can check that the server reports that name.
    const bool server = db.engine() == db::Engine::Postgres;
    db.exec(QStringLiteral("CREATE TABLE %1 (\"Ид\" BIGINT NOT NULL, \"Фамилия\" VARCHAR(60) NOT NULL, "
                           "\"Примечание\" TEXT, \"Рождение\" DATE, \"Отметка\" TIMESTAMP, "
                           "\"Доля\" DOUBLE PRECISION, \"Снимок\" %2, \"Признак\" BOOLEAN, %3 VARCHAR(20), "
                           "CONSTRAINT \"Ид занят\" UNIQUE (\"Ид\"))")
                .arg(db::quoted(Table), server ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"),
                     db::quoted(LongColumn)));
}

// Returns an invalid QVariant, which the loader must store as SQL NULL.
QVariant nullValue() { return QVariant(); }

// Each value tests an edge: tabs and both kinds of line ending in text, bytes including a zero
// byte and 0xFF, a leap-day timestamp with milliseconds, extreme and tiny doubles, the largest
// qint64, and backslash-N as both text and bytes. Row three also holds an empty text beside NULLs.
// The length 5 keeps the embedded zero byte that the plain C-string constructor would stop at.
QList<QVariantList> awkwardRows()
{
    const QDateTime stamp(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
    return {
        {930000700000000001LL, QStringLiteral("Ёлкина\tАлёна"), QStringLiteral("строка 1\nстрока 2\r\nконец"),
         QDate(1986, 4, 26), stamp, 0.1, QByteArray("\x00\\\t\n\xff", 5), true, QStringLiteral("ёЁ")},
        {930000700000000002LL, QStringLiteral("C:\\Документы\\новый"), QString(), QDate(1900, 1, 1),
         QDateTime(QDate(1999, 12, 31), QTime(0, 0)), -2.5e17, QByteArray("\\N"), false, nullValue()},
        {930000700000000003LL, QStringLiteral("\\N"), nullValue(), nullValue(), nullValue(),
         std::numeric_limits<double>::max(), nullValue(), nullValue(), QStringLiteral("")},
        {std::numeric_limits<qint64>::max(), QStringLiteral("ПЁТР петрович Ёж"), QStringLiteral("\\\\t \\n"),
         QDate(2024, 2, 29), stamp.addMSecs(1), 1e-300, QByteArray("abc"), true, QStringLiteral("\t")},
    };
}

/// The stored value of a column in the form the test compares: engines
/// differ in how they hand back dates, flags and numbers.
QVariant normalised(const QVariant& value, qsizetype column)
{
    // Qt's drivers bind a null text as NULL.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull()))
        return QStringLiteral("<NULL>");
    // Only the column index decides the conversion. For example, a flag an engine returns as the
    // integer 1 becomes true in column 7, and column 8 is compared as text, so an empty string
    // stays distinct from the NULL marker.
    switch (column) {
    case 0:
        return value.toLongLong();
    case 3:
        return value.toDate();
    case 4:
        return value.toDateTime();
    case 5:
        return value.toDouble();
    case 6:
        return value.toByteArray();
    case 7:
        return value.toBool();
    default:
        return value.toString();
    }
}

// Columns are named explicitly in the Columns order. Sorting by id gives the same order as
// awkwardRows(), whose ids ascend up to the qint64 maximum.
QList<QVariantList> storedRows(db::Database& db)
{
    QStringList names;
    for (const QString& column : Columns)
        names << db::quoted(column);
    QSqlQuery query = db.query(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY \"Ид\"").arg(names.join(QStringLiteral(", ")), db::quoted(Table)));
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (qsizetype column = 0; column < Columns.size(); ++column)
            row << normalised(query.value(int(column)), column);
        rows << row;
    }
    return rows;
}

// Puts the expected rows through the same conversions as the stored ones, so a null QString()
// becomes the NULL marker on both sides.
QList<QVariantList> normalisedRows(const QList<QVariantList>& rows)
{
    QList<QVariantList> result;
    for (const QVariantList& row : rows) {
        QVariantList normalisedRow;
        for (qsizetype column = 0; column < row.size(); ++column)
            normalisedRow << normalised(row.at(column), column);
        result << normalisedRow;
    }
    return result;
}

void compareRows(const QList<QVariantList>& actual, const QList<QVariantList>& expected)
{
    // The sizes are compared first so the loops below never read past a short result. Each
    // mismatch message names the row index, the column name and both values.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype row = 0; row < expected.size(); ++row) {
        for (qsizetype column = 0; column < Columns.size(); ++column) {
            const QVariant& got = actual.at(row).at(column);
            const QVariant& want = expected.at(row).at(column);
            QVERIFY2(got == want, qPrintable(QStringLiteral("строка %1, столбец «%2»: %3 вместо %4")
                                                 .arg(row)
                                                 .arg(Columns.at(column), got.toString(), want.toString())));
        }
    }
}

void loadAll(db::Database& db, const QList<QVariantList>& rows, qsizetype batchBytes)
{
    db::RowLoader loader(db, Table, Columns, batchBytes);
    for (const QVariantList& row : rows)
        loader.add(row);
    loader.finish();
    // The count the loader reports after finish() must equal the number of rows passed in.
    QCOMPARE(loader.rows(), rows.size());
}

} // namespace

class TestRowLoader : public QObject {
    Q_OBJECT

private slots:
    void awkwardValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<qsizetype>("batchBytes");
        for (const QString& backend : test::backendNames()) {
            // The default batch limit is labelled as one batch for all four rows. A one-byte limit
            // is labelled row by row, which sends each row on its own.
            QTest::newRow(qPrintable(backend + QStringLiteral("/one batch"))) << backend << db::RowLoader::DefaultBatchBytes;
            QTest::newRow(qPrintable(backend + QStringLiteral("/row by row"))) << backend << qsizetype(1);
        }
    }

    // Every value comes back as it went in, NULL apart from the empty text
    // and from the text "\N", a null text as NULL on both engines, long
    // names through the dialect's rewrite.
    void awkwardValuesRoundTrip()
    {
        QFETCH(QString, backend);
        QFETCH(qsizetype, batchBytes);
        // Each data row gets a fresh database, so earlier rows leave nothing behind.
        auto db = db::Database::open(test::freshDatabase(backend));
        createTable(*db);
        loadAll(*db, awkwardRows(), batchBytes);
        compareRows(storedRows(*db), normalisedRows(awkwardRows()));
    }

    void refusedRowLeavesTableUnchanged_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("callersTransaction");
        QTest::addColumn<qsizetype>("batchBytes");
        QTest::addColumn<QVariantList>("refused");
        // The duplicate repeats the id of the second stored row and breaks the named unique
        // constraint. The other row leaves the NOT NULL surname empty.
        const QVariantList duplicate{930000700000000002LL, QStringLiteral("Повтор"), nullValue(), nullValue(),
                                     nullValue(), nullValue(), nullValue(), nullValue(), nullValue()};
        const QVariantList noName{930000700000000099LL, nullValue(), QStringLiteral("без фамилии"), nullValue(),
                                  nullValue(), nullValue(), nullValue(), nullValue(), nullValue()};
        for (const QString& backend : test::backendNames()) {
            for (const bool callers : {true, false}) {
                const QString prefix = backend + (callers ? QStringLiteral("/caller's transaction")
                                                          : QStringLiteral("/own transaction"));
                QTest::newRow(qPrintable(prefix + QStringLiteral("/unique, one batch")))
                    << backend << callers << db::RowLoader::DefaultBatchBytes << duplicate;
                QTest::newRow(qPrintable(prefix + QStringLiteral("/unique, row by row")))
                    << backend << callers << qsizetype(1) << duplicate;
                QTest::newRow(qPrintable(prefix + QStringLiteral("/not null, row by row")))
                    << backend << callers << qsizetype(1) << noName;
            }
        }
    }

    // Good rows before and after a refused one, some already sent: the load
    // fails with the engine's message and not one row of it stays.
    void refusedRowLeavesTableUnchanged()
    {
        QFETCH(QString, backend);
        QFETCH(bool, callersTransaction);
        QFETCH(qsizetype, batchBytes);
        QFETCH(QVariantList, refused);
        auto db = db::Database::open(test::freshDatabase(backend));
        createTable(*db);
        // The first two rows are loaded before the failing load, and before is their snapshot for
        // the final comparison.
        loadAll(*db, awkwardRows().mid(0, 2), db::RowLoader::DefaultBatchBytes);
        const QList<QVariantList> before = storedRows(*db);

        // The refused row sits between two good ones. With a one-byte batch the row before it has
        // already been sent when the refusal comes, and that row must vanish too.
        const QList<QVariantList> load{awkwardRows().at(2), refused, awkwardRows().at(3)};
        try {
            // When engaged, the loader runs inside the caller's transaction. The transaction is
            // destroyed as the exception leaves the try block, and the check after the catch
            // expects no transaction left open in either case.
            std::optional<db::Transaction> transaction;
            if (callersTransaction)
                transaction.emplace(*db);
            loadAll(*db, load, batchBytes);
            if (transaction)
                transaction->commit();
            QFAIL("the refused row was loaded");
        } catch (const db::DbError& error) {
            QVERIFY2(!error.driverText().isEmpty(), qPrintable(error.message()));
            QVERIFY2(error.message().contains(error.driverText()), qPrintable(error.message()));
            // The server names what was refused.
            if (backend == QStringLiteral("postgres") && refused.at(1).isNull())
                QVERIFY2(error.driverText().contains(QStringLiteral("Фамилия")), qPrintable(error.driverText()));
            else if (backend == QStringLiteral("postgres"))
                QCOMPARE(error.constraintName(), QStringLiteral("Ид занят"));
        }
        QVERIFY(!db->inTransaction());
        compareRows(storedRows(*db), before);
        // The connection goes on working.
        loadAll(*db, {awkwardRows().at(2)}, batchBytes);
        QCOMPARE(storedRows(*db).size(), before.size() + 1);
    }
};

QTEST_GUILESS_MAIN(TestRowLoader)
#include "tst_rowloader.moc"
