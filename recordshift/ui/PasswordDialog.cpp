/*
 * Asks for the archive's password twice in a modal dialog. check reruns on every keystroke in
 * either field and enables OK only while the first field is non-empty and equals the second. After
 * the dialog is accepted, password() returns the first field's text.
 */
#include "PasswordDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tolma::recordshift {

PasswordDialog::PasswordDialog(QWidget* parent)
    : QDialog(parent), m_password(new QLineEdit(this)), m_again(new QLineEdit(this)), m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("fPassword"));
    setWindowTitle(QStringLiteral("Пароль на архив"));
    m_password->setObjectName(QStringLiteral("lePassword"));
    m_again->setObjectName(QStringLiteral("lePasswordAgain"));
    m_ok->setObjectName(QStringLiteral("bbOk"));
    // Both fields are masked, and a change in either can switch OK off again.
    for (QLineEdit* edit : {m_password, m_again}) {
        edit->setEchoMode(QLineEdit::Password);
        connect(edit, &QLineEdit::textChanged, this, &PasswordDialog::check);
    }
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("bbCancel"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Пароль:"), m_password);
    form->addRow(QStringLiteral("Ещё раз:"), m_again);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Архив с базой данных организации защищается паролем. "
                                                "Сообщите его организации отдельно от дистрибутива."),
                                 this));
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Enter presses the default button, but only while check has left it enabled.
    m_ok->setDefault(true);
    // Both fields start empty, so this first call leaves OK disabled.
    check();
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString PasswordDialog::password() const
{
    return m_password->text();
}

void PasswordDialog::check()
{
    // The comparison is exact, so case and spaces count. Two empty fields are equal but still keep
    // OK off.
    m_ok->setEnabled(!m_password->text().isEmpty() && m_password->text() == m_again->text());
}

} // namespace tolma::recordshift
