/*
 * Builds the message of a database failure from the engine's text and an optional user sentence,
 * and picks which text of a Qt SQL error is shown.
 */
#include "db/DbError.h"

#include <QSqlError>

namespace tolma::db {

namespace {

// With no sentence the engine's text stands alone. With both, the sentence comes first and the
// engine's text follows on the next line, e.g. "Cannot write\npermission denied".
QString messageOf(const QString& driverText, const QString& sentence)
{
    if (sentence.isEmpty())
        return driverText;
    return driverText.isEmpty() ? sentence : sentence + QLatin1Char('\n') + driverText;
}

} // namespace

DbError::DbError(const QString& driverText, const QString& sql, const QString& constraintName, AccessFailure failure,
                 const QString& sentence)
    : Error(messageOf(driverText, sentence), sql),
      m_driverText(driverText),
      m_sql(sql),
      m_constraint(constraintName),
      m_failure(failure)
{
}

// The database's own text wins; the driver's text is used only when the database gave none or only
// spaces.
QString errorText(const QSqlError& error)
{
    const QString database = error.databaseText().trimmed();
    return database.isEmpty() ? error.driverText().trimmed() : database;
}

} // namespace tolma::db
