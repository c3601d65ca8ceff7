/*
 * Main menu dialog of the program. The search, new-person and person-list buttons hide the menu
 * while their windows run modally and show it again afterwards. Each of those runs gets its own
 * RegistryCards and DocumentListLauncher over the shared TdmData. Report forms, copying, the
 * archive and the hidden-warnings import go through ui::launchLibrary, with a host record built
 * from this window and the program directory. Exit accepts the dialog.
 */
#include "shell/TfStart.h"

#include "ui_TfStart.h"

#include "data/TdmData.h"
#include "shell/KeyboardLayouts.h"
#include "shell/Launches.h"

#include "cards/regcard/TfRegCard.h"
#include "lists/PersonListFlow.h"
#include "search/TfSearch.h"
#include "shell/DocumentCards.h"
#include "shell/DocumentListLauncher.h"

#include "core/TextCodecs.h"
#include "ui/LibraryLaunch.h"
#include "ui/ModalRun.h"

namespace tolma::entry {

namespace {

// What the copy library gets to pack the copy with a password.
const char ArchiverProgram[] = "7zG.exe";
const char ArchiverPackArguments[] = "a -mem=AES256 -p";

} // namespace

TfStart::TfStart(TdmData& data, QString programDir, QWidget* parent)
    : MainMenuDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_data(data),
      m_programDir(std::move(programDir)),
      m_ui(std::make_unique<Ui::TfStart>())
{
    m_ui->setupUi(this);
    // The designer's title gets the database-override prefix, as every caption of the program
    // does.
    setWindowTitle(m_data.state().prefixed(windowTitle()));
    setFixedSize(394, 515);
    connect(m_ui->bbSearch, &QPushButton::clicked, this, &TfStart::bbSearchClick);
    connect(m_ui->bbNewPerson, &QPushButton::clicked, this, &TfStart::bbNewPersonClick);
    connect(m_ui->bbPersonLists, &QPushButton::clicked, this, &TfStart::bbPersonListsClick);
    connect(m_ui->bbRepForms, &QPushButton::clicked, this, &TfStart::bbRepFormsClick);
    connect(m_ui->bbCopyMaker, &QPushButton::clicked, this, &TfStart::bbCopyMakerClick);
    connect(m_ui->bbArchiveKeeper, &QPushButton::clicked, this, &TfStart::bbArchiveKeeperClick);
    connect(m_ui->bbHideWarnings, &QPushButton::clicked, this, &TfStart::bbHideWarningsClick);
    connect(m_ui->bbExit, &QPushButton::clicked, this, &QDialog::accept);
    // Text fields are Russian; the cards switch to English for code fields.
    keyboardLayouts().activate(KeyboardLayout::Russian);
}

TfStart::~TfStart() = default;

void TfStart::bbSearchClick()
{
    hide();
    {
        // The cards and the launcher are declared before the search that refers to them, and the
        // scope ends all three before show().
        RegistryCards cards(m_data, m_programDir);
        DocumentListLauncher documentLists(m_data, cards);
        TfSearch search(m_data, documentLists, keyboardLayouts(), this);
        ui::runModal(search);
    }
    show();
}

void TfStart::bbNewPersonClick()
{
    ProgramState& state = m_data.state();
    // Cleared so that only a save in this card leads on to the error check and the document list.
    state.LastCardSavedFlag = false;
    hide();
    {
        // A person identifier left in the context would make the card update that person.
        state.clearNewPersonContext();
        // The right is set in the shared state before the card is built, so a new person's
        // registration card opens editable.
        state.EditRights.registrationCard = true;
        TfRegCard card(m_data, state.EditRights.registrationCard, this);
        card.setKeyboardLayouts(&keyboardLayouts());
        card.exec();
    }
    // The program goes on only when the card was saved and left a person identifier in
    // CurrentPerson: the new person's warnings are checked, then their document list opens.
    if (state.LastCardSavedFlag && state.CurrentPerson.personId) {
        RegistryCards cards(m_data, m_programDir);
        cards.checkErrors(this);
        DocumentListLauncher(m_data, cards).showDocumentList(false, this);
        // Cleared once the document list has closed, whether or not the person was deleted in it.
        state.PersonDeletedFlag = false;
    }
    show();
}

void TfStart::bbPersonListsClick()
{
    m_data.state().CardSavedFlag = false;
    hide();
    {
        RegistryCards cards(m_data, m_programDir);
        DocumentListLauncher documentLists(m_data, cards);
        lists::PersonListFlow flow(m_data, keyboardLayouts(), documentLists, this);
        flow.run();
    }
    show();
}

void TfStart::bbRepFormsClick()
{
    // The host record is a local that lives until this method returns, and the entry point
    // receives only its pointer.
    const ui::HostRecord host(this, m_programDir);
    ui::launchLibrary(this, m_programDir, QStringLiteral("StatSheet"), "RunStatSheet", ui::LaunchStyle::Raising,
                      [&](QFunctionPointer entry) { reinterpret_cast<HostProc>(entry)(host.get()); });
}

void TfStart::bbCopyMakerClick()
{
    // The organisation code is converted to Windows-1251 for the library, as the connection string
    // is in the other calls.
    const QByteArray ownCode = toWindows1251(m_data.ownOrganisationCode());
    const ui::HostRecord host(this, m_programDir);
    ui::launchLibrary(this, m_programDir, QStringLiteral("CopyMaker"), "DataDump", ui::LaunchStyle::QuietNamed,
                      [&](QFunctionPointer entry) {
                          reinterpret_cast<DataDumpProc>(entry)(host.get(), ownCode.constData(), ArchiverProgram,
                                                                ArchiverPackArguments);
                      });
}

void TfStart::bbArchiveKeeperClick()
{
    const ui::HostRecord host(this, m_programDir);
    const bool called = ui::launchLibrary(this, m_programDir, QStringLiteral("ArchiveKeeper"), "BackupOrRestore",
                                          ui::LaunchStyle::Raising,
                                          [&](QFunctionPointer entry) { reinterpret_cast<HostProc>(entry)(host.get()); });
    // The backup detaches and re-attaches the database, which breaks the connection.
    if (called)
        m_data.ReconnectDatabase();
}

void TfStart::bbHideWarningsClick()
{
    // The connection string goes to the import library in Windows-1251, the same encoding
    // ErrorScan receives.
    const QByteArray connection = toWindows1251(m_data.connectionString());
    const ui::HostRecord host(this, m_programDir);
    ui::launchLibrary(this, m_programDir, QStringLiteral("HiddenWarnImport"), "CopyIntake", ui::LaunchStyle::QuietNamed,
                      [&](QFunctionPointer entry) {
                          reinterpret_cast<HiddenWarnImportProc>(entry)(host.get(), connection.constData());
                      });
}

} // namespace tolma::entry
