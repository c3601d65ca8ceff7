#pragma once

#include "WorkTables.h"

#include <QVariantList>

namespace tolma::entry {

class SqlSession;

/// The connection-local tables the grids of an open card edit, each with a
/// twin "<name>_backup" that keeps the snapshot the card's cancel returns to.
class Workspace {
public:
    explicit Workspace(SqlSession& session) : m_session(session) {}

    /// Creates the card's tables and their empty twins.
    void createWorkspace(Card card);
    /// Replaces each twin's rows by a copy of its table's rows.
    void takeSnapshot(Card card);
    /// Replaces each table's rows by its twin's; row numbers start from 1
    /// again, in the order the rows had when the snapshot was taken.
    void restoreSnapshot(Card card);
    /// Drops the card's tables and twins; tables already gone are skipped.
    void dropWorkspace(Card card);

    /// A table's rows, every column in table order, numbered tables by row number.
    QList<QVariantList> rows(const WorkTable& table);
    /// The rows of a table's snapshot twin, in the columns the snapshot copies.
    QList<QVariantList> snapshotRows(const WorkTable& table);
    /// Replaces a table's rows (every column given); a numbered table numbers them anew from 1.
    void replaceRows(const WorkTable& table, const QList<QVariantList>& rows);

private:
    QList<QVariantList> select(const QStringList& columns, const QString& from, const QString& order);
    void copyRows(const WorkTable& table, const QString& from, const QString& to, bool inRowOrder);

    SqlSession& m_session;
};

} // namespace tolma::entry
