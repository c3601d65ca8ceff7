#pragma once

#include "core/Progress.h"
#include "db/DatabaseImage.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace tolma::archivekeeper {

/// The only entry of a backup archive.
inline constexpr char BackupFileName[] = "TOLMA_DST.mdf";

enum class Action { Backup, Restore };

/// The archive offered for a backup: @p folder, a folder named yymmdd_hhmmss
/// after @p now, and TOLMA_DST.ZIP in it.
QString proposedBackupName(const QString& folder, const QDateTime& now);

/// Whether "Выполнить" may be pressed for @p fileName: a restore needs an
/// existing file; a backup an existing file, or a full name in an existing
/// folder ending in .zip in any letter case.
bool actionAcceptable(Action action, const QString& fileName);

/// Writes a backup of the whole working database into a new archive while
/// its users go on working: one consistent state, as a file of the embedded
/// engine whatever the working engine is. A missing folder of the archive is
/// created and removed again when the backup fails. Throws tolma::Error or
/// Cancelled; then no archive and no work file remains.
void makeBackup(const db::ConnectionParams& target, const QString& archivePath, Progress& progress);

enum class RestoreResult { Restored, Declined };

/// Replaces the whole working database with the backup in @p archivePath.
/// @p confirm is asked first; No changes nothing. The backup is unpacked
/// into a private folder and checked (a database, the registry's tables,
/// this schema version, sound structure) before the working data is
/// replaced in one step; other programs see the old data or the new, and
/// any failure, refusal or cancel leaves the old. Throws tolma::Error or
/// Cancelled. @p pagesPerStep sets how often progress hears of the page
/// copy on the embedded engine.
RestoreResult restoreBackup(const db::ConnectionParams& target, const QString& archivePath,
                            const std::function<bool()>& confirm, Progress& progress,
                            int pagesPerStep = db::DefaultPagesPerStep);

} // namespace tolma::archivekeeper
