/*
 * Tests the splitting of an SQL script into batches at GO lines and the running of those batches
 * through db::runScript. split() compares only the batch texts from splitScript against expected
 * lists. The running tests use a fresh database per backend from test::addBackendData(). They
 * check that every statement of a batch runs, that a failure in a later statement of a batch still
 * throws ScriptError, and that a failing batch stops the run and reports the first line where that
 * batch begins.
 */
#include "TestDatabases.h"
#include "db/Database.h"
#include "db/ScriptRunner.h"

#include <QTest>

using namespace tolma;

class TestScriptRunner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void split_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("batches");
        QTest::newRow("two batches") << QStringLiteral("SELECT 1\nGO\nSELECT 2\nGO\n")
                                     << QStringList{QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2")};
        // GO is matched without regard to case, with blanks around it and CRLF line endings, and
        // the batch text is trimmed.
        QTest::newRow("lower-case go, blanks, CRLF") << QStringLiteral("  SELECT 1  \r\n  go  \r\nSELECT 2\r\n")
                                                     << QStringList{QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2")};
        // Lines that hold only a comment are dropped, while a comment after code stays with its
        // line.
        QTest::newRow("comment lines dropped, inline comment kept to its line")
            << QStringLiteral("-- Ёлки: шапка\nSELECT 1 -- первая\n, 2\nGO")
            << QStringList{QStringLiteral("SELECT 1 -- первая\n, 2")};
        QTest::newRow("text after the last GO runs") << QStringLiteral("SELECT 1\nGO\nSELECT 2")
                                                     << QStringList{QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2")};
        // GO followed by a count still ends the batch, and the batch appears once among the texts.
        QTest::newRow("GO with a count still ends") << QStringLiteral("SELECT 1\nGO 2\nSELECT 2")
                                                    << QStringList{QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2")};
        QTest::newRow("a word starting with GO does not end") << QStringLiteral("SELECT 1 AS a\nGOOD\nGO")
                                                              << QStringList{QStringLiteral("SELECT 1 AS a\nGOOD")};
        // A batch that is empty or holds only comments produces no entry at all.
        QTest::newRow("empty batches vanish") << QStringLiteral("GO\n\nGO\n-- только комментарий\nGO")
                                              << QStringList{};
    }
    void split()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, batches);
        QStringList texts;
        for (const db::ScriptBatch& batch : db::splitScript(script))
            texts << batch.text;
        QCOMPARE(texts, batches);
    }

    void runsEveryStatementOfABatch_data()
    {
        test::addBackendData();
    }
    void runsEveryStatementOfABatch()
    {
        QFETCH(QString, backend);
        auto db = db::Database::open(test::freshDatabase(backend));
        // The first batch holds three statements, and one of them has a semicolon inside a quoted
        // string that must not split it. Three rows are expected in the end.
        const QString script = QStringLiteral(
            "CREATE TABLE \"Ёлки\" (\"Имя\" VARCHAR(40)); -- таблица\n"
            "INSERT INTO \"Ёлки\" VALUES ('первая');\n"
            "INSERT INTO \"Ёлки\" VALUES ('вторая; с точкой с запятой')\n"
            "GO\n"
            "INSERT INTO \"Ёлки\" VALUES ('третья')\n"
            "GO\n");
        NoProgress progress;
        try {
            db::runScript(*db, script, progress);
        } catch (const Error& error) {
            QFAIL(qPrintable(error.message() + QLatin1Char('\n') + error.details()));
        }
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Ёлки\"")).toInt(), 3);
    }

    void laterStatementFailureIsReported_data()
    {
        test::addBackendData();
    }
    void laterStatementFailureIsReported()
    {
        QFETCH(QString, backend);
        auto db = db::Database::open(test::freshDatabase(backend));
        db->exec(QStringLiteral("CREATE TABLE t (a VARCHAR(3))"));
        NoProgress progress;
        // The first statement succeeds and the second names a missing table, so a ScriptError must
        // come from a statement after the first one of its batch.
        QVERIFY_THROWS_EXCEPTION(db::ScriptError,
                                 db::runScript(*db, QStringLiteral("INSERT INTO t VALUES ('ок');\nINSERT INTO нет VALUES (1)\nGO"),
                                               progress));
    }

    void stopsAtTheFailingBatch_data()
    {
        test::addBackendData();
    }
    void stopsAtTheFailingBatch()
    {
        QFETCH(QString, backend);
        auto db = db::Database::open(test::freshDatabase(backend));
        const QString script = QStringLiteral("CREATE TABLE t (a INTEGER)\nGO\nINSERT INTO нет_таблицы VALUES (1)\nGO\n"
                                              "INSERT INTO t VALUES (1)\nGO\n");
        NoProgress progress;
        try {
            db::runScript(*db, script, progress);
            QFAIL("the failing batch went unnoticed");
        } catch (const db::ScriptError& error) {
            QCOMPARE(error.batch().firstLine, 3);
            QVERIFY(error.message().startsWith(QStringLiteral("Не выполнена команда: INSERT INTO нет_таблицы")));
        }
        // The table exists but is empty, which shows that the third batch never ran after the
        // failure.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestScriptRunner)
#include "tst_scriptrunner.moc"
