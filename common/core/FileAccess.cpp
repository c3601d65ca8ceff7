/*
 * Applies the optional FileGroup setting to files and folders created for the program: with no
 * group everything is owner-only, with a group the owner and that group share access. check()
 * confirms the group exists and the current user belongs to it. createFile, restrictFile and
 * createFolder set group and mode on each path, files through an open descriptor. fileAccessOf
 * reads the group from the [DataSource] section.
 */
#include "core/FileAccess.h"

#include "core/Error.h"
#include "ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>
#include <vector>

namespace tolma {

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Uses the reentrant lookup with a 16 KiB buffer; a lookup error, an entry too large for the
// buffer and an unknown name all give nullopt.
std::optional<gid_t> groupId(const QString& name)
{
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    const QByteArray local = name.toLocal8Bit();
    if (getgrnam_r(local.constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return found->gr_gid;
}

// Root and a matching effective group count as members; otherwise the supplementary groups are
// fetched in two calls, the first only for the count, and a failed second call counts as not a
// member.
bool isMember(gid_t gid)
{
    if (geteuid() == 0 || getegid() == gid)
        return true;
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? count : 0);
    if (count > 0 && getgroups(count, groups.data()) < 0)
        return false;
    for (gid_t member : groups) {
        if (member == gid)
            return true;
    }
    return false;
}

} // namespace

// An empty group means owner-only files, so there is nothing to check.
void FileAccess::check() const
{
    if (group.isEmpty())
        return;
    const std::optional<gid_t> gid = groupId(group);
    if (!gid)
        throw Error(QStringLiteral("Группа «%1», указанная в TOLMA.ini (FileGroup), не найдена.").arg(group));
    if (!isMember(*gid))
        throw Error(QStringLiteral("Пользователь не входит в группу «%1», указанную в TOLMA.ini (FileGroup).").arg(group));
}

void FileAccess::createFile(const QString& path) const
{
    const QByteArray local = QFile::encodeName(path);
    // O_EXCL fails when the path already exists, so an existing file is never taken over; mode
    // 0600 keeps the new file private until restrict() runs.
    const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Error(QStringLiteral("Не удалось создать файл «%1».").arg(path), systemText(errno));
    try {
        // On failure the new file is closed and deleted so none is left with the wrong group or
        // mode.
        restrict(fd, path);
    } catch (const Error&) {
        ::close(fd);
        ::unlink(local.constData());
        throw;
    }
    ::close(fd);
}

void FileAccess::restrict(int descriptor, const QString& path) const
{
    // Ends as 0600 without a group or 0660 with one; a uid of -1 leaves the owner unchanged.
    mode_t mode = S_IRUSR | S_IWUSR;
    if (!group.isEmpty()) {
        const std::optional<gid_t> gid = groupId(group);
        if (!gid || ::fchown(descriptor, static_cast<uid_t>(-1), *gid) != 0)
            throw Error(QStringLiteral("Не удалось передать файл «%1» группе «%2».").arg(path, group),
                        systemText(errno));
        mode |= S_IRGRP | S_IWGRP;
    }
    // Set explicitly: the process's umask may leave more open than this.
    if (::fchmod(descriptor, mode) != 0)
        throw Error(QStringLiteral("Не удалось ограничить доступ к файлу «%1».").arg(path), systemText(errno));
}

void FileAccess::restrictFile(const QString& path) const
{
    QFile file(path);
    // The file is opened only to get a descriptor for restrict(), so it must be readable.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось ограничить доступ к файлу «%1».").arg(path), file.errorString());
    restrict(file.handle(), path);
}

// Recurses up to the first existing ancestor and creates folders downward, each 0700, or 02770
// with a group; folders already present return early and keep their group and mode. EEXIST is
// tolerated when the folder appears between the check and mkdir().
void FileAccess::createFolder(const QString& path) const
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(absolute).isDir())
        return;
    createFolder(QFileInfo(absolute).absolutePath());
    const QByteArray local = QFile::encodeName(absolute);
    if (::mkdir(local.constData(), 0700) != 0 && errno != EEXIST)
        throw Error(QStringLiteral("Не удалось создать папку «%1».").arg(absolute), systemText(errno));
    if (group.isEmpty())
        return;
    const std::optional<gid_t> gid = groupId(group);
    // The set-group bit hands the files created inside, -wal and -shm too, to the group.
    if (!gid || ::chown(local.constData(), static_cast<uid_t>(-1), *gid) != 0
        || ::chmod(local.constData(), S_IRWXU | S_IRWXG | S_ISGID) != 0)
        throw Error(QStringLiteral("Не удалось передать папку «%1» группе «%2».").arg(absolute, group),
                    systemText(errno));
}

FileAccess fileAccessOf(const IniFile& ini)
{
    // A value of only spaces is trimmed to empty and therefore means no group.
    return {ini.value(QStringLiteral("DataSource"), QStringLiteral("FileGroup")).trimmed()};
}

} // namespace tolma
