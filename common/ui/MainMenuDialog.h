#pragma once

#include <QDialog>

namespace tolma::ui {

/// A program's main menu: it ends the program when it closes, so only its
/// "Выход" button and the close box close it, never a stray Escape.
class MainMenuDialog : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tolma::ui
