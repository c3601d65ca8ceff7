#include "db/PostgresCopy.h"

#include "db/Database.h"

#include <QSqlDriver>
#include <algorithm>
#include <libpq-fe.h>
#include <memory>
#include <optional>

namespace tolma::db {

namespace {

/// Pieces of the text handed to the client library at a time.
constexpr qsizetype ChunkBytes = qsizetype(1) << 20;

PGconn* serverConnection(Database& db)
{
    const QVariant handle = db.connection().driver()->handle();
    // The type's name is spelt by the compiler: the typedef or the struct.
    const char* type = handle.typeName();
    if ((qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0) || !handle.constData())
        throw Error(QStringLiteral("Соединение с базой данных не поддерживает пакетную загрузку строк."));
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    if (!connection)
        throw Error(QStringLiteral("Соединение с базой данных закрыто."));
    // The rows are written in UTF-8; Qt's driver sets that encoding itself.
    if (qstrcmp(pg_encoding_to_char(PQclientEncoding(connection)), "UTF8") != 0)
        throw Error(QStringLiteral("Соединение с базой данных использует кодировку, отличную от UTF-8."));
    return connection;
}

struct ResultClear {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClear>;

DbError failureOf(Database& db, const PGresult* result, const QString& sql)
{
    return db.error(QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)),
                    QString::fromUtf8(PQresultErrorMessage(result)).trimmed(), sql);
}

/// Reads every result left, so the connection is ready for the next
/// statement; the first failure among them is returned.
std::optional<DbError> drainResults(Database& db, PGconn* connection, const QString& sql)
{
    std::optional<DbError> failure;
    while (Result result{PQgetResult(connection)}) {
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_COPY_IN && !failure)
            failure = failureOf(db, result.get(), sql);
        // A copy still open after a broken send must be ended before the rest arrives.
        if (status == PGRES_COPY_IN && PQputCopyEnd(connection, "aborted") != 1)
            break;
    }
    return failure;
}

bool sendRows(PGconn* connection, const QByteArray& rows)
{
    for (qsizetype offset = 0; offset < rows.size(); offset += ChunkBytes) {
        const int length = int(std::min(ChunkBytes, rows.size() - offset));
        if (PQputCopyData(connection, rows.constData() + offset, length) != 1)
            return false;
    }
    return true;
}

} // namespace

void copyIntoTable(Database& db, const QString& table, const QStringList& columns, const QByteArray& rows)
{
    QStringList names;
    for (const QString& column : columns)
        names << quoted(column);
    const QString sql = db.dialect().adapt(
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(quoted(table), names.join(QStringLiteral(", "))));
    PGconn* connection = serverConnection(db);
    Result started{PQexec(connection, sql.toUtf8().constData())};
    if (PQresultStatus(started.get()) != PGRES_COPY_IN) {
        const DbError refused = started ? failureOf(db, started.get(), sql)
                                        : db.error({}, QString::fromUtf8(PQerrorMessage(connection)).trimmed(), sql);
        started.reset();
        drainResults(db, connection, sql);
        throw refused;
    }
    started.reset();
    const bool sent = sendRows(connection, rows);
    const bool ended = PQputCopyEnd(connection, sent ? nullptr : "aborted") == 1;
    std::optional<DbError> failure = drainResults(db, connection, sql);
    if (!failure && (!sent || !ended))
        failure = db.error({}, QString::fromUtf8(PQerrorMessage(connection)).trimmed(), sql);
    if (failure)
        throw *failure;
}

} // namespace tolma::db
