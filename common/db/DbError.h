#pragma once

#include "core/Error.h"

class QSqlError;

namespace tolma::db {

/// A failed statement: the server's text, the SQL that failed and, when the
/// server named one, the violated constraint.
class DbError : public Error {
public:
    DbError(const QString& driverText, const QString& sql, const QString& constraintName);

    /// The database's own message, as the server or driver gave it.
    const QString& driverText() const noexcept { return m_driverText; }
    const QString& sql() const noexcept { return m_sql; }
    /// Empty when the failure is not a named constraint violation.
    const QString& constraintName() const noexcept { return m_constraint; }

private:
    QString m_driverText;
    QString m_sql;
    QString m_constraint;
};

/// The text of a Qt SQL error the way both drivers agree to show it.
QString errorText(const QSqlError& error);

} // namespace tolma::db
