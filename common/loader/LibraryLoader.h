#pragma once

#include "core/Error.h"

#include <QtGlobal>
#include <QString>

#include <memory>

class QLibrary;

namespace tolma {

/// Why a library could not be used.
class LibraryLoadError : public Error {
public:
    enum class Kind {
        FileMissing,   ///< no file at the path
        LoadFailed,    ///< the file exists but the system would not load it
        ExportMissing  ///< loaded, but the export is not in it
    };

    LibraryLoadError(Kind kind, QString message, QString details)
        : Error(std::move(message), std::move(details)), m_kind(kind) {}

    Kind kind() const noexcept { return m_kind; }

private:
    Kind m_kind;
};

/// A library loaded for the duration of one call; unloaded when the last
/// LoadedLibrary of its file is destroyed (several may hold one file).
class LoadedLibrary {
public:
    /// Loads the library at @p absolutePath. Only that exact file is tried:
    /// neither the current directory nor any search path is ever consulted.
    /// Throws LibraryLoadError: FileMissing when there is no such file,
    /// LoadFailed (details: the system's text) when it cannot be loaded or
    /// the path is not absolute.
    static LoadedLibrary load(const QString& absolutePath);

    LoadedLibrary(LoadedLibrary&&) noexcept = default;
    LoadedLibrary& operator=(LoadedLibrary&&) noexcept = default;
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    ~LoadedLibrary() = default;

    /// The address of @p exportName. Throws LibraryLoadError ExportMissing,
    /// the message naming the export and the details carrying the system's
    /// text for the failed lookup.
    QFunctionPointer resolve(const char* exportName);

    /// The file this library was loaded from.
    QString path() const;

private:
    // Gives up one owner's share; the last owner of a file unloads it.
    struct Release {
        QString path;
        void operator()(QLibrary* library) const;
    };
    using Handle = std::unique_ptr<QLibrary, Release>;

    explicit LoadedLibrary(Handle library) : m_library(std::move(library)) {}

    Handle m_library;
};

/// The file of the library @p baseName in @p programDir: "<dir>/<baseName>.so".
QString libraryPath(const QString& programDir, const QString& baseName);

/// The folder of the running program, where its libraries and TOLMA.ini
/// live. It is QCoreApplication::applicationDirPath(), never the current
/// directory; a QCoreApplication must exist.
QString programDir();

} // namespace tolma
