/*
 * Library entry that opens the person-matching window modally: RunLinkage gives the window a
 * factory that opens the registry named by TOLMA.ini beside the host program, and the host's
 * window as its parent.
 */
#include "TfMain.h"

#include "RegistryOpen.h"
#include "config/ConnectionString.h"
#include "ini/IniFile.h"
#include "loader/HostApi.h"
#include "ui/ModalRun.h"

#include <QString>

namespace {

/// The registry named by TOLMA.ini beside the host, under the data-entry login.
std::unique_ptr<tolma::db::Database> openFromSettings(const QString& programDir)
{
    const tolma::IniFile ini = tolma::IniFile::load(tolma::config::iniPathBeside(programDir));
    return tolma::schema::openRegistry(
        tolma::config::parseConnectionString(tolma::config::buildConnectionString(ini, QString())));
}

} // namespace

extern "C" __attribute__((visibility("default"))) void RunLinkage(const TolmaHost* host)
{
    // A missing host or a missing directory leaves the directory empty instead of failing here.
    const QString programDir = host && host->programDir ? QString::fromUtf8(host->programDir) : QString();
    tolma::personmatch::TfMain window([programDir] { return openFromSettings(programDir); },
                                      host ? host->window : nullptr);
    tolma::ui::runModal(window);
}
