/*
 * Exported C entry point through which the host shows the record-shift wizard. It fills a
 * WizardContext with the host's program folder, the user's documents folder and a connection read
 * from the ini beside the program with the administrator login, then runs TfWelcome modally over
 * the host window. A tolma::Error from any of these steps is shown to the user rather than thrown
 * out through the C boundary.
 */
#include "ui/TfWelcome.h"

#include "config/ConnectionString.h"
#include "core/Error.h"
#include "ini/IniFile.h"
#include "loader/HostApi.h"
#include "ui/HeaderPanel.h"
#include "ui/ModalRun.h"
#include "ui/Prompter.h"

extern "C" __attribute__((visibility("default"))) void RunWizard(const TolmaHost* host)
{
    // A null host, or one without a program folder, leaves the parent and the program folder
    // empty.
    QWidget* parent = host ? host->window : nullptr;
    try {
        tolma::recordshift::WizardContext context;
        context.programDir = host && host->programDir ? QString::fromUtf8(host->programDir) : QString();
        context.documentsFolder = tolma::ui::documentsFolder();
        // The wizard renumbers persons and changes the organisations: the administrator's login.
        const tolma::IniFile ini = tolma::IniFile::load(tolma::config::iniPathBeside(context.programDir));
        context.source = tolma::config::parseConnectionString(
            tolma::config::buildConnectionString(ini, QString(), tolma::config::Login::Administrator));
        tolma::recordshift::TfWelcome welcome(context, parent);
        tolma::ui::runModal(welcome);
    } catch (const tolma::Error& error) {
        tolma::ui::prompter().inform(parent, tolma::ui::Prompter::Icon::Error, error.message(), error.details());
    }
}
