#pragma once

#include "RegistrySchema.h"

namespace tolma::db {
class Database;
}

namespace tolma::schema {

/// CREATE TABLE text of a table for the engine behind the dialect.
QString createTableSql(const Table& table, const db::Dialect& dialect);
/// An index of the registry by its name (as written in the schema, before
/// the server fits a long one) and its CREATE INDEX statement.
struct IndexSql {
    QString name;
    QString sql;
};
QList<IndexSql> indexesOf(const Table& table, const db::Dialect& dialect);
/// CREATE INDEX statements of a table for the engine behind the dialect.
QStringList createIndexSql(const Table& table, const db::Dialect& dialect);

/// Creates every registry table, index and shared function in an empty
/// database and writes the schema version; all or nothing.
void createRegistry(db::Database& db);

} // namespace tolma::schema
