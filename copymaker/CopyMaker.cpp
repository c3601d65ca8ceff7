/*
 * Exported entry point for making a copy. It reads the administrator connection to the working
 * database from the ini file beside the program, then shows the copy dialog modally. A
 * tolma::Error raised there is shown as an error message instead of leaving the exported function.
 */
#include "ui/TfMain.h"

#include "config/ConnectionString.h"
#include "core/Error.h"
#include "core/TextCodecs.h"
#include "ini/IniFile.h"
#include "loader/HostApi.h"
#include "ui/ModalRun.h"
#include "ui/Prompter.h"

#include <QString>

namespace {

tolma::db::ConnectionParams workingDatabase(const QString& programDir)
{
    // The connection string is built for the Administrator login with an empty QString as its
    // second argument, then parsed back into connection parameters.
    const tolma::IniFile ini = tolma::IniFile::load(tolma::config::iniPathBeside(programDir));
    return tolma::config::parseConnectionString(
        tolma::config::buildConnectionString(ini, QString(), tolma::config::Login::Administrator));
}

} // namespace

// The archiver program is not started any more: the archive is written in
// process. Its arguments keep their meaning: "-p" asks for the password.
extern "C" __attribute__((visibility("default"))) void DataDump(const TolmaHost* host, const char* prefix,
                                                                const char* /*archiverProgram*/,
                                                                const char* archiverArguments)
{
    // With a null host there is no parent window, and the program folder is empty.
    QWidget* parent = host ? host->window : nullptr;
    try {
        const QString programDir = QString::fromUtf8(host ? host->programDir : "");
        // The password is asked for only when " -p" appears in the arguments, in any letter case
        // and preceded by a blank. The arguments arrive in Windows-1251. For example, "-a -P"
        // matches, but "-p" at the very start does not, because no blank comes before it.
        const bool withPassword =
            tolma::fromWindows1251(archiverArguments ? archiverArguments : "").contains(QLatin1String(" -p"), Qt::CaseInsensitive);
        tolma::copymaker::TfMain dialog(workingDatabase(programDir), tolma::fromWindows1251(prefix ? prefix : ""),
                                        withPassword, parent);
        tolma::ui::runModal(dialog);
    } catch (const tolma::Error& error) {
        tolma::ui::prompter().inform(parent, tolma::ui::Prompter::Icon::Error, error.message(), error.details());
    }
}
