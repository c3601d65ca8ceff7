/*
 * Turns the Table descriptions into SQL text for a given dialect and uses that text to build a new
 * registry. createTableSql and indexesOf only produce strings, and createIndexSql keeps just the
 * statements. createRegistry runs the shared functions, then each table with its indexes, then
 * writes the version row, all in one transaction.
 */
#include "SchemaBuilder.h"

#include "db/Database.h"
#include "db/Transaction.h"

namespace tolma::schema {

namespace {

QString quotedList(const QStringList& names)
{
    QStringList quotedNames;
    for (const QString& name : names)
        quotedNames << db::quoted(name);
    return quotedNames.join(QStringLiteral(", "));
}

} // namespace

// Example: a NOT NULL column of a table with a primary key and one check gives the column line,
// then "PRIMARY KEY (...)", then "CONSTRAINT ... CHECK (...)", each on its own line.
QString createTableSql(const Table& table, const db::Dialect& dialect)
{
    QStringList parts;
    for (const Column& column : table.columns) {
        parts << db::quoted(column.name) + QLatin1Char(' ') + dialect.columnType(column.kind, column.width, column.scale)
                + (column.notNull ? QStringLiteral(" NOT NULL") : QString());
    }
    // A table with no key columns, such as a form table, gets no PRIMARY KEY clause.
    if (!table.primaryKey.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(quotedList(table.primaryKey));
    for (const ForeignKey& key : table.foreignKeys) {
        // Every foreign key is written with cascading delete and update, whatever the ForeignKey
        // holds. The constraint name is the operator-facing text from ForeignKey::name.
        parts << QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4) ON DELETE CASCADE ON UPDATE CASCADE")
                     .arg(db::quoted(key.name), quotedList(key.columns), db::quoted(key.parent),
                          quotedList(key.parentColumns));
    }
    for (const Check& check : table.checks)
        parts << QStringLiteral("CONSTRAINT %1 CHECK (%2)").arg(db::quoted(check.name), check.expression);
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(db::quoted(table.name), parts.join(QStringLiteral(",\n  ")));
}

// Produces index names in a fixed pattern: plain ones as "<table> ix1", "ix2" and so on, folded
// ones as "<table> поиск <columns>", key-order ones as "<table> порядок <columns>". Partial
// indexes keep their own names and gain a WHERE clause.
QList<IndexSql> indexesOf(const Table& table, const db::Dialect& dialect)
{
    QList<IndexSql> indexes;
    const auto add = [&](const QString& name, const QString& keys, const QString& condition = {}) {
        indexes.append({name, QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(db::quoted(name), db::quoted(table.name), keys)
                                  + (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition)});
    };
    // Indexes the value of ci() under the dialect's bytewise collation. A statement has to use the
    // same expression and collation to be served by it.
    const auto searchKey = [&](const QString& column) {
        return QStringLiteral("(ci(%1)) COLLATE %2").arg(db::quoted(column), dialect.bytewiseCollation());
    };
    // Numbering starts at 1, so the first plain index of "Человек" is named "Человек ix1".
    for (qsizetype i = 0; i < table.indexes.size(); ++i)
        add(QStringLiteral("%1 ix%2").arg(table.name).arg(i + 1), quotedList(table.indexes.at(i)));
    for (const QStringList& columns : table.foldedIndexes) {
        QStringList keys;
        for (const QString& column : columns)
            keys << searchKey(column);
        add(QStringLiteral("%1 поиск %2").arg(table.name, columns.join(QStringLiteral(", "))),
            keys.join(QStringLiteral(", ")));
    }
    // The first column appears twice, first as ci() and then raw, so a non-empty column list is
    // required.
    for (const QStringList& columns : table.keyOrderIndexes)
        add(QStringLiteral("%1 порядок %2").arg(table.name, columns.join(QStringLiteral(", "))),
            searchKey(columns.first()) + QStringLiteral(", ") + quotedList(columns));
    for (const PartialIndex& index : table.partialIndexes)
        add(index.name, quotedList(index.columns), index.condition);
    return indexes;
}

QStringList createIndexSql(const Table& table, const db::Dialect& dialect)
{
    QStringList statements;
    for (const IndexSql& index : indexesOf(table, dialect))
        statements << index.sql;
    return statements;
}

void createRegistry(db::Database& db)
{
    db::Transaction transaction(db);
    // Shared functions come first because the folded and key-order indexes call ci().
    for (const QString& function : db.dialect().functionDefinitions())
        db.exec(function);
    // Each table's indexes are created straight after the table, in registry order.
    for (const Table& table : registryTables()) {
        db.exec(createTableSql(table, db.dialect()));
        for (const QString& index : createIndexSql(table, db.dialect()))
            db.exec(index);
    }
    // The version row is the last write, and commit is reached only when every statement before it
    // succeeded.
    db.exec(QStringLiteral("INSERT INTO \"Версия\" (\"БД\") VALUES (:version)"), {{QStringLiteral("version"), schemaVersion()}});
    transaction.commit();
}

} // namespace tolma::schema
