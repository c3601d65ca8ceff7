#pragma once

#include <QString>
#include <QVariantList>

namespace tolma::entry {

/// Whether a work-table row holds anything typed after its first column
/// (the row number or the identifier).
bool holdsValues(const QVariantList& row);

/// Whether a pick-list row (identifier, name, …) is written: yes with its
/// identifier, no when nothing was typed into it. Throws tolma::Error for a
/// row without the identifier that holds typed values, since leaving it out
/// would lose them while the card reports a save. @p number counts from 1;
/// @p column is the name column's title, @p dictionary the dictionary's.
bool writesDictionaryRow(const QVariantList& row, int number, const QString& column, const QString& dictionary);

} // namespace tolma::entry
