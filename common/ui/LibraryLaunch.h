#pragma once

#include "loader/HostApi.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

namespace tolma::ui {

/// How a menu button reports a library it cannot use.
enum class LaunchStyle {
    /// "Ошибка при загрузке библиотеки!" for a missing or broken file, the
    /// system's text for a missing export; both in the standard error box.
    Raising,
    /// "Ошибка при загрузке библиотеки <file> !" for a missing or broken file;
    /// a missing export does nothing.
    QuietNamed,
    /// "Ошибка при загрузке библиотеки!" for a missing or broken file; a
    /// missing export does nothing.
    QuietPlain,
};

/// The host record handed to a library; keeps its texts alive for the call.
class HostRecord {
public:
    HostRecord(QWidget* window, const QString& programDir);
    const TolmaHost* get() const { return &m_host; }

private:
    QByteArray m_programDir;
    TolmaHost m_host;
};

/// The file name of a library as messages show it: "StatSheet.so".
QString libraryFileName(const QString& baseName);

/// Loads <programDir>/<baseName>.so, looks the export up, hands it to call and
/// unloads the library afterwards, also when the call throws. Failures are
/// reported in the given style; returns whether the export was called.
bool launchLibrary(QWidget* parent, const QString& programDir, const QString& baseName, const char* exportName,
                   LaunchStyle style, const std::function<void(QFunctionPointer)>& call);

/// What start-up does when UpdateProbe.so is not in the program's folder.
enum class ProbeAbsence { Skip, Fail };

/// Calls the update probe once with the flag; false when it could not be
/// called and start-up must end (the failure has been shown).
bool runUpdateProbe(QWidget* parent, const QString& programDir, unsigned char flag, ProbeAbsence absence);

} // namespace tolma::ui
