#pragma once

#include "db/Database.h"

#include <QString>
#include <memory>

namespace tolma::test {

/// Regional centre and organisation of the fixtures: their identifiers lie
/// above 2^53, where a double would lose the low digits.
constexpr int FixtureCentre = 93;
constexpr int FixtureOrganisation = 7;

/// Adds the column "backend" and one row per engine: the embedded engine
/// always, the server engine when TOLMA_TEST_PG names one ("host:port").
void addBackendColumn();
void addBackendRows(const char* caseName = nullptr);
/// Both of the above: the usual _data() of a test run once per engine.
void addBackendData();
/// "sqlite", and "postgres" when a server is configured.
QStringList backendNames();

/// Connection parameters of a new, empty database on the backend (the
/// embedded engine's file exists); the database is dropped when the test
/// program ends.
db::ConnectionParams freshDatabase(const QString& backend);

/// A new database with the registry schema and the fixture organisation as
/// its own ("Собственные данные"); params receives where it lives.
std::unique_ptr<db::Database> freshRegistry(const QString& backend, db::ConnectionParams* params = nullptr);

} // namespace tolma::test
