/*
 * Checks that a failed registry open reports the right AccessFailure class and message, and that
 * it changes nothing on disk or on the server. Table-driven rows map raw SQLite codes, PostgreSQL
 * SQLSTATEs and English or Russian server messages to a class. Each class also gets a sentence of
 * its own for each engine. Each entry of Situations prepares a Target, a file in a temporary
 * folder or a server database. openFailures takes a snapshot first, expects schema::openRegistry
 * to throw DbError, then restores the folder's rights and compares the target with the snapshot.
 */
#include "RegistryOpen.h"
#include "SchemaBuilder.h"
#include "ServerLogins.h"
#include "TestDatabases.h"
#include "db/Database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace tolma;
using db::AccessFailure;

Q_DECLARE_METATYPE(tolma::db::AccessFailure)

namespace {

bool runningAsRoot()
{
    // An effective uid of 0 means root, which file permissions do not stop.
    return geteuid() == 0;
}

/// Every file below a folder with its content: what opening must leave as it was.
QMap<QString, QByteArray> contentOf(const QString& folder)
{
    // Walks subfolders and includes hidden and system entries, so any file that opening adds
    // beside the database shows up as a new key. A file that cannot be read is stored as a marker
    // instead of its content.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
    }
    return files;
}

bool serverHas(const QString& database)
{
    // Connects with test::serverLogin() and looks the name up in pg_database; scalar is null when
    // no row matches.
    return !db::Database::open(test::serverLogin())
                ->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {{QStringLiteral("n"), database}})
                .isNull();
}

/// A target in a given state; the folder and logins live as long as it.
struct Target {
    // Declared first, so it is destroyed after the logins and the server connection.
    QTemporaryDir folder;
    std::unique_ptr<test::ServerLogins> logins;
    db::ConnectionParams params;

    QString file(const QString& name) const { return folder.filePath(name); }
    // Only sets the engine and a path inside the folder; no file is created.
    void sqlite(const QString& name)
    {
        params.engine = db::Engine::Sqlite;
        params.sqliteFile = file(name);
    }
    /// A registry with a person, on the embedded engine.
    void sqliteRegistry()
    {
        sqlite(QStringLiteral("Регистр Ёлки.sqlite"));
        // Create mode makes the file, and createRegistry adds the schema before 200 persons are
        // inserted with consecutive ids.
        auto db = db::Database::open(params, db::OpenMode::Create);
        schema::createRegistry(*db);
        for (int i = 0; i < 200; ++i)
            db->exec(QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\", \"Фамилия\") VALUES (:id, 'Ёлкина')"),
                     {{QStringLiteral("id"), 930000700000000001LL + i}});
    }
    /// A new server database as the superuser made it, and logins that are no superusers.
    db::Database& serverDatabase()
    {
        // A fresh server database. The logins are made, and a connection is held in m_server,
        // which lives as long as the Target.
        params = test::freshDatabase(QStringLiteral("postgres"));
        logins = std::make_unique<test::ServerLogins>();
        m_server = db::Database::open(test::serverLogin());
        return *m_server;
    }
    // Keeps the database name and switches to the data-entry login, which is no superuser.
    void asDataEntry() { params = logins->dataEntry(params.database); }

private:
    std::unique_ptr<db::Database> m_server;
};

struct Situation {
    const char* name;
    db::Engine engine;
    AccessFailure failure;
    bool needsOwnRights;  ///< root reads and writes any file: the case cannot arise
    // A function pointer, so only captureless lambdas fit, as in the table below.
    void (*prepare)(Target&);
};

