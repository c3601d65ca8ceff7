#pragma once

#include "db/Database.h"

#include <memory>

namespace tolma::entry {

/// The module's one connection and its general-purpose query. Only one
/// statement is open at a time: every helper, and every use of db(), first
/// closes the rows the previous OpenMiscQuery left open.
class SqlSession {
public:
    explicit SqlSession(std::unique_ptr<db::Database> database);
    SqlSession(const SqlSession&) = delete;
    SqlSession& operator=(const SqlSession&) = delete;

    /// The connection, for a statement of one's own.
    db::Database& db();

    /// Runs a reading statement; the rows stay valid until the next helper call.
    QSqlQuery& OpenMiscQuery(const QString& sql, const db::Binds& binds = {});
    /// The first column of the first row as text; empty when there is no row.
    QString Select1Value(const QString& sql, const db::Binds& binds = {});
    /// Executes a statement without rows; returns the rows affected.
    int ExecMyQuery(const QString& sql, const db::Binds& binds = {});
    /// Every row of a reading statement, its first @p columns values each.
    QList<QVariantList> SelectRows(const QString& sql, const db::Binds& binds, int columns);
    /// The number of rows the statement returns.
    int CountRows(const QString& sql, const db::Binds& binds = {});

    void closeMiscQuery();
    /// Drops the connection and opens it again with the same settings.
    void reconnect();

private:
    // Declared first so that it outlives the query bound to it.
    std::unique_ptr<db::Database> m_db;
    QSqlQuery m_misc;
};

/// Names quoted for SQL and joined by ", ": a column list.
QString quotedNames(const QStringList& names);

/// An identifier typed as text ("930000700000000001"), blanks around it allowed;
/// throws tolma::Error when the text is no whole number.
qint64 StrToVar(const QString& text);

} // namespace tolma::entry
