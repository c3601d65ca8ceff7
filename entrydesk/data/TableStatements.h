#pragma once

#include "Condition.h"

#include <QStringList>

namespace tolma::entry {

class SqlSession;

enum class StatementKind { Delete = 0, Insert = 1, Update = 2 };

/// The statement builder with which the cards write a person's records.
///
/// The table and every column must belong to the registry schema; values are
/// bound, never written into the SQL, after fieldValue() turned each text
/// into its value by the parallel type letter. The placeholders ":value0",
/// ":value1", … are the builder's: a condition must not bind those names.
class TableStatements {
public:
    explicit TableStatements(SqlSession& session) : m_session(session) {}

    /// DELETE (the lists may be empty), INSERT (the condition is not used)
    /// or UPDATE of @p table; returns the rows affected. DELETE and UPDATE
    /// refuse an empty condition rather than touch every row.
    int ExecTableStatement(StatementKind kind, const QString& table, const QStringList& columns,
                           const QStringList& values, const QStringList& types, const Condition& condition = {});

    /// How a card writes one row: UPDATE, and INSERT with the same lists when
    /// the update matched no row. Returns the rows affected.
    int UpdateOrInsert(const QString& table, const QStringList& columns, const QStringList& values,
                       const QStringList& types, const Condition& condition);

private:
    SqlSession& m_session;
};

} // namespace tolma::entry
