#pragma once

#include <QByteArray>
#include <QVariantList>

namespace tolma::db {

/// Appends one row in the server engine's text copy format: fields split by
/// tabs, the row ended by a newline, NULL as \N (also a null text, binary
/// value or date, as Qt's drivers bind them; an empty text stays empty),
/// backslash, tab, newline and carriage return escaped. Integers are written
/// whole (never through a double), doubles in the shortest form that reads
/// back to the same value, binary data as escaped hex, dates and times in
/// ISO form without a zone, truth values as 1 and 0.
void appendCopyRow(QByteArray& out, const QVariantList& row);

} // namespace tolma::db
