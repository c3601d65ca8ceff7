#pragma once

#include "db/Database.h"

#include <memory>

namespace tolma::test {

/// A fresh registry with demo persons, their documents, a warning and an
/// identity link: rows in every table a copy or a backup carries.
std::unique_ptr<db::Database> filledRegistry(const QString& backend, db::ConnectionParams* params);

} // namespace tolma::test
