/*
 * Checks that a registry file made by the program can be written and checked from a bare SQLite
 * connection once the project's loadable extension is loaded. PlainConnection opens the file with
 * no functions registered, so the first insert fails. After loading the extension, the same insert
 * passes, the integrity check is clean, and ci, upper, lower and dmy give the expected text.
 */
#include "TestDatabases.h"

#include <QTest>
#include <sqlite3.h>

using namespace tolma;

namespace {

/// A connection of the engine alone, as the sqlite3 tool opens the file:
/// none of the programs' functions registered.
class PlainConnection {
public:
    // No create flag, so the file must already exist; the test builds it first.
    explicit PlainConnection(const QString& file) { sqlite3_open_v2(file.toUtf8().constData(), &m_handle, SQLITE_OPEN_READWRITE, nullptr); }
    ~PlainConnection() { sqlite3_close(m_handle); }

    /// The first column of the last row, or the engine's error text.
    QString run(const QString& sql)
    {
        char* error = nullptr;
        QString last;
        // Each row overwrites the text, so after the call it holds the last row's first column;
        // SQL NULL becomes the text "NULL".
        const auto keep = [](void* into, int, char** values, char**) {
            *static_cast<QString*>(into) = QString::fromUtf8(values[0] ? values[0] : "NULL");
            return 0;
        };
        if (sqlite3_exec(m_handle, sql.toUtf8().constData(), keep, &last, &error) != SQLITE_OK) {
            // On failure the engine's message replaces any row text and is freed with
            // sqlite3_free.
            last = QString::fromUtf8(error);
            sqlite3_free(error);
        }
        return last;
    }
    bool loadExtension()
    {
        // Loading must be enabled on this connection before sqlite3_load_extension will accept a
        // library.
        sqlite3_enable_load_extension(m_handle, 1);
        return sqlite3_load_extension(m_handle, TOLMA_BIN_DIR "/tolmatext.so", nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* m_handle = nullptr;
};

const QString InsertPerson = QStringLiteral(
    "INSERT INTO \"Человек\" (\"Идентификатор\", \"Фамилия\", \"Имя\") VALUES (930000700000000001, 'Семёнова ', 'Алёна')");

} // namespace

class TestSqliteExtension : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sqliteToolWritesAndChecksTheRegistry()
    {
        db::ConnectionParams params;
        // Dropping the fixture's connection at once leaves the plain connection as the file's only
        // user.
        test::freshRegistry(QStringLiteral("sqlite"), &params).reset();

        PlainConnection plain(params.sqliteFile);
        QVERIFY(plain.run(InsertPerson).contains(QStringLiteral("ci")));  // what an administrator meets without it
        QVERIFY(plain.loadExtension());
        QCOMPARE(plain.run(InsertPerson), QString());
        QCOMPARE(plain.run(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        // The stored surname has ё and a trailing space, yet ci makes it equal to 'СЕМЕНОВА'.
        QCOMPARE(plain.run(QStringLiteral("SELECT \"Идентификатор\" FROM \"Человек\" WHERE ci(\"Фамилия\") = 'СЕМЕНОВА'")),
                 QStringLiteral("930000700000000001"));
        // upper and lower must handle Ё and ё; dmy with a NULL day yields two spaces in the day's
        // place.
        QCOMPARE(plain.run(QStringLiteral("SELECT upper('ёлка') || lower('ЁЖ') || dmy(2024, 3, NULL)")),
                 QStringLiteral("ЁЛКАёж  .03.2024"));
    }
};

QTEST_MAIN(TestSqliteExtension)
#include "tst_sqliteextension.moc"
