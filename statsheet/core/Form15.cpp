/*
 * Ties the script runner to the steps of the form. Each step runs its scripts against the database
 * first and only then reads the results, filling the report or writing the MEDSTAT table.
 */
#include "Form15.h"

#include "FormFigures.h"
#include "FormFill.h"
#include "FormScripts.h"
#include "MedstatExport.h"

namespace tolma::statsheet {

bool ensureFormTables(db::Database& db, const FormScripts& scripts, Progress& progress)
{
    if (formTablesReady(db))
        return true;
    // Runs the preparatory scripts once and rechecks, so a failed preparation returns false
    // instead of looping.
    scripts.prepareTables(db, progress);
    return formTablesReady(db);
}

void prepareForm(db::Database& db, const FormScripts& scripts, report::Report& report, const FormHeader& header,
                 Progress& progress)
{
    scripts.computeForm(db, progress);
    fillForm(report, header, FormFigures::read(db));
}

void exportMedstat(db::Database& db, const FormScripts& scripts, const QString& reportYear, const QString& exportCode,
                   const QString& path, Progress& progress)
{
    scripts.computeMedstatRows(db, progress);
    writeMedstatTable(readMedstatRecords(db, reportYear, exportCode), path);
}

} // namespace tolma::statsheet
