#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QDialog;
class QLineEdit;
class QPushButton;

namespace tolma::ui {

/// What "Выбрать" opens.
struct FileChoice {
    QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
    QString title;        ///< empty: the dialog's own
    QStringList filters;  ///< "Файл ZIP (*.zip)"
};

/// The body of the windows that write or read an archive: the white panel
/// with the instructions, an optional block under it, the file's name with
/// "Выбрать" (`leFileName`, `bbSaveFile`), an optional password
/// (`leArchivePassword`), the action button and "Выход" (`bbExit`), which
/// rejects the window.
class ArchiveFileForm {
public:
    struct Setup {
        QStringList instructions;
        QString fileLabel;
        bool withPassword = false;
        QString actionText;
        QString actionName;
        QWidget* above = nullptr;  ///< placed between the instructions and the file
        FileChoice choice;
    };

    ArchiveFileForm(QDialog* window, Setup setup);

    QLineEdit* fileName() const { return m_fileName; }
    /// Null without a password row.
    QLineEdit* password() const { return m_password; }
    QPushButton* action() const { return m_action; }

    /// What "Выбрать" opens from now on.
    void setChoice(FileChoice choice) { m_choice = std::move(choice); }

private:
    void chooseFile();

    QDialog* m_window;
    FileChoice m_choice;
    QLineEdit* m_fileName;
    QLineEdit* m_password = nullptr;
    QPushButton* m_action;
};

} // namespace tolma::ui
