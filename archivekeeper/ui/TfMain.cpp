/*
 * Runs the backup-or-restore dialog. Two radio buttons above a file form choose the action, and
 * the file box decides whether the action button is enabled. The button runs makeBackup or
 * restoreBackup with a wait box as progress. Errors are shown and cancels are swallowed inside
 * perform. After every attempt the update probe runs, and success is reported only if the probe
 * passes. The radio buttons are built before the form because the form's initialiser calls
 * actionGroup, which uses them.
 */
#include "TfMain.h"

#include "WaitBox.h"

#include "core/Error.h"
#include "ui/LibraryLaunch.h"
#include "ui/HeaderPanel.h"
#include "ui/Prompter.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tolma::archivekeeper {

namespace {

const QString RestoreQuestion = QStringLiteral(
    "ВНИМАНИЕ!\nВсе сведения в базе данных будут заменены сведениями\nиз выбранной резервной копии. Продолжить?");

} // namespace

TfMain::TfMain(db::ConnectionParams target, QString programDir, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_target(std::move(target)),
      m_programDir(std::move(programDir)),
      m_backup(new QRadioButton(QStringLiteral("Резервное копирование"), this)),
      m_restore(new QRadioButton(QStringLiteral("Восстановление из резервной копии"), this)),
      m_form(this, {.instructions = {QStringLiteral("Выберите необходимое действие (резервное копирование или "
                                                    "восстановление), укажите полное (включая путь) имя файла ZIP "
                                                    "резервной копии базы данных."),
                                     QStringLiteral("Чтобы выполнить выбранное действие, нажмите кнопку \"Выполнить\".")},
                    .fileLabel = QStringLiteral("Файл ZIP:"),
                    .actionText = QStringLiteral("Выполнить"),
                    .actionName = QStringLiteral("bbAction"),
                    .above = actionGroup()})
{
    setWindowTitle(QStringLiteral("Резервное копирование или восстановление базы данных"));
    setMinimumWidth(560);
    connect(m_backup, &QRadioButton::clicked, this, &TfMain::rgActionClick);
    connect(m_restore, &QRadioButton::clicked, this, &TfMain::rgActionClick);
    connect(m_form.fileName(), &QLineEdit::textChanged, this, &TfMain::leFileNameChange);
    connect(m_form.action(), &QPushButton::clicked, this, &TfMain::bbActionClick);
    // Called once, so the file dialog mode, the proposed name and the button state match the
    // initially checked backup choice.
    rgActionClick();
}

QWidget* TfMain::actionGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Действие с базой данных"), this);
    group->setObjectName(QStringLiteral("rgAction"));
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(m_backup);
    groupLayout->addWidget(m_restore);
    m_backup->setObjectName(QStringLiteral("rbBackup"));
    m_restore->setObjectName(QStringLiteral("rbRestore"));
    // Backup is the starting choice.
    m_backup->setChecked(true);
    return group;
}

Action TfMain::action() const
{
    // Anything but restore being checked counts as backup.
    return m_restore->isChecked() ? Action::Restore : Action::Backup;
}

void TfMain::rgActionClick()
{
    const bool backup = action() == Action::Backup;
    // Backup opens a save dialog and restore an open dialog, both filtered to zip files.
    m_form.setChoice({backup ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen, QString(),
                      {QStringLiteral("Файл ZIP (*.zip)")}});
    if (backup) {
        // Setting the text fires leFileNameChange, which disables the button because the dated
        // folder does not exist. The next line enables it again.
        m_form.fileName()->setText(proposedBackupName(ui::documentsFolder(), QDateTime::currentDateTime()));
        // The date-and-time folder of the proposal does not exist yet.
        m_form.action()->setEnabled(true);
    } else {
        // The button stays off until an existing file is typed or chosen.
        m_form.fileName()->clear();
        m_form.action()->setEnabled(false);
    }
}

void TfMain::leFileNameChange()
{
    // Re-evaluated on each edit of the name, including the text set when the action changes.
    m_form.action()->setEnabled(actionAcceptable(action(), m_form.fileName()->text()));
}

bool TfMain::perform(Action chosen, const QString& archive)
{
    // The wait box closes in its destructor on every return. On error it is closed first, so the
    // message is not shown under it.
    WaitBox wait(this);
    try {
        if (chosen == Action::Backup) {
            wait.show(QStringLiteral("архивирование базы данных"));
            // The wait box is the progress and pumps events between steps, so the window keeps
            // repainting.
            makeBackup(m_target, archive, wait);
            return true;
        }
        wait.show(QStringLiteral("разархивирование резервной копии"));
        // restoreBackup asks this only after the registry has opened, while the wait box is still
        // up.
        const auto confirm = [this] { return ui::prompter().confirm(this, RestoreQuestion); };
        return restoreBackup(m_target, archive, confirm, wait) == RestoreResult::Restored;
    } catch (const Error& error) {
        wait.close();
        ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message(), error.details());
    } catch (const Cancelled&) {
        // Nothing was changed.
    }
    return false;
}

void TfMain::bbActionClick()
{
    const bool succeeded = perform(action(), m_form.fileName()->text());
    // The probe looks at the database after every action, as after attaching it.
    if (!ui::runUpdateProbe(this, m_programDir, 0, ui::ProbeAbsence::Fail))
        return;
    if (succeeded)
        ui::prompter().inform(this, ui::Prompter::Icon::Information, QStringLiteral("Выполнение успешно завершено"));
}

} // namespace tolma::archivekeeper