// Because of QVERIFY, a failed open returns from this helper only; the caller's test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each name is both a data row tag and the key openFailures searches by, so every name must be
// unique.
const Situation Situations[] = {
    {"missing file", db::Engine::Sqlite, AccessFailure::NotFound, false,
     [](Target& t) { t.sqlite(QStringLiteral("TESTDB.sqlite")); }},
    {"missing folder", db::Engine::Sqlite, AccessFailure::NotFound, false,
     [](Target& t) { t.sqlite(QStringLiteral("NOPE/TOLMA.sqlite")); }},
    {"text file", db::Engine::Sqlite, AccessFailure::Damaged, false,
     [](Target& t) {
         t.sqlite(QStringLiteral("TOLMA.sqlite"));
         writeFile(t.params.sqliteFile, "Ёлки и палки\n");
     }},
    {"registry cut short", db::Engine::Sqlite, AccessFailure::Damaged, false,
     [](Target& t) {
         t.sqliteRegistry();
         // Truncates the file to 8192 bytes, leaving a valid beginning without the rest.
         QFile(t.params.sqliteFile).resize(8192);
     }},
    {"database of another program", db::Engine::Sqlite, AccessFailure::Damaged, false,
     [](Target& t) {
         // In the rollback-journal mode: opening it must not turn it into a write-ahead log.
         t.sqlite(QStringLiteral("другая.sqlite"));
         auto db = db::Database::open(t.params, db::OpenMode::Create);
         // Switches this file to rollback-journal mode before the table is created.
         db->query(QStringLiteral("PRAGMA journal_mode = DELETE"));
         db->exec(QStringLiteral("CREATE TABLE \"Заметки\" (x TEXT)"));
     }},
    {"unreadable file", db::Engine::Sqlite, AccessFailure::NoPermission, true,
     [](Target& t) {
         t.sqliteRegistry();
         // Removes every permission bit, so even the owner cannot read the file.
         QFile(t.params.sqliteFile).setPermissions({});
     }},
    {"read-only file", db::Engine::Sqlite, AccessFailure::ReadOnly, true,
     [](Target& t) {
         t.sqliteRegistry();
         QFile(t.params.sqliteFile).setPermissions(QFile::ReadOwner);
     }},
    {"read-only folder", db::Engine::Sqlite, AccessFailure::ReadOnly, true,
     [](Target& t) {
         t.sqliteRegistry();
         // The folder keeps read and search rights but loses write; openFailures gives write back
         // before comparing.
         QFile(t.folder.path()).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
     }},
    {"missing database", db::Engine::Postgres, AccessFailure::NotFound, false,
     [](Target& t) {
         // The process id keeps the name distinct between concurrent runs.
         t.params = test::serverLogin(QStringLiteral("tolma_test_нет_такой_%1").arg(getpid()));
     }},
    {"unknown login", db::Engine::Postgres, AccessFailure::BadLogin, false,
     [](Target& t) {
         t.params = test::serverLogin();
         t.params.user = QStringLiteral("tolma_test_нет_такого_входа");
     }},
    {"no answer", db::Engine::Postgres, AccessFailure::NoAnswer, false,
     [](Target& t) {
         t.params = test::serverLogin();
         // Port 1 is where the server login is sent to get no answer.
         t.params.port = 1;  // nothing listens there
     }},
    {"connections limited to none", db::Engine::Postgres, AccessFailure::NoPermission, false,
     [](Target& t) {
         // PostgreSQL does not apply a database's connection limit to superusers, so the open uses
         // the data-entry login.
         t.serverDatabase().exec(QStringLiteral("ALTER DATABASE %1 CONNECTION LIMIT 0").arg(db::quoted(t.params.database)));
         t.asDataEntry();
     }},
    {"no right to connect", db::Engine::Postgres, AccessFailure::NoPermission, false,
     [](Target& t) {
         // Superusers bypass CONNECT privileges too, hence the switch to the data-entry login.
         t.serverDatabase().exec(
             QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC").arg(db::quoted(t.params.database)));
         t.asDataEntry();
     }},
    {"read-only database", db::Engine::Postgres, AccessFailure::ReadOnly, false,
     [](Target& t) {
         // Here params stay those of freshDatabase; only the database's default makes every
         // transaction read-only.
         t.serverDatabase().exec(QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on")
                                     .arg(db::quoted(t.params.database)));
     }},
    {"database without the registry", db::Engine::Postgres, AccessFailure::Damaged, false,
     [](Target& t) { t.params = test::freshDatabase(QStringLiteral("postgres")); }},
};

} // namespace

