#pragma once

#include "db/ConnectionParams.h"

#include <memory>

namespace tolma::db {
class Database;
}

namespace tolma::schema {

/// Whether a registry database already exists at the target.
bool registryExists(const db::ConnectionParams& params);

/// Creates an empty database at the target (the file, or the server database,
/// which needs a login allowed to create databases), opens it and builds the
/// registry schema in it. An existing registry is refused unless replace is set.
std::unique_ptr<db::Database> createRegistryDatabase(const db::ConnectionParams& params, bool replace);

/// Writes the row of "Собственные данные", the organisation owning the database.
void setOwnOrganisation(db::Database& db, int centre, int organisation, const QString& name, const QString& code);

} // namespace tolma::schema
