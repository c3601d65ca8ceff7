#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tolma::recordshift {

/// The archive's password, typed twice; "OK" only when both agree.
class PasswordDialog final : public QDialog {
    Q_OBJECT

public:
    explicit PasswordDialog(QWidget* parent);
    QString password() const;

private:
    void check();

    QLineEdit* m_password;
    QLineEdit* m_again;
    QPushButton* m_ok;
};

} // namespace tolma::recordshift
