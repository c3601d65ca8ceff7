/*
 * Exported entry point that a host program calls to open the form No. 15 windows. It reads the
 * connection settings from the ini file beside the host program, opens the registry and runs a
 * StatSheetSession. A failure is reported as a message on the host window.
 */
#include "StatSheetSession.h"

#include "RegistryOpen.h"
#include "config/ConnectionString.h"
#include "core/Error.h"
#include "db/Database.h"
#include "ini/IniFile.h"
#include "loader/HostApi.h"
#include "ui/Prompter.h"

#include <QApplication>
#include <cstdio>

namespace {

// Shown once per loading of the library, on the first call.
bool linkageNoticeDue = true;

} // namespace

extern "C" __attribute__((visibility("default"))) void RunStatSheet(const TolmaHost* host)
{
    using namespace tolma;
    if (!host || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fputs("StatSheet: окна формы № 15 открываются только из программы с окнами.\n", stderr);
        return;
    }
    // The flag is cleared before anything can fail, so even an unsuccessful first call uses up the
    // notice.
    const bool notice = linkageNoticeDue;
    linkageNoticeDue = false;
    // Nothing may leave the library as an exception: the host is another module.
    try {
        const QString programDir = QString::fromUtf8(host->programDir);
        const auto params = config::parseConnectionString(
            config::buildConnectionString(IniFile::load(config::iniPathBeside(programDir)), QString()));
        auto db = schema::openRegistry(params);
        statsheet::StatSheetSession(*db, programDir, host->window).run(notice);
    } catch (const Error& error) {
        ui::prompter().inform(host->window, ui::Prompter::Icon::Error, error.message(), error.details());
    } catch (const std::exception& error) {
        ui::prompter().inform(host->window, ui::Prompter::Icon::Error, QStringLiteral("Ошибка формы № 15."),
                              QString::fromLocal8Bit(error.what()));
    }
}
