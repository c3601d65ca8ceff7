/*
 * Keeps a printed table in memory as rows of strings and reaches each value by column name,
 * through a name-to-index map built once from the header.
 */
#include "report/RowSource.h"

#include "core/Error.h"

using namespace Qt::StringLiterals;

namespace tolma::report {

TableRows::TableRows(const QStringList& columns)
{
    // If a column name repeats, the later index wins, because insert replaces the earlier entry.
    for (int i = 0; i < columns.size(); ++i)
        m_columns.insert(columns.at(i), i);
}

void TableRows::append(const QStringList& values)
{
    if (values.size() > m_columns.size())
        throw Error(u"Строка списка длиннее его заголовка."_s,
                    u"%1 values for %2 columns"_s.arg(values.size()).arg(m_columns.size()));
    m_rows.append(values);
}

QString TableRows::text(int row, const QString& column) const
{
    const QStringList& values = m_rows.at(row);
    const int index = m_columns.value(column, -1);
    // An unknown column, or a row shorter than the header, gives an empty string. The row itself
    // must lie in 0..rowCount()-1.
    return index >= 0 && index < values.size() ? values.at(index) : QString();
}

} // namespace tolma::report
