#pragma once

#include "core/FileAccess.h"
#include "core/Progress.h"
#include "db/ConnectionParams.h"

namespace tolma::db {
class Database;
}

namespace tolma::schema {

/// Everything `tolma init` needs to build a registry database.
struct RegistrySetup {
    db::ConnectionParams target;  ///< where, as the administrator
    QString dataEntryLogin;       ///< server engine: the login EntryDesk works as
    FileAccess fileAccess;        ///< embedded engine: who may read the new file
    int centre = 1;               ///< the own regional centre
    int organisation = 0;         ///< the own organisation (0: the centre itself)
    QString name;                 ///< the own organisation's name
    QString code;                 ///< its code, one or two characters
    QString dictionaryFolder;     ///< "<dictionary>.csv" files
};

/// What to do when the target already holds a database.
enum class WhenExists {
    Refuse,  ///< an error that says so
    Keep,    ///< nothing: the existing registry stays (--if-missing)
    Replace  ///< build a new one beside it and swap them at the end (--replace)
};

struct SetupReport {
    enum class Result { Created, Kept, Replaced } result;
    QString note;  ///< for the administrator; empty when there is none
};

/// Checks every value of @p setup without touching anything; throws
/// tolma::Error naming the first bad one.
void checkSetup(const RegistrySetup& setup);

/// Builds a registry with its own organisation, dictionaries and, on the
/// server engine, the data-entry login's rights. The arguments are checked
/// first. The database is built beside the target and put in place only when
/// complete; a target that exists is never changed unless @p whenExists is
/// Replace, and not even then when it cannot be reached (no rights, no
/// answer, read-only). Throws tolma::Error (db::DbError for a database that
/// cannot be used, with its class) and leaves the target as it was.
SetupReport setUpRegistry(const RegistrySetup& setup, WhenExists whenExists, Progress& progress);

/// Writes the row of "Собственные данные", the organisation owning the database.
void setOwnOrganisation(db::Database& db, int centre, int organisation, const QString& name, const QString& code);

} // namespace tolma::schema
