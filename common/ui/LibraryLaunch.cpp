/*
 * Loads a library from the program folder, resolves one export and runs it through a callback,
 * turning load failures into messages in the chosen LaunchStyle. HostRecord packages the window
 * and the program folder for a library. runUpdateProbe uses launchLibrary for the CheckUpdates
 * export.
 */
#include "ui/LibraryLaunch.h"

#include "loader/LibraryLoader.h"
#include "ui/Prompter.h"

#include <QFileInfo>

namespace tolma::ui {

HostRecord::HostRecord(QWidget* window, const QString& programDir)
    : m_programDir(programDir.toUtf8()), m_host{int(sizeof(TolmaHost)), window, nullptr}
{
    // m_programDir is declared before m_host, so it is built first. The pointer into its UTF-8
    // bytes holds only while this record lives.
    m_host.programDir = m_programDir.constData();
}

QString libraryFileName(const QString& baseName)
{
    return baseName + QStringLiteral(".so");
}

bool launchLibrary(QWidget* parent, const QString& programDir, const QString& baseName, const char* exportName,
                   LaunchStyle style, const std::function<void(QFunctionPointer)>& call)
{
    QFunctionPointer entry = nullptr;
    // Only LibraryLoadError from load or resolve is caught here; anything that call throws goes on
    // to the caller.
    try {
        LoadedLibrary library = LoadedLibrary::load(libraryPath(programDir, baseName));
        entry = library.resolve(exportName);
        call(entry);
        return true;
    } catch (const LibraryLoadError& error) {
        if (error.kind() == LibraryLoadError::Kind::ExportMissing) {
            // Only Raising shows a missing export, using the error's own details; the quiet styles
            // just return false.
            if (style == LaunchStyle::Raising)
                prompter().inform(parent, Prompter::Icon::Error, error.details());
            return false;
        }
        const QString text = style == LaunchStyle::QuietNamed
            ? QStringLiteral("Ошибка при загрузке библиотеки %1 !").arg(libraryFileName(baseName))
            : QStringLiteral("Ошибка при загрузке библиотеки!");
        prompter().inform(parent, Prompter::Icon::Error, text, error.details());
        return false;
    }
}

bool runUpdateProbe(QWidget* parent, const QString& programDir, unsigned char flag, ProbeAbsence absence)
{
    const QString probe = QStringLiteral("UpdateProbe");
    // With Skip a missing file counts as success. With Fail, launchLibrary reports it as a load
    // error and start-up ends.
    if (absence == ProbeAbsence::Skip && !QFileInfo::exists(libraryPath(programDir, probe)))
        return true;
    return launchLibrary(parent, programDir, probe, "CheckUpdates", LaunchStyle::Raising,
                         [flag](QFunctionPointer entry) { reinterpret_cast<CheckUpdatesProc>(entry)(flag); });
}

} // namespace tolma::ui
