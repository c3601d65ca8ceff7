#pragma once

#include "db/ConnectionParams.h"

#include <QString>

namespace tolma::db {

/// Why a database cannot be used, in the terms a user can act on. Every
/// program and command reports a failure to open with the same classes.
enum class AccessFailure {
    None,          ///< an ordinary statement error (a constraint, a typing error)
    NotFound,      ///< there is no database at the target
    BadLogin,      ///< the server refused the login or the password
    NoAnswer,      ///< the server does not answer or admits no connections
    Damaged,       ///< the file or database is damaged or is not a registry
    NoPermission,  ///< the user or login has no right to the database
    ReadOnly,      ///< the database can be read but not changed
    Other,         ///< it could not be opened for a reason not recognised
};

/// The class of an SQLite result code (extended codes are accepted).
AccessFailure classifySqlite(int resultCode);
/// The class of a PostgreSQL error from its SQLSTATE or, for a failed
/// connection (which carries none), from the message in English or Russian.
AccessFailure classifyPostgres(const QString& sqlState, const QString& text);

/// The user's sentence for a failure of the database of @p params; empty for None.
QString accessFailureText(AccessFailure failure, const ConnectionParams& params);

} // namespace tolma::db
