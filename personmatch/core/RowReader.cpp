/*
 * Reads the rows of one query forward, once, behind a single interface; open picks the reader by
 * engine. For SQLite, a native statement is prepared on the handle of the database's own
 * connection, so it runs in that connection's transaction and a cell is converted only when it is
 * asked for. For other engines the reader wraps a QSqlQuery obtained from the database.
 */
#include "RowReader.h"

#include "db/Database.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

namespace tolma::personmatch {

namespace {

class QueryReader final : public RowReader {
public:
    QueryReader(db::Database& db, const QString& sql) : m_query(db.query(sql)) {}

    bool next() override { return m_query.next(); }
    bool isNull(int column) const override { return m_query.isNull(column); }
    qint64 integer(int column) const override { return m_query.value(column).toLongLong(); }
    // A NULL cell becomes a null QString, as in the SQLite reader.
    QString text(int column) const override
    {
        const QVariant value = m_query.value(column);
        return value.isNull() ? QString() : value.toString();
    }

private:
    QSqlQuery m_query;
};

class SqliteReader final : public RowReader {
public:
    // The SQL is passed through the dialect's adapt before it is prepared directly with SQLite.
    SqliteReader(db::Database& db, const QString& sql) : m_db(db), m_sql(db.dialect().adapt(sql))
    {
        // The driver handle is a QVariant holding the sqlite3 pointer of the Qt connection, so the
        // statement runs on that same connection.
        const QVariant handle = db.connection().driver()->handle();
        m_handle = *static_cast<sqlite3* const*>(handle.constData());
        const QByteArray text = m_sql.toUtf8();
        // A failed prepare throws out of the constructor, so the destructor never runs for this
        // reader.
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            throw failure();
    }
    // Finalizing releases the prepared statement when the reader is destroyed.
    ~SqliteReader() override { sqlite3_finalize(m_statement); }

    bool next() override
    {
        // Any other result from stepping, such as an error or a busy database, becomes a DbError.
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW)
            return true;
        if (result == SQLITE_DONE)
            return false;
        throw failure();
    }
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    QString text(int column) const override
    {
        // Integers are written in decimal and floats through QString::number; text and blobs are
        // read as UTF-8 of the byte length SQLite reports.
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_INTEGER:
            return QString::number(sqlite3_column_int64(m_statement, column));
        case SQLITE_FLOAT:
            return QString::number(sqlite3_column_double(m_statement, column));
        default: {
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
            return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
        }
        }
    }

private:
    // Built from the connection's extended error code and message, together with the adapted SQL.
    db::DbError failure() const
    {
        return m_db.error(QString::number(sqlite3_extended_errcode(m_handle)), QString::fromUtf8(sqlite3_errmsg(m_handle)),
                          m_sql);
    }

    db::Database& m_db;
    QString m_sql;
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace

std::unique_ptr<RowReader> RowReader::open(db::Database& db, const QString& sql)
{
    if (db.engine() == db::Engine::Sqlite)
        return std::make_unique<SqliteReader>(db, sql);
    return std::make_unique<QueryReader>(db, sql);
}

} // namespace tolma::personmatch
