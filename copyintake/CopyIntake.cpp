#include "ui/TfMain.h"

#include "config/ConnectionString.h"
#include "core/Error.h"
#include "ini/IniFile.h"
#include "loader/HostApi.h"
#include "ui/ModalRun.h"
#include "ui/Prompter.h"

#include <QDir>
#include <QString>

// The archiver program is not started: the archive is unpacked in process,
// and the password is asked for whenever the copy is an archive.
extern "C" __attribute__((visibility("default"))) void CopyIntakeProc(const TolmaHost* host,
                                                                      const char* /*archiverProgram*/,
                                                                      const char* /*archiverArguments*/)
{
    QWidget* parent = host ? host->window : nullptr;
    try {
        const QString programDir = QString::fromUtf8(host && host->programDir ? host->programDir : "");
        const tolma::IniFile ini = tolma::IniFile::load(tolma::config::iniPathBeside(programDir));
        tolma::copyintake::TfMain dialog(
            tolma::config::parseConnectionString(
                tolma::config::buildConnectionString(ini, QString(), tolma::config::Login::Administrator)),
            QDir(programDir).filePath(QStringLiteral("script/reformWarnings192.sql")), parent);
        tolma::ui::runModal(dialog);
    } catch (const tolma::Error& error) {
        tolma::ui::prompter().inform(parent, tolma::ui::Prompter::Icon::Error, error.message(), error.details());
    }
}
