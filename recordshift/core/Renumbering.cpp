/*
 * Finds the columns that follow a renumbered key through the schema's foreign keys, and applies
 * old → new maps to any list of columns. cascadedFrom walks the foreign keys recursively from one
 * key. rewriteColumns then issues one UPDATE per registry table that has mapped columns.
 */
#include "Renumbering.h"

#include "RegistrySchema.h"
#include "db/Database.h"

namespace tolma::recordshift {

namespace {

void addCascaded(const MappedColumn& key, QList<MappedColumn>& into)
{
    for (const schema::Table& table : schema::registryTables()) {
        for (const schema::ForeignKey& reference : table.foreignKeys) {
            // The position of the key within a composite parent key selects the matching child
            // column.
            const qsizetype at = reference.parentColumns.indexOf(key.column);
            if (reference.parent != key.table || at < 0)
                continue;
            const MappedColumn follower{table.name, reference.columns.at(at), key.map};
            // Skipping known columns prevents endless recursion on cycles and keeps each column
            // listed only once.
            if (into.contains(follower))
                continue;
            into << follower;
            // A follower inherits the key's map and is itself searched for further followers.
            addCascaded(follower, into);
        }
    }
}

} // namespace

QList<MappedColumn> cascadedFrom(const MappedColumn& key)
{
    QList<MappedColumn> columns;
    addCascaded(key, columns);
    return columns;
}

void rewriteColumns(db::Database& db, const QList<MappedColumn>& columns)
{
    for (const schema::Table& table : schema::registryTables()) {
        const QString target = db::quoted(table.name);
        QStringList assignments;
        QStringList mapped;
        for (const MappedColumn& column : columns) {
            if (column.table != table.name)
                continue;
            const QString name = db::quoted(column.column);
            // COALESCE keeps the current value when this column's value is absent from its map.
            // That happens when the row was chosen through another column's map.
            assignments << QStringLiteral("%1 = COALESCE((SELECT m.new_id FROM %2 m WHERE m.old_id = %3.%1), %3.%1)")
                               .arg(name, column.map, target);
            mapped << QStringLiteral("%1 IN (SELECT old_id FROM %2)").arg(name, column.map);
        }
        // Each condition has an index of its own: the rows come from the
        // maps, and a row named by several maps is written once.
        if (!assignments.isEmpty())
            db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                        .arg(target, assignments.join(QStringLiteral(", ")), mapped.join(QStringLiteral(" OR "))));
    }
}

} // namespace tolma::recordshift
