/*
 * Declares the server engine's dialect. Its fixed answers are written inline here, and the ones
 * that build or run statements are defined in PostgresDialect.cpp.
 */
#pragma once

#include "db/Dialect.h"

namespace tolma::db {

/// The server engine, for several workstations on one database.
class PostgresDialect final : public Dialect {
public:
    // Fixed for this class, whatever the connection parameters say.
    Engine engine() const override { return Engine::Postgres; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    void configure(QSqlDatabase& connection, const ConnectionParams& params) const override;
    void prepareConnection(Database& db) const override;
    QString columnType(ColumnKind kind, int width, int scale) const override;
    QStringList functionDefinitions() const override;
    // A plain BEGIN, so the transaction takes the server's default isolation level.
    QString beginSql() const override { return QStringLiteral("BEGIN"); }
    void lockForAllocation(Database& db, const QString& table) const override;
    QStringList tables(Database& db) const override;
    QStringList columns(Database& db, const QString& table) const override;
    qint64 databaseSize(Database& db) const override;
    void compact(Database& db) const override;
    void reindex(Database& db) const override;
    ConstraintViolation parseConstraint(const QString& errorText) const override;
    void execBatch(Database& db, const QString& sql) const override;
    /// Long column names are stored in a fitted form; see SqlText.h.
    QString adapt(const QString& sql) const override;
};

} // namespace tolma::db
