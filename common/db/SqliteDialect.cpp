#include "db/SqliteDialect.h"

#include "core/FileAccess.h"
#include "db/Database.h"
#include "db/SqliteTextFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace tolma::db {

namespace {

// The busy wait matches the command time-out of the data module.
constexpr int BusyTimeoutMs = 600000;
// 64 MB of page cache (negative: in KiB): large lists and bulk loads touch
// far more pages than the default 2 MB holds.
constexpr int PageCacheKiB = 65536;

/// The system's reason why @p path fails the access check, or an empty text when it passes.
QString refusal(const QString& path, int mode)
{
    if (::access(QFile::encodeName(path).constData(), mode) == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

sqlite3* sqliteHandle(Database& db)
{
    const QVariant handle = db.connection().driver()->handle();
    return *static_cast<sqlite3* const*>(handle.constData());
}

void SqliteDialect::configure(QSqlDatabase& connection, const ConnectionParams& params) const
{
    // mode=rw opens the file for reading and writing and never creates it,
    // so a mistyped name cannot leave an empty database behind.
    const QString path = QString::fromLatin1(QUrl::toPercentEncoding(params.sqliteFile, "/"));
    connection.setDatabaseName(QStringLiteral("file:%1?mode=rw").arg(path));
    connection.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
}

std::optional<TargetProblem> SqliteDialect::checkTarget(const ConnectionParams& params) const
{
    const QFileInfo file(params.sqliteFile);
    if (!file.exists())
        return TargetProblem{AccessFailure::NotFound, QString::fromLocal8Bit(std::strerror(ENOENT))};
    if (!file.isFile())
        return TargetProblem{AccessFailure::Damaged, QStringLiteral("это не файл")};
    if (const QString reason = refusal(file.absoluteFilePath(), R_OK); !reason.isEmpty())
        return TargetProblem{AccessFailure::NoPermission, reason};
    // Every change goes through a journal created beside the file.
    for (const QString& path : {file.absoluteFilePath(), file.absolutePath()}) {
        if (const QString reason = refusal(path, W_OK); !reason.isEmpty())
            return TargetProblem{AccessFailure::ReadOnly, path + QStringLiteral(": ") + reason};
    }
    return std::nullopt;
}

void SqliteDialect::createTarget(const ConnectionParams& params, const FileAccess& access) const
{
    if (QFileInfo::exists(params.sqliteFile))
        return;
    access.createFolder(QFileInfo(params.sqliteFile).absolutePath());
    // An empty file is an empty database; made here, it is the owner's alone
    // from the start, and the -wal and -shm files take its rights.
    access.createFile(params.sqliteFile);
}

void SqliteDialect::prepareConnection(Database& db) const
{
    registerTextFunctions(sqliteHandle(db));
    db.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    db.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(PageCacheKiB));
    // Work tables and search results are small and private to the connection.
    db.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
}

void SqliteDialect::verifyAccess(Database& db) const
{
    // The first read of the file: a damaged one or one that is no database fails here.
    db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    if (sqlite3_db_readonly(sqliteHandle(db), "main") == 1)
        throw DbError(QStringLiteral("attempt to write a readonly database"), QString(), QString(),
                      AccessFailure::ReadOnly);
}

void SqliteDialect::initialiseNew(Database& db) const
{
    // Readers and a writer work side by side; the setting stays in the file.
    db.query(QStringLiteral("PRAGMA journal_mode = WAL"));
}

QString SqliteDialect::columnType(ColumnKind kind, int width, int scale) const
{
    switch (kind) {
    case ColumnKind::Id64:
    case ColumnKind::Int:
    case ColumnKind::SmallInt:
    case ColumnKind::TinyInt:
    case ColumnKind::Digit:
        return QStringLiteral("INTEGER");
    case ColumnKind::Text:
        return QStringLiteral("VARCHAR(%1)").arg(width);
    case ColumnKind::LongText:
        return QStringLiteral("TEXT");
    case ColumnKind::DateTime:
        return QStringLiteral("DATETIME");
    case ColumnKind::Decimal:
        return QStringLiteral("NUMERIC(%1,%2)").arg(width).arg(scale);
    }
    return QStringLiteral("TEXT");
}

void SqliteDialect::lockForAllocation(Database&, const QString&) const
{
    // Every writing transaction starts with BEGIN IMMEDIATE and so already
    // holds the database's only write lock.
}

QStringList SqliteDialect::tables(Database& db) const
{
    QStringList names;
    QSqlQuery query = db.query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "UNION ALL SELECT name FROM sqlite_temp_master WHERE type = 'table' ORDER BY 1"));
    while (query.next())
        names << query.value(0).toString();
    return names;
}

QStringList SqliteDialect::columns(Database& db, const QString& table) const
{
    QStringList names;
    QSqlQuery query = db.query(QStringLiteral("SELECT name FROM pragma_table_info(:table) ORDER BY cid"),
                               {{QStringLiteral("table"), table}});
    while (query.next())
        names << query.value(0).toString();
    return names;
}

qint64 SqliteDialect::databaseSize(Database& db) const
{
    return db.scalar(QStringLiteral("SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()"))
        .toLongLong();
}

void SqliteDialect::compact(Database& db) const
{
    db.exec(QStringLiteral("VACUUM"));
}

void SqliteDialect::reindex(Database& db) const
{
    db.exec(QStringLiteral("REINDEX"));
}

ConstraintViolation SqliteDialect::parseConstraint(const QString& errorText) const
{
    static const struct {
        const char* prefix;
        ConstraintKind kind;
    } forms[] = {
        {"CHECK constraint failed: ", ConstraintKind::Check},
        {"FOREIGN KEY constraint failed", ConstraintKind::ForeignKey},
        {"UNIQUE constraint failed: ", ConstraintKind::Unique},
        {"NOT NULL constraint failed: ", ConstraintKind::NotNull},
    };
    for (const auto& form : forms) {
        const QString prefix = QString::fromLatin1(form.prefix);
        const qsizetype at = errorText.indexOf(prefix);
        if (at < 0)
            continue;
        QString name = errorText.mid(at + prefix.size());
        // Qt appends " Unable to fetch row" style tails after the engine's text.
        const qsizetype tail = name.indexOf(QLatin1String(" Unable to"));
        if (tail >= 0)
            name.truncate(tail);
        // A foreign key failure is not named by this engine.
        return {form.kind, form.kind == ConstraintKind::ForeignKey ? QString() : name.trimmed()};
    }
    return {};
}

void SqliteDialect::execBatch(Database& db, const QString& sql) const
{
    // The driver's prepare() would run only the first statement of the batch.
    char* message = nullptr;
    const int result = sqlite3_exec(sqliteHandle(db), sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (result != SQLITE_OK) {
        const QString text = QString::fromUtf8(message);
        sqlite3_free(message);
        throw db.error(QString::number(result), text, sql);
    }
}

// Dates are kept as ISO text.
QString SqliteDialect::datePart(DatePart part, const QString& expression) const
{
    const char* format = part == DatePart::Year ? "%Y" : part == DatePart::Month ? "%m" : "%d";
    return QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)").arg(QLatin1String(format), expression);
}

QString SqliteDialect::bytewiseCollation() const { return QStringLiteral("BINARY"); }

} // namespace tolma::db
