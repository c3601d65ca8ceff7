/*
 * Sets PostgreSQL privileges for the data-entry login. The database and its public schema are
 * first closed to PUBLIC. Then, unless the login is empty or is the connected user, the login may
 * connect and create temporary tables, read every table, write only the data-entry tables, and use
 * the schema's sequences and functions.
 */
#include "DataEntryRights.h"

#include "RegistrySchema.h"
#include "db/Database.h"

namespace tolma::schema {

QStringList dataEntryTables()
{
    // Returns the persons' data tables, then the identity link table, then the statistical form
    // tables, in that order.
    return personDataTables() << QStringLiteral("Идентификационная связь") << statFormTables();
}

void grantDataEntryRights(db::Database& db, const QString& login)
{
    if (db.engine() != db::Engine::Postgres)
        return;
    const QString database = db::quoted(db.params().database);
    // The revokes run before the login check, so they apply even when no grant follows.
    db.exec(QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(database));
    db.exec(QStringLiteral("REVOKE ALL ON SCHEMA public FROM PUBLIC"));
    if (login.isEmpty() || login == db.scalar(QStringLiteral("SELECT current_user")).toString())
        return;
    const QString grantee = db::quoted(login);
    QStringList tables;
    for (const QString& table : dataEntryTables())
        tables << db::quoted(table);
    // TEMPORARY: the cards' work tables and the search results are the
    // connection's own temporary tables.
    const QStringList grants{
        QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2").arg(database, grantee),
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(grantee),
        QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(grantee),
        QStringLiteral("GRANT INSERT, UPDATE, DELETE ON %1 TO %2").arg(tables.join(QStringLiteral(", ")), grantee),
        QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(grantee),
        QStringLiteral("GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA public TO %1").arg(grantee),
    };
    // The ALL TABLES, SEQUENCES and FUNCTIONS IN SCHEMA grants cover only objects that exist when
    // the statement runs, so this has to run after the schema is created.
    for (const QString& grant : grants)
        db.exec(grant);
}

} // namespace tolma::schema
