/*
 * Loads shared libraries by exact absolute path and lets every LoadedLibrary of one path share a
 * single QLibrary, counted in a process-wide map guarded by one mutex. load() checks the path,
 * then either adds an owner to an open entry or loads a new QLibrary and records it with one
 * owner. Each Handle carries a Release deleter that gives up one share under the same mutex and
 * unloads and deletes the QLibrary when the count reaches zero. resolve() turns a failed lookup
 * into an ExportMissing error carrying the dynamic linker's text.
 */
#include "loader/LibraryLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

#include <dlfcn.h>
#include <map>

using namespace Qt::StringLiterals;

namespace tolma {

namespace {

// Qt 6.4 unloads a file on the first QLibrary::unload() even while another
// QLibrary still has it loaded, so owners of one file share one QLibrary
// and count themselves here.
struct OpenFile {
    // Owned by the map entry, not by any one Handle; only the last Release deletes it.
    QLibrary* library;
    int owners;
};

struct OpenFiles {
    // Taken by both load() and Release, so the owner count and the map always change together.
    QMutex mutex;
    std::map<QString, OpenFile> byPath;
};

OpenFiles& openFiles()
{
    // A function-local static is constructed on first use, with thread-safe initialisation.
    static OpenFiles files;
    return files;
}

} // namespace

void LoadedLibrary::Release::operator()(QLibrary* library) const
{
    OpenFiles& files = openFiles();
    const QMutexLocker lock(&files.mutex);
    // The entry exists while any Handle for this path lives: load() adds it before handing out the
    // first Handle, and only this function erases it.
    const auto it = files.byPath.find(path);
    if (--it->second.owners > 0)
        return;
    files.byPath.erase(it);
    library->unload();
    delete library;
}

LoadedLibrary LoadedLibrary::load(const QString& absolutePath)
{
    const QFileInfo file(absolutePath);
    const QString name = file.fileName();
    const auto loadFailed = [&](const QString& details) {
        return LibraryLoadError(LibraryLoadError::Kind::LoadFailed,
                                u"Не удалось загрузить библиотеку %1."_s.arg(name), details);
    };
    // A relative name would make the system search for the file elsewhere.
    if (!file.isAbsolute())
        throw loadFailed(u"not an absolute path: %1"_s.arg(absolutePath));
    if (!file.exists())
        throw LibraryLoadError(LibraryLoadError::Kind::FileMissing,
                               u"Не найден файл библиотеки %1."_s.arg(name),
                               u"no such file: %1"_s.arg(absolutePath));

    OpenFiles& files = openFiles();
    const QMutexLocker lock(&files.mutex);
    // Keys compare as exact strings, so "/a/b.so" and "/a/./b.so" count as different entries.
    if (const auto it = files.byPath.find(absolutePath); it != files.byPath.end()) {
        ++it->second.owners;
        return LoadedLibrary(Handle(it->second.library, Release{absolutePath}));
    }
    // The unique_ptr frees the QLibrary if load() fails; ownership passes to the Handle only after
    // the map records it.
    auto library = std::make_unique<QLibrary>(absolutePath);
    if (!library->load())
        throw loadFailed(library->errorString());
    files.byPath.emplace(absolutePath, OpenFile{library.get(), 1});
    return LoadedLibrary(Handle(library.release(), Release{absolutePath}));
}

QFunctionPointer LoadedLibrary::resolve(const char* exportName)
{
    Q_ASSERT(m_library);
    if (QFunctionPointer function = m_library->resolve(exportName))
        return function;
    // QLibrary keeps no text for a failed lookup; the dynamic linker does.
    const char* reason = dlerror();
    throw LibraryLoadError(LibraryLoadError::Kind::ExportMissing,
                           u"В библиотеке %1 нет функции %2."_s.arg(QFileInfo(path()).fileName(),
                                                                    QString::fromLatin1(exportName)),
                           reason ? QString::fromLocal8Bit(reason) : m_library->errorString());
}

QString LoadedLibrary::path() const
{
    return m_library ? m_library->fileName() : QString();
}

QString libraryPath(const QString& programDir, const QString& baseName)
{
    // For example "/opt/tolma" and "list" give "/opt/tolma/list.so".
    return QDir(programDir).filePath(baseName + u".so"_s);
}

QString programDir()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace tolma
