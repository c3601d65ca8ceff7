/*
 * Runs the form's SQL script files from one folder against a database and checks whether the
 * form's tables are ready. prepareTables, computeForm and computeMedstatRows each run fixed files
 * in a fixed order through run, which reads a file and hands it to the script runner.
 */
#include "FormScripts.h"

#include "FormParameters.h"
#include "RegistrySchema.h"
#include "core/Error.h"
#include "db/Database.h"
#include "db/ScriptRunner.h"

#include <QDir>

namespace tolma::statsheet {

namespace {

// The 31 form rows, the same count as FormRowCount in FormFigures.h.
constexpr int FormRows = 31;

bool formTablesExist(db::Database& db)
{
    // A single missing table makes the whole set count as missing.
    for (const QString& table : schema::statFormTables())
        if (!db.tableExists(table))
            return false;
    return true;
}

} // namespace

FormScripts FormScripts::besideProgram(const QString& programDir)
{
    return FormScripts(QDir(programDir).filePath(QStringLiteral("script")));
}

void FormScripts::run(db::Database& db, const QString& fileName, Progress& progress) const
{
    const QString script = db::readScriptFile(QDir(m_folder).filePath(fileName));
    db::runScript(db, script, progress);
}

void FormScripts::prepareTables(db::Database& db, Progress& progress) const
{
    // Creating tables needs rights the data-entry login has not on the
    // server: only a database that lacks them runs the creating script.
    if (!formTablesExist(db))
        run(db, QStringLiteral("s01_store.sql"), progress);
    // s02 runs every time, whether or not s01 ran.
    run(db, QStringLiteral("s02_insert.sql"), progress);
}

void FormScripts::computeForm(db::Database& db, Progress& progress) const
{
    run(db, QStringLiteral("s03_mainlink.sql"), progress);
    run(db, QStringLiteral("s04_main.sql"), progress);
}

void FormScripts::computeMedstatRows(db::Database& db, Progress& progress) const
{
    run(db, QStringLiteral("s05_resms.sql"), progress);
}

bool formTablesReady(db::Database& db)
{
    if (!formTablesExist(db))
        return false;
    // Only distinct ids from 1 to 32 are counted, so duplicate or out-of-range rows cannot stand
    // in for a missing one. For example, 31 ids present gives false.
    const qint64 parameters = db.scalar(QStringLiteral("SELECT COUNT(DISTINCT \"Идентификатор\") FROM \"ФС Отчёт\" "
                                                       "WHERE \"Идентификатор\" BETWEEN 1 AND :last"),
                                        {{QStringLiteral("last"), ParameterCount}})
                                  .toLongLong();
    const qint64 rows = db.scalar(QStringLiteral("SELECT COUNT(DISTINCT \"Строка\") FROM \"ФС Строка\" "
                                                 "WHERE \"Строка\" BETWEEN 1 AND :last"),
                                  {{QStringLiteral("last"), FormRows}})
                            .toLongLong();
    // Both counts must be exact: 32 parameters and 31 rows.
    return parameters == ParameterCount && rows == FormRows;
}

} // namespace tolma::statsheet
