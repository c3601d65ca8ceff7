/*
 * Writes SQLite image files of a registry database and restores them, and deletes such a file
 * together with its side files. A DatabaseImage owns one file and removes it on destruction unless
 * kept. It is filled either table by table (create, fill, index) or whole by a page copy through
 * the SQLite backup API. Every copy reads its source inside a snapshot, reports to Progress and
 * throws Cancelled when asked to stop. replaceWhole and replaceTables run the other way, from an
 * image into a target.
 */
#include "db/DatabaseImage.h"

#include "core/FileAccess.h"
#include "db/RowLoader.h"
#include "db/SqliteDialect.h"
#include "db/SqliteTextFunctions.h"

#include <QFile>
#include <QSqlError>
#include <memory>
#include <sqlite3.h>

namespace tolma::db {

namespace {

const QString ImageSchema = QStringLiteral("tolma_image");

// Lets unique_ptr close a raw SQLite handle, including one left by a failed open.
struct SqliteClose {
    void operator()(sqlite3* handle) const { sqlite3_close(handle); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteClose>;

ConnectionParams imageParams(const QString& file)
{
    ConnectionParams params;
    params.engine = Engine::Sqlite;
    params.sqliteFile = file;
    return params;
}

Error sqliteFailure(sqlite3* handle, const QString& what)
{
    return Error(what, QString::fromUtf8(sqlite3_errmsg(handle)));
}

SqliteHandle openRaw(const QString& file)
{
    sqlite3* handle = nullptr;
    // READWRITE without CREATE: the file must already exist, as create() makes it.
    const int result = sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    // Ownership is taken before the result is checked, because sqlite3_open_v2 may hand back a
    // handle even on failure and it must still be closed.
    SqliteHandle owned(handle);
    if (result != SQLITE_OK)
        throw sqliteFailure(handle, QStringLiteral("Не удалось открыть файл базы данных %1.").arg(file));
    // Waits up to 60000 ms on a locked database before a statement fails as busy.
    sqlite3_busy_timeout(handle, 60000);
    // Indexes over ci() are rebuilt when the page size changes.
    registerTextFunctions(handle);
    return owned;
}

void execRaw(sqlite3* handle, const char* sql, const QString& file)
{
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw sqliteFailure(handle, QStringLiteral("Не удалось записать файл базы данных %1.").arg(file));
}

qint64 rawNumber(sqlite3* handle, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    // A failure to prepare or step, or an empty result, gives 0.
    qint64 value = 0;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

QString columnList(const QStringList& columns)
{
    QStringList quotedNames;
    for (const QString& column : columns)
        quotedNames << quoted(column);
    return quotedNames.join(QStringLiteral(", "));
}

QString selectSql(const ImageTable& table, const QString& schema = {})
{
    // For columns a and b of table t, schema main and filter x > 0 this gives SELECT a, b FROM
    // main.t WHERE x > 0, each name passed through quoted().
    return QStringLiteral("SELECT %1 FROM %2%3%4")
        .arg(columnList(table.columns), schema.isEmpty() ? QString() : schema + QLatin1Char('.'), quoted(table.name),
             table.filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + table.filter);
}

/// Moves the rows of one table between two connections: the server engine
/// takes them through its bulk copy path, the embedded engine through one
/// prepared insert.
void transferRows(Database& from, Database& to, const ImageTable& table)
{
    // The table's binds fill the filter's placeholders in the source query.
    QSqlQuery rows = from.query(selectSql(table), table.binds);
    RowLoader loader(to, table.name, table.columns);
    loader.addAll(from, rows);
    loader.finish();
}

/// Ends a transaction left open by a failure; the failure itself is what the caller reports.
void abandon(Database& db)
{
    if (!db.inTransaction())
        return;
    try {
        db.rollback();
    } catch (const Error&) {
        // A broken connection drops the transaction with it.
    }
}

/// Steps a page copy to its end; false when progress asked to stop.
bool stepThrough(sqlite3_backup* backup, sqlite3* destination, Progress& progress, int pagesPerStep,
                 const QString& what)
{
    for (;;) {
        // Each step copies at most pagesPerStep pages; busy and locked results are retried by
        // looping instead of failing.
        const int result = sqlite3_backup_step(backup, pagesPerStep);
        if (result == SQLITE_DONE)
            return true;
        if (result != SQLITE_OK && result != SQLITE_BUSY && result != SQLITE_LOCKED)
            throw Error(what, QString::fromUtf8(sqlite3_errstr(result)) + QStringLiteral(": ")
                                  + QString::fromUtf8(sqlite3_errmsg(destination)));
        const int total = sqlite3_backup_pagecount(backup);
        // Progress gets the pages copied so far: 1000 pages with 600 remaining reports 400.
        if (!progress.update(total - sqlite3_backup_remaining(backup)))
            return false;
    }
}

/// Runs a page copy to its end and finishes it; a stop rolls the destination back.
void copyPages(sqlite3* destination, sqlite3* source, Progress& progress, int pagesPerStep, const QString& what)
{
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup)
        throw sqliteFailure(destination, what);
    bool complete = false;
    try {
        complete = stepThrough(backup, destination, progress, pagesPerStep, what);
    } catch (...) {
        sqlite3_backup_finish(backup);
        throw;
    }
    if (sqlite3_backup_finish(backup) != SQLITE_OK)
        throw sqliteFailure(destination, what);
    if (!complete)
        throw Cancelled();
}

} // namespace

void removeDatabaseFile(const QString& file)
{
    // The main file, its rollback journal and the write-ahead log files are each removed;
    // QFile::remove just returns false for a missing one.
    for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
}

DatabaseImage::DatabaseImage(QString file) : m_file(std::move(file)) {}

DatabaseImage::~DatabaseImage()
{
    // Unless m_keep is set, the file and its side files go with the object.
    if (!m_keep)
        removeDatabaseFile(m_file);
}

void DatabaseImage::create()
{
    // A default FileAccess has an empty group, so only the owner may read the image; createFile
    // fails when the file already exists.
    FileAccess().createFile(m_file);
}

void DatabaseImage::writeTables(Database& source, const QList<ImageTable>& tables, Progress& progress)
{
    // Indexes come after the rows, so filling the tables does not update them.
    createTables(tables);
    fillTables(source, tables, progress);
    createIndexes(tables);
}

void DatabaseImage::createTables(const QList<ImageTable>& tables)
{
    create();
    auto image = Database::open(imageParams(m_file));
    for (const ImageTable& table : tables)
        image->exec(table.createSql);
}

void DatabaseImage::fillTables(Database& source, const QList<ImageTable>& tables, Progress& progress)
{
    // An SQLite source copies within its own connection through ATTACH; a server source needs a
    // second connection to the image.
    if (source.engine() == Engine::Sqlite) {
        copyAttached(source, tables, progress);
        return;
    }
    auto image = Database::open(imageParams(m_file));
    copyRows(source, *image, tables, progress);
}

void DatabaseImage::createIndexes(const QList<ImageTable>& tables)
{
    QStringList indexes;
    for (const ImageTable& table : tables)
        indexes += table.indexSql;
    if (indexes.isEmpty())
        return;
    auto image = Database::open(imageParams(m_file));
    for (const QString& statement : std::as_const(indexes))
        image->exec(statement);
}

// The embedded engine copies inside one connection: the image is attached
// and each table moves in one statement, read from the snapshot of the source.
void DatabaseImage::copyAttached(Database& source, const QList<ImageTable>& tables, Progress& progress)
{
    // The path travels as a bound value, so any characters in it are accepted.
    source.exec(QStringLiteral("ATTACH DATABASE :file AS ") + ImageSchema, {{QStringLiteral("file"), m_file}});
    try {
        source.exec(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(ImageSchema));
        source.beginSnapshot();
        for (qsizetype index = 0; index < tables.size(); ++index) {
            const ImageTable& table = tables.at(index);
            // Progress counts tables, not rows: the total is the number of tables and each
            // finished table adds one.
            progress.begin(table.name, tables.size());
            source.exec(QStringLiteral("INSERT INTO %1.%2 (%3) %4")
                            .arg(ImageSchema, quoted(table.name), columnList(table.columns),
                                 selectSql(table, QStringLiteral("main"))),
                        table.binds);
            if (!progress.update(index + 1))
                throw Cancelled();
        }
        source.commit();
    } catch (...) {
        // On a failure or a stop the snapshot is rolled back and the image detached through
        // tryExec, so a second error does not replace the first.
        abandon(source);
        source.tryExec(QStringLiteral("DETACH DATABASE ") + ImageSchema);
        throw;
    }
    source.exec(QStringLiteral("DETACH DATABASE ") + ImageSchema);
}

void DatabaseImage::copyRows(Database& source, Database& image, const QList<ImageTable>& tables, Progress& progress)
{
    // The source snapshot starts inside the try, so a failure there still ends the image's
    // transaction.
    image.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    image.begin();
    try {
        source.beginSnapshot();
        for (qsizetype index = 0; index < tables.size(); ++index) {
            progress.begin(tables.at(index).name, tables.size());
            transferRows(source, image, tables.at(index));
            if (!progress.update(index + 1))
                throw Cancelled();
        }
        source.commit();
        image.commit();
    } catch (...) {
        abandon(source);
        abandon(image);
        throw;
    }
}

void DatabaseImage::writeWhole(Database& source, Progress& progress, int pagesPerStep)
{
    create();
    const QString what = QStringLiteral("Не удалось записать копию базы данных в файл %1.").arg(m_file);
    SqliteHandle image = openRaw(m_file);
    source.beginSnapshot();
    try {
        // The first read fixes the state the copy shows.
        progress.begin(QStringLiteral("Копирование базы данных"),
                       source.scalar(QStringLiteral("PRAGMA page_count")).toLongLong());
        // sqliteHandle gives the raw handle under the source's Qt connection, so the page copy
        // reads within its open snapshot.
        copyPages(image.get(), sqliteHandle(source), progress, pagesPerStep, what);
        source.commit();
    } catch (...) {
        abandon(source);
        throw;
    }
    // The header copied from a source with a write-ahead log asks for one;
    // the file travels alone.
    execRaw(image.get(), "PRAGMA journal_mode = DELETE", m_file);
}

void replaceWhole(Database& target, const QString& imageFile, Progress& progress, int pagesPerStep)
{
    SqliteHandle image = openRaw(imageFile);
    execRaw(image.get(), "PRAGMA journal_mode = DELETE", imageFile);
    // A page copy into a database with a write-ahead log keeps its page size.
    const qint64 pageSize = target.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    // When the sizes differ the image is rebuilt by VACUUM at the target's size, e.g. 4096 to
    // 8192; openRaw's registered functions let its ci() indexes rebuild.
    if (rawNumber(image.get(), "PRAGMA page_size") != pageSize) {
        const QByteArray resize =
            QByteArrayLiteral("PRAGMA page_size = ") + QByteArray::number(pageSize) + QByteArrayLiteral("; VACUUM");
        execRaw(image.get(), resize.constData(), imageFile);
    }
    progress.begin(QStringLiteral("Замена базы данных"), rawNumber(image.get(), "PRAGMA page_count"));
    copyPages(sqliteHandle(target), image.get(), progress, pagesPerStep,
              QStringLiteral("Не удалось заменить базу данных %1.").arg(target.params().sqliteFile));
}

void replaceTables(Database& target, const QString& imageFile, const QList<ImageTable>& tables, Progress& progress)
{
    auto image = Database::open(imageParams(imageFile));
    target.begin();
    try {
        // Tables are emptied in reverse order and filled in the given order, so with referenced
        // tables listed first no reference dangles at either step.
        for (auto table = tables.crbegin(); table != tables.crend(); ++table)
            target.exec(QStringLiteral("DELETE FROM ") + quoted(table->name));
        for (qsizetype index = 0; index < tables.size(); ++index) {
            progress.begin(tables.at(index).name, tables.size());
            transferRows(*image, target, tables.at(index));
            if (!progress.update(index + 1))
                throw Cancelled();
        }
        // The deletes and inserts commit together; a failure or stop rolls the target back to its
        // earlier contents.
        target.commit();
    } catch (...) {
        abandon(target);
        throw;
    }
}

} // namespace tolma::db
