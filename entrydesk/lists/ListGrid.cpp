#include "ListGrid.h"

#include "WaitBox.h"

#include "core/Error.h"
#include "ui/ListWindow.h"
#include "ui/Prompter.h"

#include <QHeaderView>

namespace tolma::entry::lists {

namespace {

/// What the style draws around a cell's text, left and right together.
constexpr int CellPadding = 8;

/// A value as the list shows and prints it; a null is empty.
QString textOf(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

} // namespace

// The model starts on an empty TableRows, so fields() and rowCount() are valid before the first
// setRows.
ListGridModel::ListGridModel(QObject* parent) : QAbstractTableModel(parent), m_rows(std::make_unique<TableRows>()) {}

void ListGridModel::setRows(std::unique_ptr<ListRows> rows)
{
    beginResetModel();
    // The shown field names are taken from the old source before it is replaced, so the same
    // columns reappear by name; on the first call nothing is shown yet, and every field of the new
    // source is shown.
    const QStringList shown = columns();
    m_rows = std::move(rows);
    m_columns.clear();
    for (const QString& field : shown.isEmpty() ? m_rows->fields() : shown) {
        if (const int index = int(m_rows->fields().indexOf(field)); index >= 0)
            m_columns << index;
    }
    endResetModel();
    // The previous sort expression is re-applied to the new rows after the reset; it may throw, as
    // setSort does.
    setSort(m_sort);
}

void ListGridModel::setColumns(const QStringList& fields)
{
    beginResetModel();
    m_columns.clear();
    for (const QString& field : fields) {
        if (const int index = int(m_rows->fields().indexOf(field)); index >= 0)
            m_columns << index;
    }
    endResetModel();
}

QStringList ListGridModel::columns() const
{
    QStringList names;
    for (const int column : m_columns)
        names << m_rows->fields().at(column);
    return names;
}

void ListGridModel::setSort(const QString& expression)
{
    // The reset brackets the sort on both paths, so views never see a reset left open. After a
    // failed sort, m_sort is empty, so the next setRows re-applies no sort.
    beginResetModel();
    try {
        m_rows->setSort(expression);
        m_sort = expression;
    } catch (const Error&) {
        m_sort.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

QString ListGridModel::text(int row, const QString& field) const
{
    const int column = int(m_rows->fields().indexOf(field));
    return column < 0 ? QString() : cell(row, column);
}

QString ListGridModel::cell(int row, int field) const
{
    try {
        // Reading a row may throw Error when its page fails; the row is read only when the cell is
        // drawn or asked for.
        return textOf(m_rows->row(row).value(field));
    } catch (const Error&) {
        // A page that cannot be read shows empty; sorting or reopening the list reports why.
        return QString();
    }
}

int ListGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows->rowCount(); }
int ListGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant ListGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cell(index.row(), m_columns.at(index.column()));
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row titles count from 1, matching recNo.
    if (orientation == Qt::Vertical)
        return section + 1;
    // A section past the shown columns gives index -1, and value(-1) on the field list gives an
    // empty title.
    return m_rows->fields().value(m_columns.value(section, -1));
}

ListGrid::ListGrid(QWidget* parent) : QTableView(parent)
{
    setModel(&m_model);
    ui::showRowsOnly(*this);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // The clicked title is turned into a sort expression against the current one by
    // lists::sortByColumn, so a second click on the same title can change the direction.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QString field = m_model.headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        sortBy(lists::sortByColumn(m_model.sort(), field));
    });
    // Both a reset (new rows, new sort, new columns) and a cursor move change the record number,
    // so both signal it.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &ListGrid::recNoChanged);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ListGrid::recNoChanged);
}

int ListGrid::recNo() const
{
    // With rows but no current index, row() is -1 and the record number is still reported as 1.
    return m_model.rowCount() == 0 ? 0 : std::max(0, currentIndex().row()) + 1;
}

void ListGrid::moveTo(int recNo)
{
    if (m_model.rowCount() == 0 || m_model.columnCount() == 0)
        return;
    // The number is clamped into the rows, e.g. 0 gives the first row and 50 with 20 rows gives
    // row 20; the current column is kept.
    const int row = std::clamp(recNo, 1, m_model.rowCount()) - 1;
    setCurrentIndex(m_model.index(row, std::max(0, currentIndex().column())));
    scrollTo(currentIndex());
    Q_EMIT recNoChanged();
}

void ListGrid::sortBy(const QString& expression)
{
    try {
        // The record is remembered by identity, because its row number is meaningless once the
        // order changes.
        const QVariant current = recNo() > 0 ? m_model.identity(recNo() - 1) : QVariant();
        // The wait box stays up only while the sort runs, as it ends with this block.
        WaitBox wait(this, QStringLiteral("Идёт сортировка списка..."));
        m_model.setSort(expression);
        // Both the found record and the fallback below emit recNoChanged through moveTo.
        if (const int row = current.isValid() ? m_model.rowOf(current) : -1; row >= 0)
            return moveTo(row + 1);
    } catch (const Error& error) {
        ui::prompter().inform(this, ui::Prompter::Icon::Error,
                              QStringLiteral("Список не отсортирован.\n") + error.message());
    }
    // Reached when the record was not found again or the sort failed; either way the cursor goes
    // to the first row.
    moveTo(1);
}

void ListGrid::sortByDefault() { sortBy(sortByFirst(m_model.columns(), defaultSortColumns(m_model.rowCount()))); }

void ListGrid::showFields(const QStringList& fields)
{
    m_model.setColumns(fields);
    const QFontMetrics titleMetrics(horizontalHeader()->font());
    const QFontMetrics cellMetrics(font());
    // Only the first 999 rows are measured, so a large list is not read in full just to size its
    // columns.
    const int measured = std::min(m_model.rowCount(), 999);
    for (int column = 0; column < m_model.columnCount(); ++column) {
        int width = titleMetrics.horizontalAdvance(m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        for (int row = 0; row < measured; ++row)
            width = std::max(width, cellMetrics.horizontalAdvance(m_model.index(row, column).data().toString()));
        // For example, a title 60 px wide and a widest value of 100 px give a column of 100 + 5 +
        // 8 = 113 px.
        setColumnWidth(column, width + 5 + CellPadding);
    }
}

} // namespace tolma::entry::lists
