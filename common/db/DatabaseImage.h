#pragma once

#include "core/Progress.h"
#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tolma::db {

/// A table as an image file holds it: the embedded engine's statements that
/// create it and its indexes, and the columns that carry its rows.
struct ImageTable {
    QString name;
    QStringList columns;
    QString createSql;
    QStringList indexSql;
    /// Which rows of the source travel: a condition on its columns with
    /// its bound values; empty for every row.
    QString filter = {};
    Binds binds = {};
};

/// How many pages of the embedded engine one step of a page copy moves; the
/// run can be stopped between steps.
constexpr int DefaultPagesPerStep = 4096;

/// A new file of the embedded engine holding a consistent snapshot of a
/// database of either engine: the files that travel (the copy for the upper
/// level, backups, distributions) have this one format whatever the working
/// engine is. The file belongs to the object and is removed with it, also
/// after a failure or cancel, until keep() is called.
class DatabaseImage {
public:
    /// @p file must not exist yet; it is created open to the owner only.
    explicit DatabaseImage(QString file);
    ~DatabaseImage();
    DatabaseImage(const DatabaseImage&) = delete;
    DatabaseImage& operator=(const DatabaseImage&) = delete;

    const QString& file() const { return m_file; }

    /// createTables(), fillTables() and createIndexes() in turn.
    void writeTables(Database& source, const QList<ImageTable>& tables, Progress& progress);
    /// Creates the file and the tables in it.
    void createTables(const QList<ImageTable>& tables);
    /// Fills the tables from @p source, all inside one read snapshot of the
    /// source, so writers elsewhere are neither blocked nor half seen.
    /// progress.begin() names each table before it is copied and
    /// progress.update(n) follows the n-th; a false answer throws Cancelled.
    /// The source connection is never left inside the snapshot's transaction.
    void fillTables(Database& source, const QList<ImageTable>& tables, Progress& progress);
    /// Builds the indexes once the rows are in.
    void createIndexes(const QList<ImageTable>& tables);

    /// Copies a whole database of the embedded engine page by page (schema,
    /// indexes and all), from one read snapshot. update() reports the pages.
    void writeWhole(Database& source, Progress& progress, int pagesPerStep = DefaultPagesPerStep);

    /// Leaves the file in place when the object goes.
    void keep() { m_keep = true; }

private:
    void create();
    void copyAttached(Database& source, const QList<ImageTable>& tables, Progress& progress);
    void copyRows(Database& source, Database& image, const QList<ImageTable>& tables, Progress& progress);

    QString m_file;
    bool m_keep = false;
};

/// Removes a file of the embedded engine together with its journal files.
void removeDatabaseFile(const QString& file);

/// Replaces every page of @p target, a database of the embedded engine, with
/// those of the image file in one write transaction: other connections see
/// the old database or the new one, never a mix, and a crash on the way
/// leaves the old one. The image's page size is brought to the target's
/// first (the image file may change).
void replaceWhole(Database& target, const QString& imageFile, Progress& progress,
                  int pagesPerStep = DefaultPagesPerStep);

/// Replaces the rows of @p tables in @p target with those of the image file
/// in one transaction (all tables emptied, then filled in the given order).
void replaceTables(Database& target, const QString& imageFile, const QList<ImageTable>& tables, Progress& progress);

} // namespace tolma::db
