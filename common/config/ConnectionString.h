#pragma once

#include "db/ConnectionParams.h"

#include <QString>

namespace tolma {
class IniFile;
}

namespace tolma::config {

/// Whose credentials go into the connection string (section [Credentials]).
enum class Login {
    DataEditor,    ///< DataEditorUser / DataEditorPassword
    Administrator  ///< AdminUser / AdminPassword
};

/// Builds "Password=..;Persist Security Info=True;User ID=..;Initial Catalog=..;Data Source=..".
///
/// The database is @p databaseOverride when not empty, else
/// [DataSource] DatabaseName (default "TOLMA"); the server is
/// [DataSource] ServerName (default ".\TOLMA"). Both are put in by
/// case-insensitive replacement of every "Initial Catalog=TOLMA;" and then
/// every "Data Source=.\TOLMA". User and password are added afterwards, so
/// their text is never replaced; a user or password containing ';' or '"'
/// is written in double quotes.
QString buildConnectionString(const IniFile& ini, const QString& databaseOverride,
                              Login login = Login::DataEditor);

/// The login name of [Credentials] (defaults "TOLMADataEditor" and "sa").
QString loginName(const IniFile& ini, Login login);

/// @p text with every occurrence of @p from (any letter case) replaced by @p to.
QString replaceIgnoringCase(QString text, const QString& from, const QString& to);

/// Parses "key=value;key=value". Keys match case-insensitively, values are
/// trimmed; a value in double quotes may hold ';' and doubled quotes ("").
///
/// Data Source selects the engine:
/// - "postgresql://host[:port]": server engine, port 5432 by default,
///   database = Initial Catalog;
/// - ".\NAME": embedded engine, file
///   "$XDG_DATA_HOME/NAME/<Initial Catalog>.sqlite" ($XDG_DATA_HOME defaults
///   to ~/.local/share);
/// - anything else: a folder (relative to the current directory when
///   relative), file "<folder>/<Initial Catalog>.sqlite", made absolute.
///
/// Throws tolma::Error when Data Source or Initial Catalog is empty or the
/// server address is malformed.
db::ConnectionParams parseConnectionString(const QString& connectionString);

/// The path of TOLMA.ini in @p programDir.
QString iniPathBeside(const QString& programDir);

} // namespace tolma::config
