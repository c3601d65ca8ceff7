/*
 * Creates and removes PostgreSQL roles for tests. serverLogin builds the superuser connection from
 * environment variables; a ServerLogins object creates two login roles whose names carry the
 * process id and a counter, and its destructor drops every database the administrator role owns,
 * then both roles. administrator() and dataEntry() return the superuser parameters with the user
 * swapped and the password emptied.
 */
#include "ServerLogins.h"

#include "db/Database.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace tolma::test {

namespace {

int nextNumber()
{
    // Counts within the process, so two ServerLogins objects in one test program never share role
    // names; the pid in the prefix keeps concurrent programs apart.
    static int number = 0;
    return ++number;
}

db::ConnectionParams as(db::ConnectionParams params, const QString& user)
{
    params.user = user;
    // The superuser's password is not carried over; the roles are created without one.
    params.password.clear();
    return params;
}

} // namespace

db::ConnectionParams serverLogin(const QString& database)
{
    const QString target = qEnvironmentVariable("TOLMA_TEST_PG");
    db::ConnectionParams params;
    params.engine = db::Engine::Postgres;
    // TOLMA_TEST_PG is "host:port"; a missing or non-numeric port parses to 0 and falls back to
    // 5432, e.g. "localhost" gives localhost:5432.
    params.host = target.section(QLatin1Char(':'), 0, 0);
    params.port = target.section(QLatin1Char(':'), 1, 1).toInt();
    if (params.port == 0)
        params.port = 5432;
    params.user = qEnvironmentVariable("TOLMA_TEST_PG_USER", QStringLiteral("postgres"));
    params.password = qEnvironmentVariable("TOLMA_TEST_PG_PASSWORD");
    params.database = database;
    return params;
}

ServerLogins::ServerLogins()
{
    const QString prefix =
        QStringLiteral("tolma_test_%1_%2_").arg(QCoreApplication::applicationPid()).arg(nextNumber());
    m_administrator = prefix + QStringLiteral("admin");
    m_dataEntry = prefix + QStringLiteral("editor");
    auto server = db::Database::open(serverLogin());
    // CREATEDB lets the administrator own databases, which the destructor later finds through
    // pg_database.datdba.
    server->exec(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB").arg(db::quoted(m_administrator)));
    server->exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(db::quoted(m_dataEntry)));
}

ServerLogins::~ServerLogins()
{
    try {
        auto server = db::Database::open(serverLogin());
        QSqlQuery owned = server->query(
            QStringLiteral("SELECT datname FROM pg_database WHERE datdba = (SELECT oid FROM pg_roles WHERE rolname = :r)"),
            {{QStringLiteral("r"), m_administrator}});
        QStringList databases;
        while (owned.next())
            databases << owned.value(0).toString();
        // The result set is released before the drops, so no open query is held on the connection
        // while databases are dropped.
        owned = QSqlQuery();
        for (const QString& name : databases)
            server->tryExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::quoted(name)));
        // For each role DROP OWNED removes what it owns and its grants in this database, after
        // which the role itself can be dropped.
        for (const QString& role : {m_dataEntry, m_administrator}) {
            server->tryExec(QStringLiteral("DROP OWNED BY %1").arg(db::quoted(role)));
            server->tryExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(db::quoted(role)));
        }
    } catch (...) {
        // A server that is gone takes its logins with it.
    }
}

db::ConnectionParams ServerLogins::administrator(const QString& database) const
{
    return as(serverLogin(database), m_administrator);
}

db::ConnectionParams ServerLogins::dataEntry(const QString& database) const
{
    return as(serverLogin(database), m_dataEntry);
}

} // namespace tolma::test