class TestOpenFailure : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void classifiesEngineErrors_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<AccessFailure>("expected");
        // SQLite rows carry a numeric result code and no text; extended codes such as 522 and 1032
        // are included.
        const auto sqlite = [](const char* name, int code, AccessFailure expected) {
            QTest::newRow(name) << false << QString::number(code) << QString() << expected;
        };
        sqlite("sqlite malformed", 11, AccessFailure::Damaged);
        sqlite("sqlite not a database", 26, AccessFailure::Damaged);
        sqlite("sqlite short read (extended)", 522, AccessFailure::Damaged);
        sqlite("sqlite readonly", 8, AccessFailure::ReadOnly);
        sqlite("sqlite readonly moved (extended)", 1032, AccessFailure::ReadOnly);
        sqlite("sqlite cannot open", 14, AccessFailure::NoPermission);
        // Constraint and syntax errors are not access failures and map to None.
        sqlite("sqlite unique constraint", 2067, AccessFailure::None);
        sqlite("sqlite syntax", 1, AccessFailure::None);
        // Server rows give a SQLSTATE, or an empty code with only the message text, in English or
        // Russian.
        const auto server = [](const char* name, const char* code, const char* text, AccessFailure expected) {
            QTest::newRow(name) << true << QString::fromLatin1(code) << QString::fromUtf8(text) << expected;
        };
        server("sqlstate no such database", "3D000", "", AccessFailure::NotFound);
        server("sqlstate table permission", "42501", "permission denied for table Человек", AccessFailure::NoPermission);
        server("sqlstate connection lost", "08006", "", AccessFailure::NoAnswer);
        server("sqlstate read-only transaction", "25006", "", AccessFailure::ReadOnly);
        server("sqlstate unique violation", "23505", "duplicate key", AccessFailure::None);
        server("missing database", "", "connection to server at \"h\", port 5432 failed: FATAL:  database \"ЁЖ\" does not exist",
               AccessFailure::NotFound);
        server("missing database, Russian", "",
               "подключиться к серверу \"h\", порту 5432 не удалось: ВАЖНО:  база данных \"ЁЖ\" не существует",
               AccessFailure::NotFound);
        server("wrong password", "", "FATAL:  password authentication failed for user \"ёж\"", AccessFailure::BadLogin);
        server("wrong password, Russian", "",
               "ВАЖНО:  пользователь \"ёж\" не прошёл проверку подлинности (по паролю)", AccessFailure::BadLogin);
        server("unknown role, Russian", "", "ВАЖНО:  роль \"ёж\" не существует", AccessFailure::BadLogin);
        server("no password", "", "fe_sendauth: no password supplied", AccessFailure::BadLogin);
        server("no connect right, Russian", "", "ВАЖНО:  доступ к базе \"ёж\" запрещён", AccessFailure::NoPermission);
        server("host not allowed", "", "FATAL:  no pg_hba.conf entry for host \"10.0.0.1\"", AccessFailure::NoPermission);
        server("connection limit, Russian", "", "ВАЖНО:  слишком много подключений к БД \"ёж\"",
               AccessFailure::NoPermission);
        server("refused", "", "failed: Connection refused\n\tIs the server running on that host and accepting TCP/IP connections?",
               AccessFailure::NoAnswer);
        server("refused, Russian", "",
               "не удалось: В соединении отказано\n\tСервер действительно работает по данному адресу",
               AccessFailure::NoAnswer);
        server("timeout, Russian", "", "тайм-аут", AccessFailure::NoAnswer);
        server("starting up", "", "FATAL:  the database system is starting up", AccessFailure::NoAnswer);
        server("unrecognised", "", "something else entirely", AccessFailure::None);
    }
    void classifiesEngineErrors()
    {
        QFETCH(bool, server);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(AccessFailure, expected);
        // Server rows use the code and text; SQLite rows convert the code back to a number.
        QCOMPARE(server ? db::classifyPostgres(code, text) : db::classifySqlite(code.toInt()), expected);
    }

    void eachFailureHasItsOwnSentence()
    {
        // For each engine, the seven classes must give seven different sentences.
        for (const db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
            db::ConnectionParams params;
            params.engine = engine;
            QSet<QString> sentences;
            for (AccessFailure failure : {AccessFailure::NotFound, AccessFailure::BadLogin, AccessFailure::NoAnswer,
                                          AccessFailure::Damaged, AccessFailure::NoPermission, AccessFailure::ReadOnly,
                                          AccessFailure::Other})
                sentences << db::accessFailureText(failure, params);
            QCOMPARE(sentences.size(), 7);
            // Only a database that is not there may be created anew.
            for (const QString& sentence : std::as_const(sentences))
                QCOMPARE(sentence.contains(QStringLiteral("tolma init")),
                         sentence == db::accessFailureText(AccessFailure::NotFound, params));
        }
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("situation");
        const QStringList backends = test::backendNames();
        // A row is added only when its engine's backend is listed, so server cases drop out
        // without PostgreSQL.
        for (const Situation& situation : Situations) {
            const bool server = situation.engine == db::Engine::Postgres;
            if (backends.contains(server ? QStringLiteral("postgres") : QStringLiteral("sqlite")))
                QTest::newRow(situation.name) << QString::fromUtf8(situation.name);
        }
    }
    /// Each failure has its class and its sentence before the engine's text,
    /// and opening creates and changes nothing.
    void openFailures()
    {
        QFETCH(QString, situation);
        const Situation* found = nullptr;
        // Searches by the row's name. Every row comes from Situations, so found is set.
        for (const Situation& candidate : Situations) {
            if (QString::fromUtf8(candidate.name) == situation)
                found = &candidate;
        }
        if (found->needsOwnRights && runningAsRoot())
            QSKIP("root reads and writes any file; tst_tolmainit runs these cases through the tool as another user");
        Target target;
        found->prepare(target);
        const bool server = found->engine == db::Engine::Postgres;
        // Only the SQLite cases snapshot the folder; for a server target, whether the database
        // existed is recorded.
        const auto before = server ? QMap<QString, QByteArray>() : contentOf(target.folder.path());
        const bool existedBefore = server && serverHas(target.params.database);
        try {
            schema::openRegistry(target.params);
            // Reached only if the open succeeds, which fails the row.
            QFAIL("opened");
        } catch (const db::DbError& error) {
            QCOMPARE(error.failure(), found->failure);
            const QString sentence = db::accessFailureText(found->failure, target.params);
            // The message must start with the class sentence for these parameters and end with the
            // engine's own text.
            QVERIFY2(error.message().startsWith(sentence), qPrintable(error.message()));
            QVERIFY2(error.message().endsWith(error.driverText()), qPrintable(error.message()));
        }
        // Gives the folder back owner read, write and search rights, undoing "read-only folder",
        // so the snapshot can be taken and QTemporaryDir can remove it.
        QFile(target.folder.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (server) {
            // Opening must neither create nor drop the server database.
            QCOMPARE(serverHas(target.params.database), existedBefore);
        } else {
            QCOMPARE(contentOf(target.folder.path()), before);
        }
    }
};

QTEST_GUILESS_MAIN(TestOpenFailure)
#include "tst_openfailure.moc"
