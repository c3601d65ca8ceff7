#pragma once

#include <QString>

namespace tolma::db {

enum class Engine { Sqlite, Postgres };

/// Where and as whom to connect; made from the connection string.
struct ConnectionParams {
    Engine engine = Engine::Sqlite;
    QString sqliteFile;   ///< embedded engine: the database file
    QString host;         ///< server engine
    int port = 5432;
    QString database;     ///< server engine: database name
    QString user;
    QString password;
};

/// Where the database lives, as messages name it: the file, or
/// postgresql://host:port/database (never the password).
QString describe(const ConnectionParams& params);

} // namespace tolma::db
