#pragma once

#include "core/Progress.h"

#include <QString>

namespace tolma::db {
class Database;
}
namespace tolma::report {
class Report;
}

namespace tolma::statsheet {

class FormScripts;
struct FormHeader;

/// Makes the form's tables ready, running the preparatory scripts once when
/// they are not. False when they still are not: the caller reports it and
/// ends instead of trying again and again.
bool ensureFormTables(db::Database& db, const FormScripts& scripts, Progress& progress);

/// Computes the form from the parameters stored and fills @p report with the
/// header and the figures.
void prepareForm(db::Database& db, const FormScripts& scripts, report::Report& report, const FormHeader& header,
                 Progress& progress);

/// Computes the MEDSTAT rows of the prepared form and writes them to @p path.
void exportMedstat(db::Database& db, const FormScripts& scripts, const QString& reportYear, const QString& exportCode,
                   const QString& path, Progress& progress);

} // namespace tolma::statsheet
