#pragma once

#include <QString>

namespace tolma {
class Progress;
}

namespace tolma::report {

struct Document;

/// Writes @p document as one HTML file of fixed width: each sheet a box of
/// its paper size, every line of text, frame and underline at its place in
/// millimetres, so a browser shows and prints the sheets as laid out.
/// Throws tolma::Error or tolma::Cancelled as writePdf() does.
void writeHtml(const Document& document, const QString& path, Progress& progress);

} // namespace tolma::report
