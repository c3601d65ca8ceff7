#pragma once

#include <QString>

namespace tolma {
class Progress;
}

namespace tolma::report {

struct Document;

/// Writes @p document to a PDF file: one PDF page per sheet at the sheet's
/// paper size, text as text (selectable, searchable) in embedded subsets of
/// its fonts. The file appears only when complete. Throws tolma::Error when
/// it cannot be written and tolma::Cancelled when @p progress says stop.
void writePdf(const Document& document, const QString& path, Progress& progress);

} // namespace tolma::report
