#include "DatabaseSetup.h"

#include "SchemaBuilder.h"
#include "core/Error.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QFile>
#include <QFileInfo>

namespace tolma::schema {

namespace {

/// The server's own maintenance database, from which others are created.
db::ConnectionParams maintenanceTarget(db::ConnectionParams params)
{
    params.database = QStringLiteral("postgres");
    return params;
}

void removeSqliteFiles(const QString& file)
{
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
}

} // namespace

bool registryExists(const db::ConnectionParams& params)
{
    if (params.engine == db::Engine::Sqlite && !QFileInfo::exists(params.sqliteFile))
        return false;
    try {
        auto db = db::Database::open(params);
        return db->tableExists(QStringLiteral("Версия"));
    } catch (const db::DbError&) {
        return false;
    }
}

std::unique_ptr<db::Database> createRegistryDatabase(const db::ConnectionParams& params, bool replace)
{
    if (registryExists(params) && !replace)
        throw Error(QStringLiteral("База данных уже существует; для пересоздания укажите --replace."));
    if (params.engine == db::Engine::Sqlite) {
        removeSqliteFiles(params.sqliteFile);
    } else {
        auto server = db::Database::open(maintenanceTarget(params));
        const QString name = db::quoted(params.database);
        server->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
        server->exec(QStringLiteral("CREATE DATABASE ") + name
                     + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
    }
    auto db = db::Database::open(params);
    createRegistry(*db);
    return db;
}

void setOwnOrganisation(db::Database& db, int centre, int organisation, const QString& name, const QString& code)
{
    db::Transaction transaction(db);
    db.exec(QStringLiteral("DELETE FROM \"Собственные данные\""));
    db.exec(QStringLiteral("INSERT INTO \"Собственные данные\" VALUES (:centre, :organisation, :name, :code, 1, 1)"),
            {{QStringLiteral("centre"), centre},
             {QStringLiteral("organisation"), organisation},
             {QStringLiteral("name"), name},
             {QStringLiteral("code"), code}});
    transaction.commit();
}

} // namespace tolma::schema
