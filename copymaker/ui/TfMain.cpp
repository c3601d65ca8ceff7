/*
 * Drives the dialog for making a copy. It proposes an archive name in the documents folder and
 * enables the copy button only for a name copyNameAcceptable accepts. A click runs makeCopy with a
 * TfProgress window as its observer and reports the outcome. After a success, the archive's folder
 * is shown through the Reveal callback, which a caller can replace.
 */
#include "TfMain.h"

#include "CopyName.h"
#include "CopyRun.h"
#include "TfProgress.h"

#include "ui/HeaderPanel.h"
#include "ui/Prompter.h"

#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace tolma::copymaker {

void revealInFileManager(const QString& archivePath)
{
    // This opens the archive's folder, not the file itself; the result of openUrl is not checked.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(archivePath).absolutePath()));
}

TfMain::TfMain(db::ConnectionParams source, const QString& prefix, bool withPassword, QWidget* parent, Reveal reveal)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_source(std::move(source)),
      m_withPassword(withPassword),
      m_reveal(reveal ? std::move(reveal) : Reveal(revealInFileManager)),
      m_form(this, {.instructions = {QStringLiteral("Укажите полное (включая путь) имя файла ZIP для сохранения копии "
                                                    "данных для вышестоящего уровня ведения регистра."),
                                     QStringLiteral("Чтобы сформировать копию данных, нажмите кнопку \"Копия\".")},
                    .fileLabel = QStringLiteral("Файл ZIP:"),
                    .withPassword = true,
                    .actionText = QStringLiteral("Копия"),
                    .actionName = QStringLiteral("bbDump"),
                    .choice = {QFileDialog::AcceptSave, QString(), {QStringLiteral("Файл ZIP (*.zip)")}}})
{
    setWindowTitle(QStringLiteral("Копия данных для вышестоящего уровня"));
    // The button starts disabled. Because the textChanged connection is made before the proposed
    // name is set, that name's own check decides whether the button is enabled.
    m_form.action()->setEnabled(false);
    setMinimumWidth(520);
    connect(m_form.fileName(), &QLineEdit::textChanged, this, &TfMain::leFileNameChange);
    connect(m_form.action(), &QPushButton::clicked, this, &TfMain::bbDumpClick);
    // For example, prefix X on 7 March 2009 gives X090307.ZIP in the documents folder. The name is
    // accepted because it is a full name, its folder exists and .ZIP matches in any letter case.
    m_form.fileName()->setText(proposedCopyName(ui::documentsFolder(), prefix, QDate::currentDate()));
}

void TfMain::leFileNameChange()
{
    m_form.action()->setEnabled(copyNameAcceptable(m_form.fileName()->text()));
}

void TfMain::bbDumpClick()
{
    // When the host did not ask for a password, the field's text is ignored and the archive entry
    // is not encrypted.
    CopyRequest request{m_source, m_form.fileName()->text(), m_withPassword ? m_form.password()->text() : QString()};
    TfProgress progress(this);
    progress.open();
    const CopyOutcome outcome = makeCopy(request, progress);
    progress.hide();
    ui::prompter().inform(this, ui::Prompter::Icon::Information, outcomeText(outcome, request.archivePath));
    // The folder is shown only after a success; after a failure or cancel the run has removed the
    // archive.
    if (outcome == CopyOutcome::Succeeded)
        m_reveal(request.archivePath);
}

} // namespace tolma::copymaker
