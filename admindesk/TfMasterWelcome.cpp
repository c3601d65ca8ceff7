/*
 * Builds the administration program's welcome window and hands its base the program's own file and
 * four library file names. Once the window is shown, start runs the update probe and then reads
 * the database version through the settings beside the program. A false result from start tells
 * main to end the program. The start button hides this window, runs the menu dialog modally and
 * closes the window when the menu returns.
 */
#include "admindesk/TfMasterWelcome.h"

#include "admindesk/TfStart.h"

#include "config/ConnectionString.h"
#include "db/Database.h"
#include "ini/IniFile.h"
#include "ui/LibraryLaunch.h"
#include "ui/Prompter.h"

#include <QPushButton>

namespace tolma::admin {

namespace {

// The program's own file and four library file names, passed to the welcome window base with the
// title texts.
QStringList ownVersionFiles()
{
    return {QStringLiteral("AdminDesk"), ui::libraryFileName(QStringLiteral("RecordShift")),
            ui::libraryFileName(QStringLiteral("CopyIntake")), ui::libraryFileName(QStringLiteral("ErrorScan")),
            ui::libraryFileName(QStringLiteral("PersonMatch"))};
}

} // namespace

TfMasterWelcome::TfMasterWelcome(QString programDir, QWidget* parent)
    : ui::WelcomeWindow(QStringLiteral("Приветствие"), QStringLiteral("подсистема администрирования данных"),
                        programDir, ownVersionFiles(), parent),
      m_programDir(std::move(programDir))
{
    setObjectName(QStringLiteral("fMasterWelcome"));
    connect(startButton(), &QPushButton::clicked, this, &TfMasterWelcome::BitBtn1Click);
}

bool TfMasterWelcome::start()
{
    // Paints before the probe, so the greeting is already on screen while the probe runs.
    paintNow();
    // A false probe result ends start before the database is opened at all.
    if (!ui::runUpdateProbe(this, m_programDir, 1, ui::ProbeAbsence::Fail))
        return false;
    return readDatabaseVersion();
}

bool TfMasterWelcome::readDatabaseVersion()
{
    try {
        // The settings come from the file beside the program. The connection string is built with
        // an empty second argument. A missing or unreadable database throws tolma::Error here or
        // on open.
        const IniFile ini = IniFile::load(config::iniPathBeside(m_programDir));
        auto db = db::Database::open(config::parseConnectionString(config::buildConnectionString(ini, QString())));
        showDatabaseVersion(db->scalar(QStringLiteral("SELECT \"БД\" FROM \"Версия\"")).toString());
    } catch (const Error& error) {
        const auto* dbError = dynamic_cast<const db::DbError*>(&error);
        // None as the failure kind means the database was reached but the version query failed, so
        // the message gets a leading line saying the version could not be read.
        const bool unread = dbError && dbError->failure() == db::AccessFailure::None;
        // Blanks the version field before the message, so no stale value stays on screen.
        showDatabaseVersion(QString());
        ui::prompter().inform(this, ui::Prompter::Icon::Error,
                              unread ? QStringLiteral("Не удалось прочитать версию базы данных.\n") + error.message()
                                     : error.message());
        // A database that does not exist leaves nothing to administer; any
        // other failure is left to the libraries, which report their own.
        return !dbError || dbError->failure() != db::AccessFailure::NotFound;
    }
    return true;
}

void TfMasterWelcome::BitBtn1Click()
{
    // Hiding first leaves only the menu visible. The block destroys the menu before this window
    // closes.
    hide();
    {
        TfStart menu(m_programDir);
        menu.exec();
    }
    close();
}

} // namespace tolma::admin
