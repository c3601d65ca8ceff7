#pragma once

#include "core/FileAccess.h"
#include "db/ConnectionParams.h"
#include "db/DbError.h"
#include "db/Dialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>
#include <memory>

namespace tolma::db {

class Database;

/// Named values bound to ":name" placeholders (keys without the colon).
using Binds = QVariantMap;

/// A statement prepared once and executed many times (bulk inserts).
class Statement {
public:
    Statement(QSqlQuery query, QString sql, const Database& db);
    /// Binds the values and executes; returns the rows affected.
    int exec(const Binds& binds = {});
    QSqlQuery& query() { return m_query; }

private:
    QSqlQuery m_query;
    QString m_sql;
    const Database* m_db;
};

/// One open connection to the registry database of either engine. Every
/// failure throws DbError; values always travel as bound parameters.
class Database {
public:
    /// Opens a connection, reads the database and makes sure it may be
    /// changed. An existing database is never created, converted or changed
    /// by opening it. Throws DbError whose failure() says why it cannot be
    /// used (never AccessFailure::None). OpenMode::Create first creates the
    /// embedded engine's file with @p access and makes it a new database.
    static std::unique_ptr<Database> open(const ConnectionParams& params, OpenMode mode = OpenMode::Existing,
                                          const FileAccess& access = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Engine engine() const { return m_params.engine; }
    const Dialect& dialect() const { return *m_dialect; }
    const ConnectionParams& params() const { return m_params; }
    QSqlDatabase connection() const;

    /// Prepares, binds and executes; the rows are read from the result.
    QSqlQuery query(const QString& sql, const Binds& binds = {});
    Statement prepare(const QString& sql);
    /// Executes a statement without rows; returns the rows affected.
    int exec(const QString& sql, const Binds& binds = {});
    /// First column of the first row, or a null value when there is no row.
    QVariant scalar(const QString& sql, const Binds& binds = {});
    /// Executes a statement whose failure is tolerated; inside a transaction
    /// a savepoint keeps the failure from spoiling the transaction.
    bool tryExec(const QString& sql, const Binds& binds = {});
    /// Executes a batch of several statements without parameters.
    void execBatch(const QString& sql) { m_dialect->execBatch(*this, m_dialect->adapt(sql)); }

    void begin();
    /// Starts a transaction that sees one state of the database throughout
    /// and does not block writers; ended by commit() or rollback().
    void beginSnapshot();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }
    /// Serialises identifier allocation on the table until the transaction ends.
    void lockForAllocation(const QString& table);

    bool tableExists(const QString& table);
    QStringList tables() { return m_dialect->tables(*this); }
    QStringList columns(const QString& table) { return m_dialect->columns(*this, table); }

    /// Closes and opens the connection again with the same settings.
    void reconnect();

    /// Builds the exception for a failed query.
    DbError failure(const QSqlError& error, const QString& sql) const;
    /// The same from the engine's own error code and text.
    DbError error(const QString& nativeCode, const QString& text, const QString& sql) const;

private:
    Database(ConnectionParams params, std::unique_ptr<Dialect> dialect);
    void connect();
    DbError openFailure(AccessFailure failure, const QString& text) const;
    void execControl(const QString& sql);

    ConnectionParams m_params;
    std::unique_ptr<Dialect> m_dialect;
    QString m_connectionName;
    bool m_inTransaction = false;
    int m_savepointCounter = 0;
};

} // namespace tolma::db
