#include "ListGrid.h"

#include "ui/ListWindow.h"

#include <QHeaderView>

namespace tolma::entry::lists {

namespace {

/// What the style draws around a cell's text, left and right together.
constexpr int CellPadding = 8;

} // namespace

void ListGridModel::setTable(ListTable table)
{
    beginResetModel();
    const QStringList shown = columns();
    m_table = std::move(table);
    m_columns.clear();
    for (const QString& field : shown.isEmpty() ? m_table.fields : shown) {
        if (const int index = m_table.field(field); index >= 0)
            m_columns << index;
    }
    m_order = sortedRows(m_table, m_sort);
    endResetModel();
}

void ListGridModel::setColumns(const QStringList& fields)
{
    beginResetModel();
    m_columns.clear();
    for (const QString& field : fields) {
        if (const int index = m_table.field(field); index >= 0)
            m_columns << index;
    }
    endResetModel();
}

QStringList ListGridModel::columns() const
{
    QStringList names;
    for (const int column : m_columns)
        names << m_table.fields.at(column);
    return names;
}

void ListGridModel::setSort(const QString& expression)
{
    beginResetModel();
    m_sort = expression;
    m_order = sortedRows(m_table, m_sort);
    endResetModel();
}

QString ListGridModel::text(int row, const QString& field) const
{
    const int column = m_table.field(field);
    return column < 0 ? QString() : m_table.text(m_order.at(row), column);
}

int ListGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_order.size()); }
int ListGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant ListGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return m_table.text(m_order.at(index.row()), m_columns.at(index.column()));
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return m_table.fields.value(m_columns.value(section, -1));
}

ListGrid::ListGrid(QWidget* parent) : QTableView(parent)
{
    setModel(&m_model);
    ui::showRowsOnly(*this);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QString field = m_model.headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        sortBy(lists::sortByColumn(m_model.sort(), field));
    });
    connect(&m_model, &QAbstractItemModel::modelReset, this, &ListGrid::recNoChanged);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ListGrid::recNoChanged);
}

int ListGrid::recNo() const
{
    return m_model.rowCount() == 0 ? 0 : std::max(0, currentIndex().row()) + 1;
}

void ListGrid::moveTo(int recNo)
{
    if (m_model.rowCount() == 0 || m_model.columnCount() == 0)
        return;
    const int row = std::clamp(recNo, 1, m_model.rowCount()) - 1;
    setCurrentIndex(m_model.index(row, std::max(0, currentIndex().column())));
    scrollTo(currentIndex());
    Q_EMIT recNoChanged();
}

void ListGrid::sortBy(const QString& expression)
{
    const int current = recNo() > 0 ? m_model.tableRow(recNo() - 1) : -1;
    m_model.setSort(expression);
    if (current >= 0) {
        for (int row = 0; row < m_model.rowCount(); ++row) {
            if (m_model.tableRow(row) == current)
                return moveTo(row + 1);
        }
    }
    moveTo(1);
}

void ListGrid::sortByDefault() { sortBy(sortByFirst(m_model.columns(), defaultSortColumns(m_model.rowCount()))); }

void ListGrid::showFields(const QStringList& fields)
{
    m_model.setColumns(fields);
    const QFontMetrics titleMetrics(horizontalHeader()->font());
    const QFontMetrics cellMetrics(font());
    const int measured = std::min(m_model.rowCount(), 999);
    for (int column = 0; column < m_model.columnCount(); ++column) {
        int width = titleMetrics.horizontalAdvance(m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        for (int row = 0; row < measured; ++row)
            width = std::max(width, cellMetrics.horizontalAdvance(m_model.index(row, column).data().toString()));
        setColumnWidth(column, width + 5 + CellPadding);
    }
}

} // namespace tolma::entry::lists
