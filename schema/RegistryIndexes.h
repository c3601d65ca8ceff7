#pragma once

#include "SchemaBuilder.h"

namespace tolma {
class Progress;
}

namespace tolma::schema {

/// The indexes of the schema that the database lacks: a registry made
/// before an index joined the schema gets it from createMissingIndexes.
QList<IndexSql> missingIndexes(db::Database& db);

/// Creates the missing indexes one by one, each in a transaction of its own
/// (a stop between two keeps those already built), each reported as a step
/// of @p progress. Returns the names of the indexes created. Building one
/// over a large table reads the table whole and holds its writers back
/// meanwhile. Throws db::DbError.
QStringList createMissingIndexes(db::Database& db, Progress& progress);

} // namespace tolma::schema
