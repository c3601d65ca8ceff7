#include "Maintenance.h"

#include "db/Database.h"
#include "db/Transaction.h"

#include <QFileInfo>
#include <algorithm>

namespace tolma::copymaker {

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr double FragmentationLimit = 20.0;

// Compacting a million persons rebuilds every index, sorting gigabytes: the
// sorts spill to temporary files instead of memory while the maintenance runs. The
// switch drops the connection's temporary tables, so the maintenance is
// given a connection of its own.
class SqliteStorage final : public Storage {
public:
    explicit SqliteStorage(db::Database& db) : m_db(db) { m_db.exec(QStringLiteral("PRAGMA temp_store = FILE")); }
    ~SqliteStorage() override { m_db.tryExec(QStringLiteral("PRAGMA temp_store = MEMORY")); }

    StorageFigures figures() override
    {
        QSqlQuery pages = m_db.query(QStringLiteral(
            "SELECT page_count, freelist_count, page_size FROM pragma_page_count(), pragma_freelist_count(), "
            "pragma_page_size()"));
        pages.next();
        const qint64 count = pages.value(0).toLongLong();
        const qint64 free = pages.value(1).toLongLong();
        const qint64 size = pages.value(2).toLongLong();
        const QFileInfo log(m_db.params().sqliteFile + QStringLiteral("-wal"));
        return {count * size / MiB, (count - free) * size / MiB, log.exists() ? log.size() / MiB : 0};
    }

    // REINDEX takes its pages from the free list in whatever order they lie,
    // so a rebuilt tree is as scattered as before and a table's own tree is
    // not rebuilt at all: measuring and rebuilding would redo the same work
    // at every maintenance for nothing. Only compaction (VACUUM) puts the
    // pages in order here.
    QStringList fragmentedTables(double) override { return {}; }
    void reindex(const QString& table) override { m_db.exec(QStringLiteral("REINDEX ") + db::quoted(table)); }
    void shrinkData() override { m_db.dialect().compact(m_db); }
    void shrinkLog() override { m_db.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); }

private:
    db::Database& m_db;
};

// The server's write-ahead log serves every database of the server and is
// not this registry's to truncate, so the log counts as empty here.
class PostgresStorage final : public Storage {
public:
    explicit PostgresStorage(db::Database& db) : m_db(db) {}

    StorageFigures figures() override
    {
        const qint64 data = m_db.scalar(QStringLiteral("SELECT pg_database_size(current_database())")).toLongLong();
        const qint64 used = m_db.scalar(QStringLiteral(
            "SELECT COALESCE(SUM(pg_total_relation_size(c.oid)), 0) FROM pg_class c "
            "WHERE c.relkind = 'r' AND c.relnamespace = current_schema()::regnamespace")).toLongLong();
        return {data / MiB, used / MiB, 0};
    }

    // Leaf fragmentation comes from the pgstattuple extension; without it
    // nothing is reported and nothing rebuilt.
    QStringList fragmentedTables(double percent) override
    {
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_extension WHERE extname = 'pgstattuple'")).toInt() == 0)
            return {};
        QSqlQuery query = m_db.query(
            QStringLiteral("SELECT DISTINCT t.relname FROM pg_index i JOIN pg_class t ON t.oid = i.indrelid "
                           "JOIN pg_class x ON x.oid = i.indexrelid JOIN pg_am a ON a.oid = x.relam "
                           "WHERE a.amname = 'btree' AND t.relnamespace = current_schema()::regnamespace "
                           "AND (pgstatindex(x.oid::regclass)).leaf_fragmentation > :limit ORDER BY 1"),
            {{QStringLiteral("limit"), percent}});
        QStringList tables;
        while (query.next())
            tables << query.value(0).toString();
        return tables;
    }

    void reindex(const QString& table) override { m_db.exec(QStringLiteral("REINDEX TABLE ") + db::quoted(table)); }
    void shrinkData() override { m_db.dialect().compact(m_db); }
    void shrinkLog() override {}

private:
    db::Database& m_db;
};

void reindexFragmented(db::Database& db, Storage& storage)
{
    try {
        db::Transaction transaction(db);
        for (const QString& table : storage.fragmentedTables(FragmentationLimit))
            storage.reindex(table);
        transaction.commit();
    } catch (const Error&) {
        // Rebuilding is an optimisation; the copy stands without it.
    }
}

} // namespace

bool dataNeedsShrink(const StorageFigures& f)
{
    const qint64 free = f.dataMb - f.usedMb;
    if (free > 1024)
        return true;
    if (f.dataMb >= 2048)
        return false;
    if (f.dataMb >= 1537)
        return true;
    return free > 256 || static_cast<double>(f.dataMb) / static_cast<double>(std::max<qint64>(f.usedMb, 1)) > 3.0;
}

bool logNeedsShrink(const StorageFigures& f)
{
    return f.logMb > 1024
        || static_cast<double>(f.logMb) / static_cast<double>(std::max<qint64>(f.dataMb, 1)) > 2.0;
}

std::unique_ptr<Storage> Storage::of(db::Database& db)
{
    if (db.engine() == db::Engine::Sqlite)
        return std::make_unique<SqliteStorage>(db);
    return std::make_unique<PostgresStorage>(db);
}

void maintain(db::Database& db)
{
    const std::unique_ptr<Storage> storage = Storage::of(db);
    reindexFragmented(db, *storage);
    const StorageFigures figures = storage->figures();
    if (dataNeedsShrink(figures))
        storage->shrinkData();
    if (logNeedsShrink(figures))
        storage->shrinkLog();
}

} // namespace tolma::copymaker
