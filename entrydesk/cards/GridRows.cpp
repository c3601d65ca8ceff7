/*
 * Checks work-table rows before they are written: whether anything beyond the first cell was
 * typed, and whether a pick-list row is written, skipped or stops the save with an error.
 */
#include "cards/GridRows.h"

#include "core/Error.h"

#include <algorithm>

namespace tolma::entry {

bool holdsValues(const QVariantList& row)
{
    // The first cell is skipped, with min guarding an empty row, and a cell of blanks counts as
    // empty.
    return std::any_of(row.cbegin() + std::min<qsizetype>(1, row.size()), row.cend(),
                       [](const QVariant& cell) { return !cell.isNull() && !cell.toString().trimmed().isEmpty(); });
}

bool writesDictionaryRow(const QVariantList& row, int number, const QString& column, const QString& dictionary)
{
    if (!row.value(0).isNull())
        return true;
    if (!holdsValues(row))
        return false;
    const QString name = row.value(1).toString().trimmed();
    if (name.isEmpty())
        throw Error(QStringLiteral("Строка %1: не заполнен столбец «%2».").arg(number).arg(column));
    throw Error(QStringLiteral("Строка %1: значения «%2» столбца «%3» нет в справочнике «%4».")
                    .arg(number)
                    .arg(name, column, dictionary));
}

} // namespace tolma::entry
