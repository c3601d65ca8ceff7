#pragma once

#include "db/Database.h"

#include <memory>

namespace tolma::schema {

struct RegistrySetup;

/// A database built beside its target and put in its place only when it is
/// complete, so that a failure on the way leaves the target as it was.
/// Destroying it before publish() removes what it built.
class NewDatabase {
public:
    virtual ~NewDatabase() = default;

    /// Whether the target already holds a database (a file, a server database).
    virtual bool targetExists() = 0;
    /// Creates the new, empty database beside the target and opens it as the
    /// administrator. The connection must be closed before publish().
    virtual std::unique_ptr<db::Database> create() = 0;
    /// Puts the new database in place of the target. An existing one is
    /// replaced only when @p replaceOld; otherwise finding one is an error.
    /// Returns a note for the administrator, empty when there is none.
    virtual QString publish(bool replaceOld) = 0;

    /// For the setup's engine. On the server engine this connects to the
    /// server and checks the logins first; nothing is created yet.
    static std::unique_ptr<NewDatabase> forSetup(const RegistrySetup& setup);
};

} // namespace tolma::schema
