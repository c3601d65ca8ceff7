/*
 * Writes warnings by running each registry check as an INSERT into "Предупреждение". scanPersons
 * and scanAll open a transaction, fill checked_person, which every check joins against, delete the
 * warnings in that scope, run all checks, drop the table and commit. Both return the sum of the
 * counts the INSERTs return.
 */
#include "WarningScanner.h"

#include "Check.h"
#include "CheckedPersons.h"

#include "core/Error.h"
#include "db/Transaction.h"

namespace tolma::errorscan {

namespace {

QString insertWarnings(const Check& check)
{
    // Rows without an error number are dropped, and identical rows collapse into one with their
    // count in "Число ошибок".
    return QStringLiteral(
               "INSERT INTO \"Предупреждение\" (\"Идентификатор человека\", \"Дата обследования Год\", "
               "\"Дата обследования Месяц\", \"Дата обследования День\", \"Идентификатор типа обследования\", "
               "\"Идентификатор ошибки\", \"Число ошибок\") "
               "SELECT person, y, m, d, form, error, COUNT(*) FROM (")
        + check.select + QStringLiteral(") fired WHERE error IS NOT NULL GROUP BY person, y, m, d, form, error");
}

} // namespace

qint64 WarningScanner::scanPersons(const QList<qint64>& persons)
{
    db::Transaction transaction(m_db);
    CheckedPersons checked(m_db);
    checked.create();
    checked.add(persons);
    db::Statement forget =
        m_db.prepare(QStringLiteral("DELETE FROM \"Предупреждение\" WHERE \"Идентификатор человека\" = :person"));
    for (qint64 person : persons)
        forget.exec({{QStringLiteral("person"), person}});
    // NoProgress lets runChecks run without reporting for the per-person scan.
    NoProgress quiet;
    const qint64 written = runChecks(quiet);
    checked.drop();
    transaction.commit();
    return written;
}

qint64 WarningScanner::scanAll(Progress& progress)
{
    db::Transaction transaction(m_db);
    CheckedPersons checked(m_db);
    checked.create();
    checked.addAll();
    m_db.exec(QStringLiteral("DELETE FROM \"Предупреждение\""));
    const qint64 written = runChecks(progress);
    checked.drop();
    transaction.commit();
    return written;
}

qint64 WarningScanner::runCheck(const Check& check)
{
    try {
        return m_db.exec(insertWarnings(check));
    } catch (const db::DbError& error) {
        // Rethrown with the check's name so the failing check can be told apart.
        throw Error(QStringLiteral("Не удалась проверка «%1»: %2").arg(check.name, error.driverText()), error.details());
    }
}

qint64 WarningScanner::runChecks(Progress& progress)
{
    const QList<Check> checks = registryChecks();
    progress.begin(QStringLiteral("Проверка данных"), checks.size());
    qint64 written = 0;
    for (qsizetype done = 0; done < checks.size(); ++done) {
        // Progress is asked before each check and once after the last; a refusal throws Cancelled,
        // so commit is never reached.
        if (!progress.update(done))
            throw Cancelled();
        written += runCheck(checks.at(done));
    }
    if (!progress.update(checks.size()))
        throw Cancelled();
    return written;
}

} // namespace tolma::errorscan
