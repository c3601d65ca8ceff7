#pragma once

#include "lists/core/ListRows.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <memory>

namespace tolma::entry::lists {

/// The rows of a list in the order of its sort, showing the chosen fields;
/// the rows are read from their source as they are shown.
class ListGridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ListGridModel(QObject* parent = nullptr);

    /// Reads from @p rows, sorted as before; the chosen fields stay.
    void setRows(std::unique_ptr<ListRows> rows);
    /// Every field of the list, in the statement's order.
    const QStringList& fields() const { return m_rows->fields(); }
    /// Shows @p fields in this order; names the list lacks are left out.
    void setColumns(const QStringList& fields);
    QStringList columns() const;
    /// Sorts; when the sort fails the rows stay in their first order and it is thrown.
    void setSort(const QString& expression);
    const QString& sort() const { return m_sort; }
    /// What tells the record at @p row from the others, and where a sort put it (-1: gone).
    QVariant identity(int row) const { return m_rows->identity(row); }
    int rowOf(const QVariant& identity) const { return m_rows->rowOf(identity); }
    QString text(int row, const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    /// The text of field @p field at @p row; empty when its page cannot be read.
    QString cell(int row, int field) const;

    std::unique_ptr<ListRows> m_rows;
    QList<int> m_columns;  // fields shown, in order
    QString m_sort;
};

/// The grid of a list window: a click on a column title sorts by it (again:
/// descending), the record number counts from 1.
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
    /// Sorts and stays on the same record; a sort that fails is reported.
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
