#pragma once

#include <QString>

namespace tolma {

class IniFile;

/// Who may read the files the programs create (databases, their -wal/-shm
/// files, pairs files): the owner alone, or also the members of one group
/// that the site names in TOLMA.ini ([DataSource] FileGroup).
struct FileAccess {
    QString group;  ///< empty: owner only

    /// Throws tolma::Error when the group does not exist or this user is not
    /// in it (the files could not be handed to it).
    void check() const;

    /// Creates a new, empty file that only the owner (and the group) may
    /// read and write; fails when the file already exists.
    void createFile(const QString& path) const;
    /// Gives an open file the same rights; @p path only names it in messages.
    void restrict(int descriptor, const QString& path) const;
    /// The same for a file made by other code (an archive).
    void restrictFile(const QString& path) const;
    /// Creates the folder and the missing folders above it; the ones created
    /// are open to the owner (and the group) only.
    void createFolder(const QString& path) const;
};

/// [DataSource] FileGroup of the settings.
FileAccess fileAccessOf(const IniFile& ini);

} // namespace tolma
