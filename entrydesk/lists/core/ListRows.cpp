/*
 * Holds a ListTable and the row order that sortedRows recomputes on each setSort.
 */
#include "ListRows.h"

namespace tolma::entry::lists {

TableRows::TableRows(ListTable table) : m_table(std::move(table)), m_order(sortedRows(m_table, {})) {}

void TableRows::setSort(const QString& expression) { m_order = sortedRows(m_table, expression); }

} // namespace tolma::entry::lists
