/*
 * Loads rows into one table through one of two sinks, chosen by the engine. On the server engine,
 * rows gather as copy text and go in bulk once the held text reaches the batch size. On the
 * embedded engine, each row is inserted at once by one prepared statement. RowLoader checks each
 * row's width, counts rows and asks the sink to flush when it holds enough bytes. It opens its own
 * transaction only when none is open, and finish() sends the last batch and commits that
 * transaction.
 */
#include "db/RowLoader.h"

#include "db/CopyText.h"
#include "db/PostgresCopy.h"

#include <QSqlError>
#include <utility>

namespace tolma::db {

namespace {

/// The embedded engine writes in process: one prepared insert per row is as
/// fast as anything else there.
class InsertSink final : public RowSink {
public:
    InsertSink(Database& db, const QString& table, const QStringList& columns) : m_db(db), m_insert(prepare(db, table, columns)) {}

    void add(const QVariantList& row) override
    {
        QSqlQuery& query = m_insert.query();
        // Values are bound by position, so a row's order must follow the columns given to the
        // constructor; RowLoader has already checked its width.
        for (qsizetype index = 0; index < row.size(); ++index)
            query.bindValue(int(index), row.at(index));
        if (!query.exec())
            throw m_db.failure(query.lastError(), query.lastQuery());
    }
    // Each row is written as it comes, so nothing is held and flush has nothing to do.
    qsizetype pendingBytes() const override { return 0; }
    void flush() override {}

private:
    static Statement prepare(Database& db, const QString& table, const QStringList& columns)
    {
        QStringList names;
        QStringList marks;
        for (const QString& column : columns) {
            names << quoted(column);
            marks << QStringLiteral("?");
        }
        return db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    }

    Database& m_db;
    Statement m_insert;
};

/// The server engine takes rows as copy text, a batch per statement.
class CopySink final : public RowSink {
public:
    CopySink(Database& db, const QString& table, const QStringList& columns) : m_db(db), m_table(table), m_columns(columns) {}

    void add(const QVariantList& row) override { appendCopyRow(m_text, row); }
    qsizetype pendingBytes() const override { return m_text.size(); }
    void flush() override
    {
        // An empty batch sends no copy statement at all.
        if (m_text.isEmpty())
            return;
        // Held rows go with the failure too: the transaction is lost anyway.
        const QByteArray rows = std::exchange(m_text, {});
        copyIntoTable(m_db, m_table, m_columns, rows);
    }

private:
    Database& m_db;
    QString m_table;
    QStringList m_columns;
    QByteArray m_text;
};

} // namespace

// m_columns keeps only the number of columns, which every added row is checked against.
RowLoader::RowLoader(Database& db, const QString& table, const QStringList& columns, qsizetype batchBytes)
    : m_columns(columns.size()), m_batchBytes(batchBytes)
{
    // An open transaction is joined, so the caller's commit or rollback covers these rows.
    // Otherwise the loader holds its own until finish().
    if (!db.inTransaction())
        m_own.emplace(db);
    if (db.engine() == Engine::Postgres)
        m_sink = std::make_unique<CopySink>(db, table, columns);
    else
        m_sink = std::make_unique<InsertSink>(db, table, columns);
}

RowLoader::~RowLoader() = default;

void RowLoader::add(const QVariantList& row)
{
    if (row.size() != m_columns)
        throw Error(QStringLiteral("Строка для загрузки содержит %1 значений вместо %2.").arg(row.size()).arg(m_columns));
    m_sink->add(row);
    ++m_rows;
    // The embedded sink always reports 0 bytes, so this flush matters only for the copy sink.
    if (m_sink->pendingBytes() >= m_batchBytes)
        m_sink->flush();
}

// Takes the first m_columns values of each fetched row. A failed fetch ends the loop just like the
// end of the rows, so lastError is checked afterwards and reported against the source database.
void RowLoader::addAll(const Database& source, QSqlQuery& rows)
{
    QVariantList row;
    row.reserve(m_columns);
    while (rows.next()) {
        row.clear();
        for (int column = 0; column < m_columns; ++column)
            row << rows.value(column);
        add(row);
    }
    if (rows.lastError().isValid())
        throw source.failure(rows.lastError(), rows.lastQuery());
}

void RowLoader::flush()
{
    m_sink->flush();
}

// The last batch goes before the commit so held rows land in the same transaction; a transaction
// that belongs to the caller is left open.
void RowLoader::finish()
{
    m_sink->flush();
    if (m_own) {
        m_own->commit();
        m_own.reset();
    }
}

} // namespace tolma::db
