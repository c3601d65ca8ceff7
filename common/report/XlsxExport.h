#pragma once

#include <QString>

namespace tolma {
class Progress;
}

namespace tolma::report {

struct Document;

/// Writes the records of a list printout (listRecords()) as a spreadsheet:
/// one row per record, one spreadsheet cell per printed cell, all as text.
/// Throws tolma::Error or tolma::Cancelled as writePdf() does; the file
/// appears only when complete.
void writeXlsx(const Document& document, const QString& path, Progress& progress);

} // namespace tolma::report
