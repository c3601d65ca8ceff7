#pragma once

#include <QList>
#include <QString>

namespace tolma::db {
class Database;
}

namespace tolma::recordshift {

/// A column whose values a map table (old_id, new_id) rewrites.
struct MappedColumn {
    QString table;
    QString column;
    QString map;
    bool operator==(const MappedColumn&) const = default;
};

/// The columns the schema's cascading keys carry a change of @p key into,
/// at every depth (a person's identifier reaches "Обследование" and from
/// there every document table keyed by it).
QList<MappedColumn> cascadedFrom(const MappedColumn& key);

/// Rewrites the mapped columns: one statement per table, tables in the
/// schema's order (parents first), so that with the foreign keys on each
/// parent's cascade has run before its children are looked at. Values not
/// in a map stay. No new identifier may equal an old one of its map.
void rewriteColumns(db::Database& db, const QList<MappedColumn>& columns);

} // namespace tolma::recordshift
