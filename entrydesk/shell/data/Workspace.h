#pragma once

#include "WorkTables.h"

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

private:
    void copyRows(const WorkTable& table, const QString& from, const QString& to, bool inRowOrder);

    SqlSession& m_session;
};

} // namespace tolma::entry
