/*
 * Builds the administration menu dialog and turns its buttons into library calls. Each handler
 * makes a host record for this dialog and program folder, then has launchLibrary find the named
 * export; the callback casts the export to its function type and calls it with the record. The
 * record lives on the handler's stack, so it outlives the call made inside launchLibrary. Exit
 * accepts the dialog.
 */
#include "admindesk/TfStart.h"

#include "ui_TfStart.h"

#include "ui/LibraryLaunch.h"

namespace tolma::admin {

namespace {

// What the intake library gets to unpack a copy with the password it asks for.
const char ArchiverProgram[] = "7zG.exe";
const char ArchiverExtractArguments[] = "e -p";

} // namespace

TfStart::TfStart(QString programDir, QWidget* parent)
    : MainMenuDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMinimizeButtonHint),
      m_programDir(std::move(programDir)),
      m_ui(std::make_unique<Ui::AdminStart>())
{
    m_ui->setupUi(this);
    // Fixes the dialog at its laid-out size, so it cannot be resized.
    setFixedSize(sizeHint());
    connect(m_ui->bbRecordShift, &QPushButton::clicked, this, &TfStart::bbRecordShiftClick);
    connect(m_ui->bbCopyIntake, &QPushButton::clicked, this, &TfStart::bbCopyIntakeClick);
    connect(m_ui->bbPersonMatch, &QPushButton::clicked, this, &TfStart::bbPersonMatchClick);
    connect(m_ui->bbExit, &QPushButton::clicked, this, &QDialog::accept);
}

TfStart::~TfStart() = default;

void TfStart::runHostOnly(const QString& library, const char* exportName)
{
    // Captured by reference in the callback, so it must stay alive until launchLibrary returns,
    // which the local scope ensures.
    const ui::HostRecord host(this, m_programDir);
    ui::launchLibrary(this, m_programDir, library, exportName, ui::LaunchStyle::Raising,
                      [&](QFunctionPointer entry) { reinterpret_cast<HostProc>(entry)(host.get()); });
}

void TfStart::bbRecordShiftClick()
{
    runHostOnly(QStringLiteral("RecordShift"), "RunWizard");
}

void TfStart::bbPersonMatchClick()
{
    runHostOnly(QStringLiteral("PersonMatch"), "RunLinkage");
}

void TfStart::bbCopyIntakeClick()
{
    const ui::HostRecord host(this, m_programDir);
    // Unlike the other two buttons, this one launches quietly rather than raising.
    ui::launchLibrary(this, m_programDir, QStringLiteral("CopyIntake"), "CopyIntakeProc", ui::LaunchStyle::QuietPlain,
                      [&](QFunctionPointer entry) {
                          // The intake entry takes the archiver's program name and its extract
                          // arguments after the host record.
                          reinterpret_cast<CopyIntakeProcProc>(entry)(host.get(), ArchiverProgram,
                                                                      ArchiverExtractArguments);
                      });
}

} // namespace tolma::admin
