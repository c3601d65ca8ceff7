#pragma once

#include "core/Progress.h"

#include <QStringList>

namespace tolma::db {
class Database;
}

namespace tolma::schema {

/// The tables a site may load from official lists.
QStringList dictionaryTables();

/// Replaces the rows of one dictionary with the rows of a UTF-8 CSV file whose
/// first line names the columns. All or nothing: a bad row leaves the old
/// rows in place and the error names the line. Returns the rows loaded.
int importDictionary(db::Database& db, const QString& table, const QString& csvPath, Progress& progress);

/// Loads every dictionary whose file "<table>.csv" is in the folder.
void importDictionaryFolder(db::Database& db, const QString& folder, Progress& progress);

} // namespace tolma::schema
