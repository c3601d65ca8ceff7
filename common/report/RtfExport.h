#pragma once

#include <QString>

namespace tolma {
class Progress;
}

namespace tolma::report {

struct Document;

/// Writes @p document as RTF for a word processor: each sheet a section of
/// its paper size, each printed line a paragraph framed at its place on the
/// page, frames and underlines as line shapes, so the form keeps its layout
/// when opened for editing. Throws tolma::Error or tolma::Cancelled as
/// writePdf() does.
void writeRtf(const Document& document, const QString& path, Progress& progress);

} // namespace tolma::report
