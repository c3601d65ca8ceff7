/*
 * Drives the dialog for loading a copy, built on an ArchiveFileForm. Each change to the file name
 * decides whether the load button and the password field can be used. A click runs loadCopy with a
 * TfProgress window as its observer, hides the window and reports the result's text over the
 * dialog. Nothing closes the dialog after a load, so the next file can be chosen straight away.
 */
#include "TfMain.h"

#include "CopySource.h"
#include "IntakeRun.h"
#include "TfProgress.h"

#include "ui/Prompter.h"

#include <QLineEdit>
#include <QPushButton>

namespace tolma::copyintake {

TfMain::TfMain(db::ConnectionParams target, QString scriptFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_target(std::move(target)),
      m_scriptFile(std::move(scriptFile)),
      m_form(this, {.instructions = {QStringLiteral("Укажите полное (включая путь) имя файла копии для загрузки копии "
                                                    "данных с нижестоящего уровня ведения регистра."),
                                     QStringLiteral("Чтобы загрузить копию данных, нажмите кнопку \"Загрузка\".")},
                    .fileLabel = QStringLiteral("Файл копии данных:"),
                    .withPassword = true,
                    .actionText = QStringLiteral("Загрузка"),
                    .actionName = QStringLiteral("bbLoad"),
                    .choice = {QFileDialog::AcceptOpen, QStringLiteral("Выбрать файл копии"),
                               {QStringLiteral("Архив ZIP (*.zip)"),
                                QStringLiteral("Файл копии базы данных (TOLMA_Copy.mdf)")}}})
{
    setWindowTitle(QStringLiteral("Загрузка копии данных с нижестоящего уровня"));
    setMinimumWidth(560);
    connect(m_form.fileName(), &QLineEdit::textChanged, this, &TfMain::leFileNameChange);
    connect(m_form.action(), &QPushButton::clicked, this, &TfMain::bbLoadClick);
    // Called once here so that the button and the password field start in the state that the
    // form's initial text calls for. The textChanged connection only reacts to later edits.
    leFileNameChange();
}

void TfMain::leFileNameChange()
{
    const QString name = m_form.fileName()->text();
    const bool acceptable = CopySource::acceptable(name);
    m_form.action()->setEnabled(acceptable);
    // The password field is only enabled for an archive, since a plain database file has no
    // password.
    m_form.password()->setEnabled(acceptable && CopySource::isArchive(name));
}

void TfMain::bbLoadClick()
{
    const QString source = m_form.fileName()->text();
    // For a database file, whatever was left in the disabled password field is not passed on; the
    // run gets an empty password.
    const QString password = CopySource::isArchive(source) ? m_form.password()->text() : QString();
    TfProgress progress(this);
    // open() shows the progress window without blocking, so loadCopy runs inside this handler
    // while the window shows its stages. The window is hidden before the result message appears.
    progress.open();
    const IntakeResult result = loadCopy({m_target, source, password, m_scriptFile}, progress);
    progress.hide();
    ui::prompter().inform(this, ui::Prompter::Icon::Information, outcomeText(result));
}

} // namespace tolma::copyintake
