#pragma once

#include "core/Progress.h"
#include "db/BoundSql.h"

#include "Renumbering.h"

#include <QHash>
#include <QList>
#include <QtGlobal>

namespace tolma::db {
class Database;
}

namespace tolma::recordshift {

struct NumberedTable;

/// How many rows of each kind received new identifiers.
struct MoveSummary {
    qint64 persons = 0;    ///< the selected persons that moved
    qint64 parents = 0;    ///< their parents' records, moved with them
    qint64 documents = 0;  ///< rows of the five numbered document tables
    QList<qint64> movedPersons;  ///< the selected persons' new identifiers
};

/// Steps a move reports: persons numbered (1), documents numbered
/// (MoveSteps - 1), rows rewritten (MoveSteps).
constexpr int MoveSteps = 6;

/// Moves persons into the identifier range of another organisation of the
/// own regional centre, or back to the segment (organisation 0):
/// - the selected persons are numbered on from the highest identifier in the
///   target's range (its first number when it has none), in the order of
///   their old identifiers, their parents' records after them;
/// - the children's links of the parents and every cascading table follow,
///   and so do the warnings and identity links, which have no cascade;
/// - "Заболевание", "Учёт", "Медицинское обследование", "Онкологическое
///   обследование", "Исследование причин смерти" are renumbered table by
///   table into the target's range; oncology and death-cause documents go
///   to the segment's range instead when the target does not edit that form.
/// Persons already in the target's range stay as they are. Every new number
/// is given (in temporary maps) before any row changes; then each table is
/// rewritten in one statement. With the foreign keys on, the schema's
/// cascades carry the changes; with them off (movePersons() on the embedded
/// engine) the move rewrites every cascading column itself. Runs inside the
/// caller's transaction; everything it creates is temporary.
class PersonMove {
public:
    PersonMove(db::Database& db, int target);

    /// @p selection: a SELECT of person identifiers, with its bound values.
    MoveSummary run(const db::BoundSql& selection, Progress& progress);

private:
    qint64 numberPersons(const db::BoundSql& selection);
    qint64 numberRows(const NumberedTable& table, const QString& rows, int organisation);
    qint64 numberDocuments();
    QList<MappedColumn> mappedColumns() const;

    db::Database& m_db;
    int m_centre;
    int m_target;
    bool m_cascadesByHand = false;
    QHash<QString, qint64> m_allocated;  ///< the last number given per table and range
};

/// The whole move as one transaction of its own: on any failure nothing
/// has changed and the error is passed on.
MoveSummary movePersons(db::Database& db, int target, const db::BoundSql& selection, Progress& progress);

/// The same for persons given by identifier.
MoveSummary movePersons(db::Database& db, int target, const QList<qint64>& persons, Progress& progress);

/// A selection of the persons given by identifier, held in a temporary
/// table of the connection while the caller's transaction runs.
db::BoundSql listedPersons(db::Database& db, const QList<qint64>& persons);
/// Drops the table of listedPersons().
void dropListedPersons(db::Database& db);

/// A selection of every person of an organisation.
db::BoundSql personsOf(int centre, int organisation);

} // namespace tolma::recordshift
