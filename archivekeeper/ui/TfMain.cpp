#include "TfMain.h"

#include "WaitBox.h"

#include "core/Error.h"
#include "ui/LibraryLaunch.h"
#include "ui/HeaderPanel.h"
#include "ui/Prompter.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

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
      m_fileName(new QLineEdit(this)),
      m_run(new QPushButton(QStringLiteral("Выполнить"), this))
{
    setWindowTitle(QStringLiteral("Резервное копирование или восстановление базы данных"));
    auto* group = new QGroupBox(QStringLiteral("Действие с базой данных"), this);
    group->setObjectName(QStringLiteral("rgAction"));
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(m_backup);
    groupLayout->addWidget(m_restore);
    m_backup->setObjectName(QStringLiteral("rbBackup"));
    m_restore->setObjectName(QStringLiteral("rbRestore"));
    m_backup->setChecked(true);
    m_fileName->setObjectName(QStringLiteral("leFileName"));
    m_run->setObjectName(QStringLiteral("bbAction"));
    m_run->setEnabled(false);
    auto* choose = new QPushButton(QStringLiteral("Выбрать"), this);
    choose->setObjectName(QStringLiteral("bbSaveFile"));
    auto* exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("bbExit"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(choose);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Файл ZIP:"), fileRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_run);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ui::headerPanel(
        this, {QStringLiteral("Выберите необходимое действие (резервное копирование или восстановление), укажите "
                              "полное (включая путь) имя файла ZIP резервной копии базы данных."),
               QStringLiteral("Чтобы выполнить выбранное действие, нажмите кнопку \"Выполнить\".")}));
    layout->addWidget(group);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(560);

    connect(m_backup, &QRadioButton::clicked, this, &TfMain::rgActionClick);
    connect(m_restore, &QRadioButton::clicked, this, &TfMain::rgActionClick);
    connect(m_fileName, &QLineEdit::textChanged, this, &TfMain::leFileNameChange);
    connect(choose, &QPushButton::clicked, this, &TfMain::bbSaveFileClick);
    connect(m_run, &QPushButton::clicked, this, &TfMain::bbActionClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    rgActionClick();
}

Action TfMain::action() const
{
    return m_restore->isChecked() ? Action::Restore : Action::Backup;
}

void TfMain::rgActionClick()
{
    if (action() == Action::Backup) {
        m_fileName->setText(proposedBackupName(ui::documentsFolder(), QDateTime::currentDateTime()));
        // The date-and-time folder of the proposal does not exist yet.
        m_run->setEnabled(true);
    } else {
        m_fileName->clear();
        m_run->setEnabled(false);
    }
}

void TfMain::leFileNameChange()
{
    m_run->setEnabled(actionAcceptable(action(), m_fileName->text()));
}

void TfMain::bbSaveFileClick()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(action() == Action::Backup ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setNameFilter(QStringLiteral("Файл ZIP (*.zip)"));
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_fileName->setText(dialog.selectedFiles().first());
}

bool TfMain::perform(Action chosen, const QString& archive)
{
    WaitBox wait(this);
    try {
        if (chosen == Action::Backup) {
            wait.show(QStringLiteral("архивирование базы данных"));
            makeBackup(m_target, archive, wait);
            return true;
        }
        wait.show(QStringLiteral("разархивирование резервной копии"));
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
    const bool succeeded = perform(action(), m_fileName->text());
    // The probe looks at the database after every action, as after attaching it.
    if (!ui::runUpdateProbe(this, m_programDir, 0, ui::ProbeAbsence::Fail))
        return;
    if (succeeded)
        ui::prompter().inform(this, ui::Prompter::Icon::Information, QStringLiteral("Выполнение успешно завершено"));
}

} // namespace tolma::archivekeeper
