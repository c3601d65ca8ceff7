#pragma once

#include <QStringList>
#include <memory>

namespace tolma::db {
class Database;
}

namespace tolma::copymaker {

/// Sizes of the working database in whole megabytes, as the engine reports them.
struct StorageFigures {
    qint64 dataMb = 0;  ///< the data file
    qint64 usedMb = 0;  ///< the part of it that holds data
    qint64 logMb = 0;   ///< the write-ahead log (0 where the database has none of its own)
};

/// Whether the data file is worth compacting after a copy.
bool dataNeedsShrink(const StorageFigures& figures);
/// Whether the log is worth truncating after a copy.
bool logNeedsShrink(const StorageFigures& figures);

/// What the engine tells about the storage of the working database and does to tidy it.
class Storage {
public:
    virtual ~Storage() = default;
    virtual StorageFigures figures() = 0;
    /// Tables with an index or data tree more than @p percent out of order.
    virtual QStringList fragmentedTables(double percent) = 0;
    virtual void reindex(const QString& table) = 0;
    virtual void shrinkData() = 0;
    virtual void shrinkLog() = 0;

    static std::unique_ptr<Storage> of(db::Database& db);
};

/// Rebuilds the indexes of fragmented tables (a failure there is rolled
/// back and passed over), then compacts the data file and the log where the
/// thresholds say so. Never changes the content; drops the temporary tables
/// of an embedded engine's connection, so give it a connection of its own.
/// Throws db::DbError.
void maintain(db::Database& db);

} // namespace tolma::copymaker
