/*
 * Brings the copy's data file into a fresh temporary work folder, either by unpacking a .zip
 * archive that may hold that one file only or by copying a plain file. The constructor picks the
 * folder's parent and checks the source, then hands off to unpack or copyPlain, each of which sets
 * m_file. The QTemporaryDir held by the object deletes the folder and its contents when the object
 * goes, including when the constructor throws after the folder exists.
 */
#include "CopySource.h"

#include "CopyRun.h"

#include "archive/ZipArchive.h"
#include "core/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tolma::copyintake {

namespace {

const QString CopyName = QString::fromLatin1(copymaker::CopyFileName);

/// Only the copy may come out of the archive: any other entry, or one with a
/// folder part (which could point outside the work folder), refuses it.
void checkEntries(const QString& archive, const QStringList& entries)
{
    if (!entries.contains(CopyName))
        throw Error(QStringLiteral("В архиве %1 нет файла копии данных %2.").arg(archive, CopyName));
    QStringList strangers;
    for (const QString& entry : entries) {
        if (entry != CopyName)
            strangers << entry;
    }
    // The size test catches a repeated copy entry: entries {copy, copy} leave strangers empty but
    // have size 2, so the message then names the copy file itself.
    if (!strangers.isEmpty() || entries.size() != 1)
        throw Error(QStringLiteral("Архив %1 содержит посторонние файлы: %2. Архив копии данных должен содержать "
                                   "только один файл %3.")
                        .arg(archive, strangers.isEmpty() ? CopyName : strangers.join(QStringLiteral(", ")), CopyName));
}

} // namespace

bool CopySource::isArchive(const QString& source)
{
    return source.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
}

bool CopySource::acceptable(const QString& source)
{
    const QFileInfo file(source);
    // Only the folder must exist here; whether the file itself exists is checked by the
    // constructor.
    return file.isAbsolute() && file.dir().exists()
        && (isArchive(source) || file.fileName().compare(CopyName, Qt::CaseInsensitive) == 0);
}

CopySource::CopySource(const QString& source, const QString& password, const QString& besideFile, Progress& progress)
{
    const QString folder = besideFile.isEmpty() ? QDir::tempPath() : QFileInfo(besideFile).absolutePath();
    m_folder = std::make_unique<QTemporaryDir>(QDir(folder).filePath(QStringLiteral("Load-XXXXXX")));
    if (!m_folder->isValid())
        throw Error(QStringLiteral("Не удалось создать рабочую папку в %1.").arg(folder), m_folder->errorString());
    // This is checked after the folder is made; a throw here still removes the folder, since
    // m_folder is already built.
    if (!QFileInfo(source).isFile())
        throw Error(QStringLiteral("Файл %1 не найден.").arg(source));
    if (isArchive(source))
        unpack(source, password, progress);
    else
        copyPlain(source);
}

void CopySource::unpack(const QString& source, const QString& password, Progress& progress)
{
    try {
        // Entries are checked before anything is extracted, so a refused archive writes nothing;
        // an ArchiveError is rewrapped with a heading.
        checkEntries(source, archiveEntries(source));
        const QStringList files = unpackArchive(source, m_folder->path(), password, progress);
        m_file = files.value(0);
    } catch (const ArchiveError& error) {
        throw Error(QStringLiteral("ОШИБКА ПРИ РАЗАРХИВИРОВАНИИ БАЗЫ ДАННЫХ\n") + error.message(), error.details());
    }
}

void CopySource::copyPlain(const QString& source)
{
    m_file = m_folder->filePath(CopyName);
    if (!QFile::copy(source, m_file))
        throw Error(QStringLiteral("Ошибка при копировании файла из %1 в %2").arg(source, m_file));
    // A read-only source keeps its mode in the copy; the engine may need to write a journal.
    QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace tolma::copyintake
