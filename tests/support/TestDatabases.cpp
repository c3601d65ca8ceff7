/*
 * Supplies per-test databases on each engine. Embedded databases are numbered files in one
 * temporary folder kept until the program ends; server databases are created through the superuser
 * login, remembered in a static list and dropped by a post routine registered with the first one.
 * freshRegistry builds on freshDatabase by creating the schema and setting the fixture
 * organisation as the database's own, and the backend helpers fill Qt Test data tables with one
 * row per available engine.
 */
#include "TestDatabases.h"

#include "DatabaseSetup.h"
#include "SchemaBuilder.h"
#include "ServerLogins.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

namespace tolma::test {

namespace {

struct ServerDatabases {
    db::ConnectionParams server;
    QStringList created;
};

ServerDatabases& serverDatabases()
{
    // Function-local static shared by freshDatabase and dropServerDatabases for the whole program
    // run.
    static ServerDatabases databases;
    return databases;
}

// Runs while the application object still exists, which the driver needs.
void dropServerDatabases()
{
    ServerDatabases& databases = serverDatabases();
    try {
        auto maintenance = db::Database::open(databases.server);
        for (const QString& name : std::as_const(databases.created))
            maintenance->tryExec(QStringLiteral("DROP DATABASE IF EXISTS ") + db::quoted(name)
                                 + QStringLiteral(" WITH (FORCE)"));
    } catch (...) {
        // A test server that is gone takes its databases with it.
    }
    // Emptied so a second call finds nothing left to drop.
    databases.created.clear();
}

QTemporaryDir& sqliteFolder()
{
    // One folder for every embedded database; it and its files go when the static is destroyed at
    // exit.
    static QTemporaryDir folder;
    return folder;
}

int nextNumber()
{
    static int number = 0;
    return ++number;
}

} // namespace

void addBackendColumn()
{
    QTest::addColumn<QString>("backend");
}

QStringList backendNames()
{
    QStringList names{QStringLiteral("sqlite")};
    if (!qEnvironmentVariableIsEmpty("TOLMA_TEST_PG"))
        names << QStringLiteral("postgres");
    return names;
}

void addBackendRows(const char* caseName)
{
    // A case name prefixes each row, e.g. "x" gives rows "x/sqlite" and "x/postgres"; without one
    // the rows are just the engine names.
    const QString prefix = caseName ? QString::fromUtf8(caseName) + QLatin1Char('/') : QString();
    for (const QString& backend : backendNames())
        QTest::newRow(qPrintable(prefix + backend)) << backend;
}

void addBackendData()
{
    addBackendColumn();
    addBackendRows();
}

db::ConnectionParams freshDatabase(const QString& backend)
{
    const int number = nextNumber();
    if (backend == QLatin1String("sqlite")) {
        db::ConnectionParams params;
        params.engine = db::Engine::Sqlite;
        params.sqliteFile = sqliteFolder().filePath(QStringLiteral("Регистр ёлка %1.sqlite").arg(number));
        // Create mode makes the file now, so the returned parameters point at an existing, empty
        // database.
        db::Database::open(params, db::OpenMode::Create);
        return params;
    }
    ServerDatabases& databases = serverDatabases();
    // Registering only while the list is empty adds the post routine once, before the first server
    // database is made.
    if (databases.created.isEmpty())
        qAddPostRoutine(dropServerDatabases);
    databases.server = serverLogin();
    db::ConnectionParams params = databases.server;
    // Process id plus counter keeps names apart between concurrent test programs and within one,
    // e.g. pid 4711 and number 3 give tolma_test_4711_3.
    params.database = QStringLiteral("tolma_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(number);
    {
        auto maintenance = db::Database::open(databases.server);
        // UTF8 from template0 gives the new database that encoding whatever the server's default
        // template uses.
        maintenance->exec(QStringLiteral("CREATE DATABASE ") + db::quoted(params.database)
                          + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
    }
    // Recorded only after CREATE DATABASE succeeded; an exec that throws leaves the list
    // unchanged.
    databases.created << params.database;
    return params;
}

std::unique_ptr<db::Database> freshRegistry(const QString& backend, db::ConnectionParams* params)
{
    const db::ConnectionParams target = freshDatabase(backend);
    if (params)
        *params = target;
    auto db = db::Database::open(target);
    schema::createRegistry(*db);
    // FixtureCentre and FixtureOrganisation are passed here, so every fresh registry carries the
    // same own organisation.
    schema::setOwnOrganisation(*db, FixtureCentre, FixtureOrganisation, QStringLiteral("Тестовый РЦ «Ёлочка»"),
                               QStringLiteral("ТЁ"));
    return db;
}

} // namespace tolma::test
