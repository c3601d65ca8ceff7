/*
 * Welcome window of the data-entry program. It shows a prefixed title and the versions of its own
 * files, then start() runs the update probe and creates the data module, in that order. If either
 * step fails, start() returns false. The start button opens the main menu over m_data, which
 * exists only after start() has created it.
 */
#include "shell/TfWelcome.h"

#include "data/TdmData.h"
#include "shell/TfStart.h"
#include "shell/Launches.h"

#include "db/DbError.h"
#include "ui/LibraryLaunch.h"
#include "ui/ModalRun.h"
#include "ui/Prompter.h"

#include <QPushButton>

namespace tolma::entry {

namespace {

// The program itself plus the library files, named through ui::libraryFileName, whose versions the
// base window shows.
QStringList ownVersionFiles()
{
    return {QStringLiteral("EntryDesk"), ui::libraryFileName(QStringLiteral("ErrorScan")),
            ui::libraryFileName(QStringLiteral("CopyMaker")), ui::libraryFileName(QStringLiteral("StatSheet")),
            ui::libraryFileName(QStringLiteral("ArchiveKeeper"))};
}

} // namespace

TfWelcome::TfWelcome(StartupArguments arguments, QString programDir, QWidget* parent)
    : ui::WelcomeWindow(arguments.prefixed(QStringLiteral("Приветствие")), QStringLiteral("подсистема ввода данных"),
                        programDir, ownVersionFiles(), parent),
      m_arguments(std::move(arguments)),
      m_programDir(std::move(programDir))
{
    setObjectName(QStringLiteral("fWelcome"));
    connect(startButton(), &QPushButton::clicked, this, &TfWelcome::BitBtn1Click);
}

TfWelcome::~TfWelcome() = default;

bool TfWelcome::start()
{
    // Paints the window before the blocking work that follows.
    paintNow();
    if (!runUpdateProbe() || !createDataModule())
        return false;
    // For a direct search the window stays hidden, the search runs, and the window is then closed;
    // start() still returns true.
    if (m_arguments.directSearch) {
        hide();
        runDirectSearch(*m_data, *m_arguments.directSearch, m_programDir, this);
        close();
    }
    return true;
}

bool TfWelcome::runUpdateProbe()
{
    QPushButton* button = startButton();
    // While the probe runs, before m_data exists, the button cannot be clicked.
    button->setEnabled(false);
    paintNow();
    const bool carriedOn = ui::runUpdateProbe(this, m_programDir, 1, ui::ProbeAbsence::Skip);
    button->setEnabled(true);
    button->setFocus();
    return carriedOn;
}

bool TfWelcome::createDataModule()
{
    try {
        m_data = std::make_unique<TdmData>(m_programDir, m_arguments.databaseOverride);
    } catch (const db::DbError& error) {
        // Nothing was created: the program ends, whatever kept the database from opening.
        ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message());
        return false;
    }
    // Titles built with prefixed() then carry the database override.
    m_data->state().CaptionPrefix = m_arguments.databaseOverride;
    showDatabaseVersion(m_data->databaseVersion());
    return true;
}

void TfWelcome::BitBtn1Click()
{
    hide();
    {
        // The menu lives in its own scope, so it is destroyed before close() runs.
        TfStart menu(*m_data, m_programDir);
        ui::runModal(menu);
    }
    close();
}

} // namespace tolma::entry
