/*
 * Makes and restores whole-registry backups as zip archives that hold one database image file. A
 * backup opens the working registry, writes an image into a private work folder beside the
 * archive, packs it and restricts the archive's access. On failure it removes the archive and any
 * folder it created. A restore opens the registry, asks for confirmation, unpacks the image into a
 * work folder and checks it with checkBackupFile. Only then does it replace the working data,
 * whole or table by table. Work folders are QTemporaryDir objects, removed when they go out of
 * scope.
 */
#include "Backup.h"

#include "BackupCheck.h"

#include "RegistryImage.h"
#include "RegistryOpen.h"
#include "archive/ZipArchive.h"
#include "core/Error.h"
#include "core/FileAccess.h"
#include "db/DatabaseImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tolma::archivekeeper {

namespace {

/// A private folder for work files, removed with everything in it.
QTemporaryDir workFolder(const QString& parent)
{
    // QTemporaryDir replaces the XXXXXX with unique characters, so concurrent runs never share a
    // folder.
    QTemporaryDir folder(QDir(parent).filePath(QStringLiteral(".TOLMA_DST-XXXXXX")));
    if (!folder.isValid())
        throw Error(QStringLiteral("Не удалось создать рабочую папку в %1.").arg(parent), folder.errorString());
    return folder;
}

void writeImage(db::Database& live, db::DatabaseImage& image, Progress& progress)
{
    // The embedded engine is copied whole; any other engine copies only the registry's image
    // tables.
    if (live.engine() == db::Engine::Sqlite)
        image.writeWhole(live, progress);
    else
        image.writeTables(live, schema::registryImageTables(), progress);
}

void packBackup(db::Database& live, const QString& archivePath, Progress& progress)
{
    // The work folder sits beside the archive, so the image is written on the archive's disk. It
    // is removed when packBackup returns or throws.
    const QTemporaryDir folder = workFolder(QFileInfo(archivePath).absolutePath());
    db::DatabaseImage image(folder.filePath(QString::fromLatin1(BackupFileName)));
    writeImage(live, image, progress);
    // The image file is the archive's only entry.
    packArchive(archivePath, {image.file()}, QString(), progress);
    // The whole registry: for the owner's eyes only, as the database is.
    try {
        FileAccess().restrictFile(archivePath);
    } catch (...) {
        // A packed archive whose access cannot be restricted is deleted, so no copy with wider
        // access remains, and the error goes on to the caller.
        QFile::remove(archivePath);
        throw;
    }
}

/// Where a restore unpacks: beside the database file on the embedded
/// engine (the disk that will hold the data anyway), else the system's.
QString unpackParent(const db::ConnectionParams& target)
{
    return target.engine == db::Engine::Sqlite ? QFileInfo(target.sqliteFile).absolutePath() : QDir::tempPath();
}

QString unpackBackup(const QString& archivePath, const QString& folder, Progress& progress)
{
    const QString wanted = QString::fromLatin1(BackupFileName);
    bool found = false;
    // Only the last path component is compared, ignoring case, so an entry inside a subfolder
    // still counts. The listing is checked before anything is unpacked.
    for (const QString& entry : archiveEntries(archivePath))
        found = found || entry.section(QLatin1Char('/'), -1).compare(wanted, Qt::CaseInsensitive) == 0;
    if (!found)
        throw Error(QStringLiteral("Архив %1 не является резервной копией базы данных: в нём нет файла %2.")
                        .arg(archivePath, wanted));
    for (const QString& file : unpackArchive(archivePath, folder, QString(), progress)) {
        // The first unpacked file with the wanted name is the image; if unpacking yields none, the
        // error below is thrown.
        if (QFileInfo(file).fileName().compare(wanted, Qt::CaseInsensitive) == 0)
            return file;
    }
    throw Error(QStringLiteral("Не удалось распаковать файл %1 из архива %2.").arg(wanted, archivePath));
}

} // namespace

QString proposedBackupName(const QString& folder, const QDateTime& now)
{
    // The yyMMdd_HHmmss pattern gives six date digits, an underscore and six time digits, so each
    // proposal lands in a new subfolder named for that moment.
    return QDir(folder).filePath(now.toString(QStringLiteral("yyMMdd_HHmmss")) + QStringLiteral("/TOLMA_DST.ZIP"));
}

bool actionAcceptable(Action action, const QString& fileName)
{
    const QFileInfo file(fileName);
    // An empty name is refused before QFileInfo is asked anything.
    if (fileName.isEmpty())
        return false;
    // Any existing file qualifies for either action, whatever its extension.
    if (file.isFile())
        return true;
    // A new backup name needs an absolute path, an existing parent folder and a .zip ending. The
    // proposed name, whose dated folder does not exist yet, therefore fails this check, and a
    // restore of a missing file is always refused.
    return action == Action::Backup && file.isAbsolute() && file.dir().exists()
        && fileName.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

void makeBackup(const db::ConnectionParams& target, const QString& archivePath, Progress& progress)
{
    // Opening the registry first makes an unreachable target fail before any folder is made.
    const auto live = schema::openRegistry(target);
    const QDir folder = QFileInfo(archivePath).absoluteDir();
    const bool createFolder = !folder.exists();
    // mkpath creates every missing level, but the failure path below calls rmdir on the deepest
    // folder only, and rmdir leaves it if anything is still inside.
    if (createFolder && !QDir().mkpath(folder.path()))
        throw Error(QStringLiteral("Не удалось создать папку %1.").arg(folder.path()));
    try {
        packBackup(*live, archivePath, progress);
    } catch (...) {
        if (createFolder)
            QDir().rmdir(folder.path());
        throw;
    }
}

RestoreResult restoreBackup(const db::ConnectionParams& target, const QString& archivePath,
                            const std::function<bool()>& confirm, Progress& progress, int pagesPerStep)
{
    const auto live = schema::openRegistry(target);
    // The question comes after the registry opens, so an unreachable target fails before the user
    // is asked and before anything is unpacked.
    if (!confirm())
        return RestoreResult::Declined;
    const QTemporaryDir folder = workFolder(unpackParent(target));
    const QString image = unpackBackup(archivePath, folder.path(), progress);
    // A bad image throws here, before the working data is touched; the work folder is removed on
    // the way out.
    checkBackupFile(image);
    if (live->engine() == db::Engine::Sqlite)
        db::replaceWhole(*live, image, progress, pagesPerStep);
    else
        db::replaceTables(*live, image, schema::registryImageTables(), progress);
    return RestoreResult::Restored;
}

} // namespace tolma::archivekeeper
