#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tolma {
class Progress;
}

namespace tolma::report {

struct Document;
struct PlacedCell;

/// The printout's body as records for a list export: each row of cells of a
/// header, data or footer band (cells sharing a top) is one record, its cells
/// from left to right. Page headers and footers are left out: they repeat.
QList<QList<const PlacedCell*>> listRecords(const Document& document);

/// Writes the records as CSV: ';' between fields, fields quoted where needed,
/// UTF-8 with a byte order mark and CRLF line ends, as spreadsheets read it.
/// Throws tolma::Error or tolma::Cancelled as writePdf() does.
void writeCsv(const Document& document, const QString& path, Progress& progress);

/// Writes the records as plain UTF-8 text, each cell at a column matching its
/// place on the paper (2 mm a character), cut to its cell's width.
void writePlainText(const Document& document, const QString& path, Progress& progress);

/// One field of a CSV record, quoted when it holds a separator, a quote, a
/// line break or edge blanks.
QString csvField(const QString& text);

} // namespace tolma::report
