#include "db/DbError.h"

#include <QSqlError>

namespace tolma::db {

DbError::DbError(const QString& driverText, const QString& sql, const QString& constraintName)
    : Error(driverText, sql), m_driverText(driverText), m_sql(sql), m_constraint(constraintName)
{
}

QString errorText(const QSqlError& error)
{
    const QString database = error.databaseText().trimmed();
    return database.isEmpty() ? error.driverText().trimmed() : database;
}

} // namespace tolma::db
