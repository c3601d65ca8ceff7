/*
 * Builds the common body of an archive dialog into a given QDialog: an instruction panel, an
 * optional caller widget, a file row with a chooser, an optional password row and the action and
 * exit buttons. The form wires only "Выбрать" and "Выход"; the caller connects the action button
 * through action() and reads the fields. chooseFile opens a QFileDialog configured from the
 * current FileChoice and writes the accepted file into the name field.
 */
#include "ui/ArchiveFileForm.h"

#include "ui/HeaderPanel.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolma::ui {

ArchiveFileForm::ArchiveFileForm(QDialog* window, Setup setup)
    : m_window(window),
      m_choice(std::move(setup.choice)),
      m_fileName(new QLineEdit(window)),
      m_action(new QPushButton(setup.actionText, window))
{
    m_fileName->setObjectName(QStringLiteral("leFileName"));
    m_action->setObjectName(setup.actionName);
    auto* choose = new QPushButton(QStringLiteral("Выбрать"), window);
    choose->setObjectName(QStringLiteral("bbSaveFile"));
    auto* exit = new QPushButton(QStringLiteral("Выход"), window);
    exit->setObjectName(QStringLiteral("bbExit"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(choose);
    auto* form = new QFormLayout;
    form->addRow(setup.fileLabel, fileRow);
    if (setup.withPassword) {
        m_password = new QLineEdit(window);
        m_password->setObjectName(QStringLiteral("leArchivePassword"));
        m_password->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("Пароль на архив:"), m_password);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_action);
    buttons->addWidget(exit);
    // QVBoxLayout(window) becomes the window's layout, so the window must not have one yet. The
    // above widget is reparented into the window when it is added.
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(headerPanel(window, setup.instructions));
    if (setup.above)
        layout->addWidget(setup.above);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The lambda uses this, so the form object must outlive the window's buttons.
    QObject::connect(choose, &QPushButton::clicked, window, [this] { chooseFile(); });
    QObject::connect(exit, &QPushButton::clicked, window, &QDialog::reject);
}

void ArchiveFileForm::chooseFile()
{
    QFileDialog dialog(m_window);
    dialog.setObjectName(QStringLiteral("fileDialog"));
    dialog.setAcceptMode(m_choice.mode);
    if (m_choice.mode == QFileDialog::AcceptOpen)
        dialog.setFileMode(QFileDialog::ExistingFile);
    if (!m_choice.title.isEmpty())
        dialog.setWindowTitle(m_choice.title);
    dialog.setNameFilters(m_choice.filters);
    // A typed name without a suffix gets .zip.
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    if (!m_fileName->text().isEmpty())
        dialog.selectFile(m_fileName->text());
    // Cancelling leaves the field unchanged.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_fileName->setText(dialog.selectedFiles().first());
}

} // namespace tolma::ui
