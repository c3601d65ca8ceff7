/*
 * Tests the database layer on every backend from test::addBackendData: cascading deletes and
 * identifier updates, identifier allocation from two threads at once, 64-bit identifiers beyond
 * double precision, the ci and dmy SQL functions, and transaction behaviour after tolerated and
 * fatal failures. Most tests build a fresh registry for each data row through test::freshRegistry.
 * The function-table tests instead reuse one registry per backend through sharedRegistry, so they
 * clear the person table first. insertPersonWithDocuments writes the fixture rows in one
 * transaction. Allocator threads open their own connections from the parameters freshRegistry
 * fills in.
 */
#include "Identifiers.h"
#include "TestDatabases.h"
#include "db/Database.h"
#include "db/TextFunctions.h"
#include "db/Transaction.h"

#include <QSet>
#include <QTest>
#include <QThread>

using namespace tolma;

namespace {

// Values above 2^53 have no exact double form. Any bind or result that passes through floating
// point would change them and break the equality checks below.
constexpr qint64 PersonId = 930000700000000001LL;  // above 2^53
constexpr qint64 RecordId = 930000700000000005LL;
constexpr qint64 DiseaseId = 930000700000000009LL;

// Reads COUNT(*) through scalar. The table name goes through db::quoted because the Cyrillic names
// contain spaces and must be quoted identifiers.
qint64 count(db::Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoted(table)).toLongLong();
}

/// A person with a registration card and a coupon, each with detail rows.
void insertPersonWithDocuments(db::Database& db)
{
    // These three named values are shared by all statements, but each statement receives only the
    // names it actually mentions.
    const db::Binds person{{QStringLiteral("p"), PersonId}, {QStringLiteral("r"), RecordId}, {QStringLiteral("d"), DiseaseId}};
    const QStringList statements{
        QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\", \"Фамилия\", \"Имя\", \"Отчество\", \"Пол\") "
                       "VALUES (:p, 'Ёлкина', 'Алёна', 'Петровна', 2)"),
        QStringLiteral("INSERT INTO \"Учёт\" VALUES (:r, 1, 12345678, 0, 4242)"),
        QStringLiteral("INSERT INTO \"Категоризация\" VALUES (:r, 1, 'АБ', 777, 1)"),
        QStringLiteral("INSERT INTO \"Медицинское обследование\" (\"Идентификатор\", \"Отчётный год\") VALUES (:r, 2021)"),
        QStringLiteral("INSERT INTO \"Осмотр\" VALUES (:r, 3, 2021, 5, 17)"),
        QStringLiteral("INSERT INTO \"Обследование\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                       "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", \"Идентификатор учёта\") "
                       "VALUES (:p, 1995, 3, 2, 1, :r)"),
        QStringLiteral("INSERT INTO \"Обследование\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                       "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", \"Идентификатор МО\") "
                       "VALUES (:p, 2021, 6, 1, 2, :r)"),
        QStringLiteral("INSERT INTO \"Место жительства\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                       "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", \"Подтип обследования\", "
                       "\"Населённый пункт\") VALUES (:p, 1995, 3, 2, 1, 1, 'Новозыбков')"),
        QStringLiteral("INSERT INTO \"Заболевание\" (\"Идентификатор\", \"Идентификатор человека\", \"Дата обследования Год\", "
                       "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", \"Подтип обследования\", "
                       "\"Код заболевания\") VALUES (:d, :p, 2021, 6, 1, 2, 10, 'I20.8')"),
        QStringLiteral("INSERT INTO \"Лечение\" VALUES (:d, 1, 1, 2, 14, 1)"),
    };
    // All ten inserts share one transaction. If any exec throws, commit is never reached.
    db::Transaction transaction(db);
    for (const QString& sql : statements) {
        // A bind is added only when ":name" occurs in the SQL text. For example, the "Лечение"
        // insert mentions only :d, so it gets just d, while the "Заболевание" insert gets d and p.
        db::Binds binds;
        for (auto it = person.cbegin(); it != person.cend(); ++it) {
            if (sql.contains(QLatin1Char(':') + it.key()))
                binds.insert(it.key(), it.value());
        }
        db.exec(sql, binds);
    }
    transaction.commit();
}

