#pragma once

#include "report/PageModel.h"

namespace tolma::report {

class Report;

/// Lays out a filled report into sheets, in two passes. The first pass
/// places the bands of every template page: each template page starts a new
/// sheet; a band that does not fit below the bands already on a sheet starts
/// the next (continuation) sheet, so a data row is never split. The second
/// pass, once the number of sheets is known, puts the page header and footer
/// on every sheet; their texts may use "{page}" and "{pages}".
///
/// Throws tolma::Error when a data band's rows were not given, or a text
/// names an unknown field.
Document layoutReport(const Report& report);

} // namespace tolma::report
