#pragma once

#include "lists/core/ListTable.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace tolma::entry::lists {

/// The rows of a list in the order of its sort, showing the chosen fields.
class ListGridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(ListTable table);
    const ListTable& table() const { return m_table; }
    /// Shows @p fields in this order; names the table lacks are left out.
    void setColumns(const QStringList& fields);
    QStringList columns() const;
    void setSort(const QString& expression);
    const QString& sort() const { return m_sort; }
    /// The table row shown at @p row.
    int tableRow(int row) const { return m_order.at(row); }
    QString text(int row, const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ListTable m_table;
    QList<int> m_columns;  // table fields shown, in order
    QList<int> m_order;    // table rows, in sort order
    QString m_sort;
};

/// The grid of a list window: whole rows, a click on a column title sorts by
/// it (again: descending), the record number counts from 1.
class ListGrid final : public QTableView {
    Q_OBJECT

public:
    explicit ListGrid(QWidget* parent = nullptr);

    ListGridModel& rows() { return m_model; }
    const ListGridModel& rows() const { return m_model; }
    int rowCount() const { return m_model.rowCount(); }
    /// The current row counted from 1; 0 when the list is empty.
    int recNo() const;
    /// Moves to row @p recNo, lowered to the row count.
    void moveTo(int recNo);
    /// Sorts and stays on the same record.
    void sortBy(const QString& expression);
    /// The default sort: the first five shown fields, one for a large list.
    void sortByDefault();
    /// Shows @p fields, each column as wide as its title and its values in the first 999 rows.
    void showFields(const QStringList& fields);

Q_SIGNALS:
    void recNoChanged();

private:
    ListGridModel m_model;
};

} // namespace tolma::entry::lists
