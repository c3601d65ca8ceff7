/*
 * Builds the table lists that db::DatabaseImage uses to copy a registry into an SQLite file.
 * transferImageTables walks transferSet() and gives each table bare typed columns with no index
 * statements; registryImageTables walks every registry table and carries the full CREATE TABLE and
 * CREATE INDEX text. Both render types through one SQLite dialect, whatever engine the source
 * database uses.
 */
#include "RegistryImage.h"

#include "RegistrySchema.h"
#include "SchemaBuilder.h"

namespace tolma::schema {

namespace {

// The dialect is built on first use and kept for the whole run, so every image renders column
// types the SQLite way.
const db::Dialect& imageDialect()
{
    static const std::unique_ptr<db::Dialect> dialect = db::makeDialect(db::Engine::Sqlite);
    return *dialect;
}

// Only names and types: NOT NULL, the primary key, foreign keys and checks from createTableSql are
// all left out.
QString columnsOnlySql(const Table& table)
{
    QStringList columns;
    for (const Column& column : table.columns)
        columns << db::quoted(column.name) + QLatin1Char(' ')
                + imageDialect().columnType(column.kind, column.width, column.scale);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(db::quoted(table.name), columns.join(QStringLiteral(", ")));
}

} // namespace

QList<db::ImageTable> transferImageTables()
{
    QList<db::ImageTable> tables;
    for (const QString& name : transferSet()) {
        const Table* table = findTable(name);
        Q_ASSERT(table);
        // The Q_ASSERT holds because every transferSet() name is declared in registryTables(). The
        // empty fourth member means a transfer table gets no indexes.
        tables.append({table->name, table->columnNames(), columnsOnlySql(*table), {}});
    }
    return tables;
}

// Tables follow registryTables() order, so a parent is created before the children whose foreign
// keys name it.
QList<db::ImageTable> registryImageTables()
{
    QList<db::ImageTable> tables;
    for (const Table& table : registryTables())
        tables.append({table.name, table.columnNames(), createTableSql(table, imageDialect()),
                       createIndexSql(table, imageDialect())});
    return tables;
}

} // namespace tolma::schema
