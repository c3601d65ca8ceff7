#include "TfMain.h"

#include "CopyName.h"
#include "CopyRun.h"
#include "TfProgress.h"

#include "ui/HeaderPanel.h"
#include "ui/Prompter.h"

#include <QDate>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tolma::copymaker {

void revealInFileManager(const QString& archivePath)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(archivePath).absolutePath()));
}

TfMain::TfMain(db::ConnectionParams source, const QString& prefix, bool withPassword, QWidget* parent, Reveal reveal)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_source(std::move(source)),
      m_withPassword(withPassword),
      m_reveal(reveal ? std::move(reveal) : Reveal(revealInFileManager)),
      m_fileName(new QLineEdit(this)),
      m_password(new QLineEdit(this)),
      m_dump(new QPushButton(QStringLiteral("Копия"), this))
{
    setWindowTitle(QStringLiteral("Копия данных для вышестоящего уровня"));
    m_fileName->setObjectName(QStringLiteral("leFileName"));
    m_password->setObjectName(QStringLiteral("leArchivePassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_dump->setObjectName(QStringLiteral("bbDump"));
    m_dump->setEnabled(false);
    auto* choose = new QPushButton(QStringLiteral("Выбрать"), this);
    choose->setObjectName(QStringLiteral("bbSaveFile"));
    auto* exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("bbExit"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(choose);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Файл ZIP:"), fileRow);
    form->addRow(QStringLiteral("Пароль на архив:"), m_password);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_dump);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ui::headerPanel(
        this, {QStringLiteral("Укажите полное (включая путь) имя файла ZIP для сохранения копии данных для "
                              "вышестоящего уровня ведения регистра."),
               QStringLiteral("Чтобы сформировать копию данных, нажмите кнопку \"Копия\".")}));
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    connect(m_fileName, &QLineEdit::textChanged, this, &TfMain::leFileNameChange);
    connect(choose, &QPushButton::clicked, this, &TfMain::bbSaveFileClick);
    connect(m_dump, &QPushButton::clicked, this, &TfMain::bbDumpClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    m_fileName->setText(proposedCopyName(ui::documentsFolder(), prefix, QDate::currentDate()));
}

void TfMain::leFileNameChange()
{
    m_dump->setEnabled(copyNameAcceptable(m_fileName->text()));
}

void TfMain::bbSaveFileClick()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Файл ZIP (*.zip)"));
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    dialog.selectFile(m_fileName->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_fileName->setText(dialog.selectedFiles().first());
}

void TfMain::bbDumpClick()
{
    CopyRequest request{m_source, m_fileName->text(), m_withPassword ? m_password->text() : QString()};
    TfProgress progress(this);
    progress.show();
    const CopyOutcome outcome = makeCopy(request, progress);
    progress.hide();
    ui::prompter().inform(this, ui::Prompter::Icon::Information, outcomeText(outcome, request.archivePath));
    if (outcome == CopyOutcome::Succeeded)
        m_reveal(request.archivePath);
}

} // namespace tolma::copymaker
