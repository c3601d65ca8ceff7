/*
 * Creates a new SQLite registry under a hidden name beside the target and renames it onto the
 * target at publish. create() records the temporary path and opens it. publish() places it with or
 * without overwriting an old file. Until publish succeeds, the destructor removes the temporary
 * file and its journal files, and the folder when create found it absent.
 */
#include "SqliteNewDatabase.h"

#include "core/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace tolma::schema {

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// SQLite's write-ahead log and shared-memory files sit next to the database under these suffixes.
void removeWithJournal(const QString& file)
{
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
}

/// rename() that fails when @p to exists, where the file system can tell.
bool renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    // RENAME_NOREPLACE makes the kernel refuse the move when the target exists, failing with
    // EEXIST.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL means the file system does not support the flag and ENOSYS means the kernel lacks the
    // call; only these two fall back to checking by hand.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // Without kernel help, an existing target is reported as EEXIST before the plain rename could
    // overwrite it.
    if (QFileInfo::exists(QFile::decodeName(to))) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.constData(), to.constData()) == 0;
}

} // namespace

SqliteNewDatabase::SqliteNewDatabase(db::ConnectionParams target, FileAccess access)
    : m_target(std::move(target)), m_access(std::move(access))
{
}

// An empty m_newFile means create() never ran. A published file now belongs to the target and must
// stay.
SqliteNewDatabase::~SqliteNewDatabase()
{
    if (m_newFile.isEmpty() || m_published)
        return;
    removeWithJournal(m_newFile);
    // rmdir removes only an empty folder, so a folder that gained other files stays.
    if (m_createdFolder)
        QDir().rmdir(QFileInfo(m_newFile).absolutePath());
}

bool SqliteNewDatabase::targetExists()
{
    const QFileInfo file(m_target.sqliteFile);
    // exists() follows a symbolic link, so a dangling link would read as absent. isSymLink()
    // counts it as taken too.
    return file.exists() || file.isSymLink();
}

std::unique_ptr<db::Database> SqliteNewDatabase::create()
{
    const QFileInfo target(m_target.sqliteFile);
    m_createdFolder = !target.absoluteDir().exists();
    // A 32-bit random number padded to eight hex digits gives names such as
    // ".reg.db.new-00c0ffee". The leading dot hides the file, and keeping it in the target's
    // folder keeps the final rename inside one folder.
    m_newFile = target.absoluteDir().filePath(QStringLiteral(".%1.new-%2")
                                                  .arg(target.fileName())
                                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    db::ConnectionParams params = m_target;
    params.sqliteFile = m_newFile;
    return db::Database::open(params, db::OpenMode::Create, m_access);
}

QString SqliteNewDatabase::publish(bool replaceOld)
{
    const QString& target = m_target.sqliteFile;
    if (replaceOld) {
        // Our own look at it has closed; a log left means another program has it open.
        if (QFileInfo::exists(target + QStringLiteral("-wal")))
            throw Error(QStringLiteral("База данных открыта другой программой: %1. Закройте программы, работающие с "
                                       "ней, и повторите.")
                            .arg(target),
                        QStringLiteral("Есть файл %1-wal.").arg(target));
        // A stale shared-memory file would be paired with the new database, so it is removed
        // before the old file is replaced.
        QFile::remove(target + QStringLiteral("-shm"));
    }
    putInPlace(replaceOld);
    m_published = true;
    return {};
}

void SqliteNewDatabase::putInPlace(bool replaceOld)
{
    const QByteArray from = QFile::encodeName(m_newFile);
    const QByteArray to = QFile::encodeName(m_target.sqliteFile);
    // With replaceOld, a plain rename overwrites the old file in one step. Otherwise an existing
    // target makes the move fail, and errno feeds the error text.
    const bool moved = replaceOld ? std::rename(from.constData(), to.constData()) == 0 : renameNoReplace(from, to);
    if (!moved)
        throw Error(QStringLiteral("Не удалось поместить новую базу данных на место: %1.").arg(m_target.sqliteFile),
                    systemText(errno));
}

} // namespace tolma::schema
