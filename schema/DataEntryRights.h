#pragma once

#include <QString>
#include <QStringList>

namespace tolma::db {
class Database;
}

namespace tolma::schema {

/// The tables whose rows the data-entry login adds, changes and deletes:
/// the persons' documents (EntryDesk's cards and document list), their
/// warnings (ErrorScan, `tolma check`) and the identity links.
QStringList dataEntryTables();

/// Server engine: gives @p login what EntryDesk, its libraries and
/// `tolma check` need in the database @p db is connected to, and nothing
/// more; other logins of the server get no access at all. The database,
/// its schema and tables stay the administrator's (the connected login).
/// Does nothing on the embedded engine; an empty @p login or the
/// administrator's own only closes the database to other logins.
void grantDataEntryRights(db::Database& db, const QString& login);

} // namespace tolma::schema
