#pragma once

#include "db/Database.h"
#include "db/Transaction.h"

#include <QStringList>
#include <QVariantList>
#include <limits>
#include <memory>
#include <optional>

namespace tolma::db {

/// Where the rows of a RowLoader go: one engine's way of writing many rows.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void add(const QVariantList& row) = 0;
    /// Bytes held back, not yet sent to the database.
    virtual qsizetype pendingBytes() const = 0;
    virtual void flush() = 0;
};

/// Writes many rows into one table. The server engine receives them through
/// its bulk copy path, a batch of rows per statement; the embedded engine
/// through one prepared insert. Long names go through the dialect like every
/// statement's. A failing row throws DbError with the engine's message, and
/// the transaction the rows belong to is then rolled back by its owner:
/// never a half-loaded table reported as loaded. Without a transaction open,
/// the loader opens its own and commits it in finish().
class RowLoader {
public:
    /// Rows held back before they travel (server engine).
    static constexpr qsizetype DefaultBatchBytes = qsizetype(4) << 20;
    /// Rows travel only on flush() and finish(): for a caller filling several
    /// tables at once, which sends the parents' rows before the children's.
    static constexpr qsizetype OnFlushOnly = std::numeric_limits<qsizetype>::max();

    RowLoader(Database& db, const QString& table, const QStringList& columns,
              qsizetype batchBytes = DefaultBatchBytes);
    ~RowLoader();
    RowLoader(const RowLoader&) = delete;
    RowLoader& operator=(const RowLoader&) = delete;

    /// One row, its values in the order of the columns; a null value is
    /// NULL, an empty text is an empty text.
    void add(const QVariantList& row);
    /// Every row left in @p rows, a query of @p source whose columns are
    /// the loader's; a failed read throws DbError of @p source.
    void addAll(const Database& source, QSqlQuery& rows);
    /// Sends the rows held back.
    void flush();
    /// Sends the rest and commits the loader's own transaction, if it opened one.
    void finish();

    qint64 rows() const { return m_rows; }

private:
    std::optional<Transaction> m_own;
    std::unique_ptr<RowSink> m_sink;
    qsizetype m_columns;
    qsizetype m_batchBytes;
    qint64 m_rows = 0;
};

} // namespace tolma::db
