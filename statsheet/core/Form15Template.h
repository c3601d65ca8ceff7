#pragma once

#include "report/ReportTemplate.h"

#include <QString>

namespace tolma::statsheet {

/// The registry's full name as the titles print it (prepositional case).
extern const QString RegistryNameIn;

/// The five A4-landscape sheets of form No. 15: the title page and tables
/// 1000 to 4000, every cell named as the fill expects ("Memo…").
report::ReportTemplate form15Template();

/// The fixed text of the title cell "Memo5"; the fill appends the year.
QString form15Title();

} // namespace tolma::statsheet