/// Allocates identifiers in its own connection, one transaction each.
class Allocator : public QThread {
public:
    // Each thread holds its own copy of the connection parameters and the number of rounds.
    Allocator(db::ConnectionParams params, int rounds) : m_params(std::move(params)), m_rounds(rounds) {}
    // Filled only by run. The main thread reads it after wait() has returned.
    QList<qint64> ids;
    // Holds the message of the Error that stopped the loop. It stays empty when every round
    // finished.
    QString failure;

protected:
    void run() override
    {
        try {
            // The connection is opened inside run, so each thread uses a connection of its own
            // rather than the test's.
            auto db = db::Database::open(m_params);
            for (int i = 0; i < m_rounds; ++i) {
                // Allocation and insert commit together in one transaction per round. The test
                // then checks that the two threads never received the same value.
                db::Transaction transaction(*db);
                const qint64 id = schema::nextIdentifier(*db, QStringLiteral("Учёт"));
                db->exec(QStringLiteral("INSERT INTO \"Учёт\" (\"Идентификатор\") VALUES (:id)"), {{QStringLiteral("id"), id}});
                transaction.commit();
                ids << id;
            }
        } catch (const Error& error) {
            // The catch ends the loop. ids keeps only the values allocated before the failure.
            failure = error.message();
        }
    }

private:
    db::ConnectionParams m_params;
    int m_rounds;
};

} // namespace

