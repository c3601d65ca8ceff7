/*
 * Builds a new PostgreSQL database under a temporary name and renames it onto the target name once
 * it is complete. All server work goes through one connection to the maintenance database
 * "postgres", since a session cannot rename or drop the database it is connected to. The order is
 * construct (which checks the logins), create, close the returned connection, then publish; until
 * publish succeeds, the destructor drops the temporary database.
 */
#include "PostgresNewDatabase.h"

#include "core/Error.h"

#include <QCoreApplication>
#include <QDateTime>

namespace tolma::schema {

namespace {

/// The server's own maintenance database, from which others are created.
db::ConnectionParams maintenanceTarget(db::ConnectionParams params)
{
    params.database = QStringLiteral("postgres");
    return params;
}

QString temporaryName(const char* kind)
{
    return QStringLiteral("tolma_%1_%2_%3")
        .arg(QLatin1String(kind))
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

// m_server's initializer reads m_target, so m_target must be declared first; the logins are
// checked before anything exists on the server.
PostgresNewDatabase::PostgresNewDatabase(db::ConnectionParams target, const QString& dataEntryLogin)
    : m_target(std::move(target)), m_server(db::Database::open(maintenanceTarget(m_target)))
{
    checkLogins(dataEntryLogin);
}

PostgresNewDatabase::~PostgresNewDatabase()
{
    // m_newName is set only after CREATE DATABASE succeeds, so nothing is dropped when create()
    // failed or never ran; FORCE ends sessions still connected to it.
    if (!m_newName.isEmpty() && !m_published)
        m_server->tryExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::quoted(m_newName)));
}

void PostgresNewDatabase::checkLogins(const QString& dataEntryLogin)
{
    if (!m_server->scalar(QStringLiteral("SELECT rolcreatedb OR rolsuper FROM pg_roles WHERE rolname = current_user"))
             .toBool())
        throw Error(QStringLiteral("Вход администратора «%1» не может создавать базы данных на сервере %2: ему нужно "
                                   "право CREATEDB.")
                        .arg(m_target.user, db::describe(maintenanceTarget(m_target))));
    if (dataEntryLogin.isEmpty())
        return;
    const QVariant found = m_server->scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :login"),
                                            {{QStringLiteral("login"), dataEntryLogin}});
    if (found.isNull())
        throw Error(QStringLiteral("Вход для ввода данных «%1» (DataEditorUser в TOLMA.ini) на сервере не найден. "
                                   "Создайте его до создания базы: CREATE ROLE … LOGIN PASSWORD ….")
                        .arg(dataEntryLogin));
}

bool PostgresNewDatabase::targetExists()
{
    // The catalogue answers in any language of the server's messages.
    return !m_server->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :name"),
                             {{QStringLiteral("name"), m_target.database}})
                .isNull();
}

std::unique_ptr<db::Database> PostgresNewDatabase::create()
{
    const QString name = temporaryName("new");
    // template0 is the source because PostgreSQL lets a new database take an encoding other than
    // template1's only when copied from template0.
    m_server->exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(db::quoted(name)));
    m_newName = name;
    db::ConnectionParams params = m_target;
    params.database = name;
    // The caller must close this connection before publish(), since a database with open sessions
    // cannot be renamed.
    return db::Database::open(params);
}

QString PostgresNewDatabase::publish(bool replaceOld)
{
    const QString& target = m_target.database;
    // Renaming onto an existing name fails and the DbError propagates; m_published stays false, so
    // the destructor drops the new database.
    if (!replaceOld) {
        rename(m_newName, target);
        m_published = true;
        return {};
    }
    // The old database is moved aside first, which frees the target name for the second rename.
    const QString old = temporaryName("old");
    try {
        rename(target, old);
    } catch (const db::DbError& error) {
        throw Error(QStringLiteral("Прежнюю базу данных %1 заменить не удалось; она не изменена. Если с ней работают "
                                   "другие программы, закройте их и повторите.")
                        .arg(db::describe(m_target)),
                    error.message());
    }
    try {
        rename(m_newName, target);
    } catch (const db::DbError&) {
        // Puts the old database back under the target name, ignoring whether that works, then
        // rethrows the original error.
        m_server->tryExec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(db::quoted(old), db::quoted(target)));
        throw;
    }
    m_published = true;
    // Dropped without FORCE; if that fails, the old copy stays under its temporary name and the
    // returned note tells the administrator.
    if (!m_server->tryExec(QStringLiteral("DROP DATABASE %1").arg(db::quoted(old))))
        return QStringLiteral("Прежняя база данных осталась на сервере под именем «%1»; удалите её, когда она станет "
                              "не нужна.")
            .arg(old);
    return {};
}

void PostgresNewDatabase::rename(const QString& from, const QString& to)
{
    m_server->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(db::quoted(from), db::quoted(to)));
}

} // namespace tolma::schema
