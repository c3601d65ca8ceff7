#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace tolma {

/// A failure to report to the user: one plain sentence plus technical details.
class Error : public std::exception {
public:
    explicit Error(QString message, QString details = {})
        : m_message(std::move(message)), m_details(std::move(details)), m_what(m_message.toUtf8()) {}

    const QString& message() const noexcept { return m_message; }
    const QString& details() const noexcept { return m_details; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QString m_details;
    QByteArray m_what;
};

/// The user stopped a long run; not an error, nothing is shown.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

} // namespace tolma