// Each test's _data slot supplies one row per backend. caseInsensitiveMatch and dateText cross the
// backends with their own cases.
class TestDatabase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void personDeleteCascades_data() { test::addBackendData(); }
    void personDeleteCascades()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        insertPersonWithDocuments(*db);
        // The person is deleted directly. The four dependent tables must empty through cascades,
        // not through explicit deletes.
        db->exec(QStringLiteral("DELETE FROM \"Человек\" WHERE \"Идентификатор\" = :p"), {{QStringLiteral("p"), PersonId}});
        for (const char* table : {"Обследование", "Место жительства", "Заболевание", "Лечение"})
            QVERIFY2(count(*db, QString::fromUtf8(table)) == 0, table);
        // Form records are not owned by the document: they stay until deleted.
        QCOMPARE(count(*db, QStringLiteral("Учёт")), 1);
    }

    void identifierUpdateCascades_data() { test::addBackendData(); }
    void identifierUpdateCascades()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        insertPersonWithDocuments(*db);
        // Both new values come from composeIdentifier with the same first two arguments, and they
        // differ from the fixture's identifiers.
        const qint64 moved = schema::composeIdentifier(93, 12, 1);
        const qint64 movedDisease = schema::composeIdentifier(93, 12, 9);
        // Changing primary keys must cascade: both "Обследование" rows and the "Место жительства"
        // row follow the person, and the "Лечение" row follows the disease.
        db->exec(QStringLiteral("UPDATE \"Человек\" SET \"Идентификатор\" = :n WHERE \"Идентификатор\" = :p"),
                 {{QStringLiteral("n"), moved}, {QStringLiteral("p"), PersonId}});
        db->exec(QStringLiteral("UPDATE \"Заболевание\" SET \"Идентификатор\" = :n WHERE \"Идентификатор\" = :d"),
                 {{QStringLiteral("n"), movedDisease}, {QStringLiteral("d"), DiseaseId}});
        const db::Binds binds{{QStringLiteral("n"), moved}};
        // Expects 2 because insertPersonWithDocuments writes two "Обследование" rows for the
        // person.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Обследование\" WHERE \"Идентификатор человека\" = :n"), binds)
                     .toInt(),
                 2);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Место жительства\" WHERE \"Идентификатор человека\" = :n"),
                            binds)
                     .toInt(),
                 1);
        // There is only one "Лечение" row, so this unfiltered scalar is unambiguous.
        QCOMPARE(db->scalar(QStringLiteral("SELECT \"Идентификатор заболевания\" FROM \"Лечение\"")).toLongLong(),
                 movedDisease);
    }

    void concurrentAllocationNeverRepeats_data() { test::addBackendData(); }
    void concurrentAllocationNeverRepeats()
    {
        QFETCH(QString, backend);
        db::ConnectionParams params;
        // freshRegistry also fills params, so both threads can open their own connections to the
        // same database.
        auto db = test::freshRegistry(backend, &params);
        const int rounds = 40;
        Allocator first(params, rounds);
        Allocator second(params, rounds);
        first.start();
        second.start();
        // Each wait is limited to 300000 ms, so a stuck thread fails the test instead of hanging
        // it.
        QVERIFY(first.wait(300000) && second.wait(300000));
        QVERIFY2(first.failure.isEmpty(), qPrintable(first.failure));
        QVERIFY2(second.failure.isEmpty(), qPrintable(second.failure));
        const QList<qint64> all = first.ids + second.ids;
        // The set has 80 members only if none of the 2 × 40 values repeat across or within the
        // threads.
        QCOMPARE(QSet<qint64>(all.cbegin(), all.cend()).size(), 2 * rounds);
        // base is the organisation's first identifier, as firstIdentifierOfAnOrganisation
        // confirms. Eighty distinct values inside [base, base + 80) means the allocation left no
        // gaps.
        const qint64 base = schema::composeIdentifier(test::FixtureCentre, test::FixtureOrganisation, 0);
        for (qint64 id : all)
            QVERIFY(id >= base && id < base + 2 * rounds);
    }

    void firstIdentifierOfAnOrganisation_data() { test::addBackendData(); }
    void firstIdentifierOfAnOrganisation()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        // A row of another organisation must not count.
        db->exec(QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\") VALUES (:id)"),
                 {{QStringLiteral("id"), schema::composeIdentifier(93, 8, 5)}});
        // nextIdentifier is called inside a transaction, as Allocator does. The transaction is
        // never committed.
        db::Transaction transaction(*db);
        QCOMPARE(schema::nextIdentifier(*db, QStringLiteral("Человек")),
                 schema::composeIdentifier(test::FixtureCentre, test::FixtureOrganisation, 0));
    }

    void largeIdentifiersSurvive_data() { test::addBackendData(); }
    void largeIdentifiersSurvive()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        // (1 << 53) + 1 is the smallest integer a double cannot hold exactly, and the last value
        // is the largest qint64.
        const QList<qint64> ids{(1LL << 53) + 1, 930000700000000001LL, 9223372036854775807LL};
        for (qint64 id : ids)
            db->exec(QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\") VALUES (:id)"), {{QStringLiteral("id"), id}});
        // The second column computes the organisation in SQL. For example, 930000700000000001 /
        // 100000000000 = 9300007, and % 1000 gives 7. The test requires this to equal
        // schema::organisationOf, which needs exact 64-bit integer division on the backend.
        QSqlQuery rows = db->query(QStringLiteral(
            "SELECT \"Идентификатор\", \"Идентификатор\" / 100000000000 % 1000 FROM \"Человек\" ORDER BY 1"));
        // ORDER BY 1 returns the ids in ascending order, which is the order of the ids list.
        for (qint64 id : ids) {
            QVERIFY(rows.next());
            QCOMPARE(rows.value(0).toLongLong(), id);
            QCOMPARE(rows.value(1).toLongLong(), schema::organisationOf(id));
        }
        // A large identifier must also match exactly when it is a bound value in WHERE.
        QCOMPARE(db->scalar(QStringLiteral("SELECT \"Идентификатор\" FROM \"Человек\" WHERE \"Идентификатор\" = :id"),
                            {{QStringLiteral("id"), ids.at(1)}})
                     .toLongLong(),
                 ids.at(1));
    }

    void caseInsensitiveMatch_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        // The cases cover case folding, ё and е matching each other in both directions, trailing
        // blanks, й kept apart from и, and an apostrophe in the bound pattern acting as plain
        // text.
        const struct {
            const char* name;
            const char* stored;
            const char* pattern;
            bool matches;
        } cases[] = {
            {"lower finds upper", "ЁЛКИН", "ёлкин", true},
            {"е finds ё", "Ёлкин", "елкин", true},
            {"ё finds е", "Елкин", "Ёлк%", true},
            {"mixed case prefix", "Щукина-Семёнова", "щукина%", true},
            {"trailing blanks ignored", "Петров  ", "петров", true},
            {"other letter", "Ёлкин", "Олкин", false},
            {"й is not и", "Йорданов", "иорданов", false},
            {"apostrophe is data", "Д'Артаньян", "д'арт%", true},
        };
        for (const auto& backendRow : test::backendNames()) {
            for (const auto& c : cases) {
                QTest::newRow(qPrintable(backendRow + QLatin1Char('/') + QString::fromUtf8(c.name)))
                    << backendRow << QString::fromUtf8(c.stored) << QString::fromUtf8(c.pattern) << c.matches;
            }
        }
    }
    void caseInsensitiveMatch()
    {
        QFETCH(QString, backend);
        QFETCH(QString, stored);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        // The registry is shared, so every existing person is deleted first and the count then
        // sees only this row.
        auto db = sharedRegistry(backend);
        db->exec(QStringLiteral("DELETE FROM \"Человек\""));
        db->exec(QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\", \"Фамилия\") VALUES (:id, :name)"),
                 {{QStringLiteral("id"), PersonId}, {QStringLiteral("name"), stored}});
        // ci is applied to both the column and the pattern, so both are folded the same way. The %
        // wildcard still works through LIKE.
        const int found = db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Человек\" WHERE ci(\"Фамилия\") LIKE ci(:p)"),
                                     {{QStringLiteral("p"), pattern}})
                              .toInt();
        QCOMPARE(found == 1, matches);
        // The stored surname reads back unchanged, so ci affects only the comparison.
        QCOMPARE(db->scalar(QStringLiteral("SELECT \"Фамилия\" FROM \"Человек\"")).toString(), stored);
    }

    void dateText_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QVariant>("day");
        QTest::addColumn<QVariant>("month");
        QTest::addColumn<QString>("expected");
        for (const QString& backend : test::backendNames()) {
            // Missing day or month parts appear as two spaces in the dd.mm.yyyy text.
            QTest::newRow(qPrintable(backend + QStringLiteral("/full"))) << backend << QVariant(5) << QVariant(3)
                                                                         << QStringLiteral("05.03.1986");
            QTest::newRow(qPrintable(backend + QStringLiteral("/no day"))) << backend << QVariant() << QVariant(4)
                                                                           << QStringLiteral("  .04.1986");
            QTest::newRow(qPrintable(backend + QStringLiteral("/no month"))) << backend << QVariant() << QVariant()
                                                                             << QStringLiteral("  .  .1986");
        }
    }
    void dateText()
    {
        QFETCH(QString, backend);
        QFETCH(QVariant, day);
        QFETCH(QVariant, month);
        QFETCH(QString, expected);
        auto db = sharedRegistry(backend);
        // On Postgres the placeholders are cast to INTEGER to give them a type. Other engines take
        // them as they are.
        const QString sql = db->engine() == db::Engine::Postgres
            ? QStringLiteral("SELECT dmy(1986, CAST(:m AS INTEGER), CAST(:d AS INTEGER))")
            : QStringLiteral("SELECT dmy(1986, :m, :d)");
        // An invalid QVariant becomes a null of type int, so the missing part is bound as a typed
        // null.
        const auto typed = [](const QVariant& v) { return v.isValid() ? v : QVariant(QMetaType::fromType<int>()); };
        QCOMPARE(db->scalar(sql, {{QStringLiteral("m"), typed(month)}, {QStringLiteral("d"), typed(day)}}).toString(), expected);
        // The C++ db::dateText must produce exactly the text that dmy produces in SQL.
        QCOMPARE(db::dateText(1986, month.isValid() ? std::optional<int>(month.toInt()) : std::nullopt,
                              day.isValid() ? std::optional<int>(day.toInt()) : std::nullopt),
                 expected);
    }

    void toleratedFailureKeepsTransaction_data() { test::addBackendData(); }
    void toleratedFailureKeepsTransaction()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        db::Transaction transaction(*db);
        db->exec(QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\") VALUES (:id)"), {{QStringLiteral("id"), PersonId}});
        // tryExec returns false instead of throwing. The following insert and commit prove the
        // transaction is still usable, and both rows are counted.
        QVERIFY(!db->tryExec(QStringLiteral("DROP TABLE \"Нет такой таблицы\"")));
        db->exec(QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\") VALUES (:id)"),
                 {{QStringLiteral("id"), PersonId + 1}});
        transaction.commit();
        QCOMPARE(count(*db, QStringLiteral("Человек")), 2);
    }

    void failedTransactionLeavesNothing_data() { test::addBackendData(); }
    void failedTransactionLeavesNothing()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        // The second insert of the same id throws DbError. The transaction is destroyed without
        // commit, and a count of 0 proves the first insert did not survive either.
        try {
            db::Transaction transaction(*db);
            db->exec(QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\") VALUES (:id)"),
                     {{QStringLiteral("id"), PersonId}});
            db->exec(QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\") VALUES (:id)"),
                     {{QStringLiteral("id"), PersonId}});
            transaction.commit();
            QFAIL("a duplicate key was accepted");
        } catch (const db::DbError&) {
        }
        QCOMPARE(count(*db, QStringLiteral("Человек")), 0);
    }

private:
    /// One registry per backend for the many small rows of the function tables.
    db::Database* sharedRegistry(const QString& backend)
    {
        // operator[] creates an empty pointer the first time a backend is seen. It is filled once
        // and then reused by every later row of that backend.
        auto& db = m_shared[backend];
        if (!db)
            db = test::freshRegistry(backend);
        return db.get();
    }

    // Owns the shared registries until the test object is destroyed.
    std::map<QString, std::unique_ptr<db::Database>> m_shared;
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
