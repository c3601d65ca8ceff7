/*
 * Exports the backup-and-restore entry that a host program calls through its library loader. It
 * reads the settings beside the host's program folder, builds an administrator connection and runs
 * the backup dialog modally over the host's window. A tolma::Error is shown to the user rather
 * than passed back across the C boundary.
 */
#include "ui/TfMain.h"

#include "config/ConnectionString.h"
#include "core/Error.h"
#include "ini/IniFile.h"
#include "loader/HostApi.h"
#include "ui/ModalRun.h"
#include "ui/Prompter.h"

extern "C" __attribute__((visibility("default"))) void BackupOrRestore(const TolmaHost* host)
{
    // A null host gives no parent and an empty program folder.
    QWidget* parent = host ? host->window : nullptr;
    try {
        const QString programDir = QString::fromUtf8(host ? host->programDir : "");
        const tolma::IniFile ini = tolma::IniFile::load(tolma::config::iniPathBeside(programDir));
        tolma::archivekeeper::TfMain dialog(tolma::config::parseConnectionString(tolma::config::buildConnectionString(
                                                ini, QString(), tolma::config::Login::Administrator)),
                                            programDir, parent);
        tolma::ui::runModal(dialog);
    } catch (const tolma::Error& error) {
        tolma::ui::prompter().inform(parent, tolma::ui::Prompter::Icon::Error, error.message(), error.details());
    }
}
