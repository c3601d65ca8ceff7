#pragma once

#include "core/Error.h"
#include "core/Progress.h"

#include <QString>
#include <QStringList>

namespace tolma {

/// A ZIP archive that could not be written or read.
class ArchiveError : public Error {
public:
    enum class Kind {
        WrongPasswordOrDamaged, ///< wrong or missing password, bad data, not a ZIP archive
        Io,                     ///< a file is missing or cannot be read or written
    };

    ArchiveError(Kind kind, QString message, QString details = {})
        : Error(std::move(message), std::move(details)), m_kind(kind) {}

    Kind kind() const noexcept { return m_kind; }

private:
    Kind m_kind;
};

/// Packs @p files into a new archive at @p archivePath, replacing any archive
/// there. Each file is stored under its bare name, deflated and, when
/// @p password is not empty, encrypted with AES-256 (WinZip AES).
/// The target changes only on full success: a failure or cancel leaves
/// neither a partial archive nor a changed old one.
/// @throws ArchiveError (Io) for a missing input file or a write failure;
/// Cancelled when progress.update() returns false.
void packArchive(const QString& archivePath, const QStringList& files, const QString& password,
                 Progress& progress);

/// Extracts every entry of @p archivePath into the existing folder @p targetDir,
/// dropping folder parts of entry names and overwriting files of the same name.
/// Nothing in @p targetDir changes until every entry has been extracted and
/// verified; if placing the files then fails, the ones already placed are removed.
/// @return paths of the written files
/// @throws ArchiveError (WrongPasswordOrDamaged) for a wrong password or a
/// damaged archive, (Io) for a missing archive or a write failure;
/// Cancelled when progress.update() returns false.
QStringList unpackArchive(const QString& archivePath, const QString& targetDir, const QString& password,
                          Progress& progress);

/// Entry names of @p archivePath as stored (folder parts included); needs no password.
/// @throws ArchiveError as unpackArchive() does.
QStringList archiveEntries(const QString& archivePath);

} // namespace tolma
