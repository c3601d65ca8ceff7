#pragma once

#include "db/Dialect.h"

struct sqlite3;

namespace tolma::db {

/// The engine's own handle of a connection to the embedded engine.
sqlite3* sqliteHandle(Database& db);

/// The embedded engine: one file per database, WAL, foreign keys on.
class SqliteDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::Sqlite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    void configure(QSqlDatabase& connection, const ConnectionParams& params) const override;
    std::optional<TargetProblem> checkTarget(const ConnectionParams& params) const override;
    void createTarget(const ConnectionParams& params, const FileAccess& access) const override;
    void prepareConnection(Database& db) const override;
    void verifyAccess(Database& db) const override;
    void initialiseNew(Database& db) const override;
    AccessFailure classify(const QString& nativeCode, const QString&) const override
    {
        return classifySqlite(nativeCode.toInt());
    }
    QString columnType(ColumnKind kind, int width, int scale) const override;
    /// A rowid alias: without AUTOINCREMENT an emptied table numbers from 1 again.
    QString identityColumnType() const override { return QStringLiteral("INTEGER PRIMARY KEY"); }
    QString emptyTableSql(const QString& table) const override { return QStringLiteral("DELETE FROM ") + quoted(table); }
    QStringList functionDefinitions() const override { return {}; }
    QString beginSql() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    // Deferred: the snapshot starts with the first read and takes no write lock.
    QString snapshotBeginSql() const override { return QStringLiteral("BEGIN"); }
    void lockForAllocation(Database& db, const QString& table) const override;
    QStringList tables(Database& db) const override;
    QStringList columns(Database& db, const QString& table) const override;
    qint64 databaseSize(Database& db) const override;
    void compact(Database& db) const override;
    void reindex(Database& db) const override;
    ConstraintViolation parseConstraint(const QString& errorText) const override;
    void execBatch(Database& db, const QString& sql) const override;
    QString datePart(DatePart part, const QString& expression) const override;
    QString bytewiseCollation() const override;
};

} // namespace tolma::db
