#pragma once

#include "core/Error.h"
#include "db/AccessFailure.h"

class QSqlError;

namespace tolma::db {

/// A failed statement or connection: the engine's text, the SQL that failed,
/// the violated constraint when the engine named one, and the class of the
/// failure when the database itself cannot be used. For such a failure the
/// message is the user's sentence followed by the engine's text; otherwise
/// it is the engine's text alone.
class DbError : public Error {
public:
    DbError(const QString& driverText, const QString& sql, const QString& constraintName,
            AccessFailure failure = AccessFailure::None, const QString& sentence = {});

    /// The database's own message, as the server or driver gave it.
    const QString& driverText() const noexcept { return m_driverText; }
    const QString& sql() const noexcept { return m_sql; }
    /// Empty when the failure is not a named constraint violation.
    const QString& constraintName() const noexcept { return m_constraint; }
    AccessFailure failure() const noexcept { return m_failure; }

private:
    QString m_driverText;
    QString m_sql;
    QString m_constraint;
    AccessFailure m_failure;
};

/// The text of a Qt SQL error the way both drivers agree to show it.
QString errorText(const QSqlError& error);

} // namespace tolma::db
