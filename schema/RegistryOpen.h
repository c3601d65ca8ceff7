#pragma once

#include "db/Database.h"

#include <memory>

namespace tolma::schema {

/// Opens an existing registry database for work and never creates one.
/// Throws db::DbError whose failure() says why the database cannot be used;
/// a database without the registry's tables is AccessFailure::Damaged.
std::unique_ptr<db::Database> openRegistry(const db::ConnectionParams& params);

} // namespace tolma::schema
