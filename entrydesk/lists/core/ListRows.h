#pragma once

#include "ListTable.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace tolma::entry::lists {

/// Where a list grid reads its rows: the fields, the number of rows, the
/// rows in the order of a sort, and a way to find a record again after the
/// order changed.
class ListRows {
public:
    virtual ~ListRows() = default;

    virtual const QStringList& fields() const = 0;
    virtual int rowCount() const = 0;
    /// Orders the rows by a sort as the lists keep it ("[Фамилия] DESC,[Имя]");
    /// fields the list lacks are skipped.
    virtual void setSort(const QString& expression) = 0;
    /// The values of row @p row (from 0) in the order of fields().
    virtual QVariantList row(int row) = 0;
    /// What tells the record at @p row from the others, whatever the sort.
    virtual QVariant identity(int row) = 0;
    /// The row of the record @p identity stands for; -1 when there is none.
    virtual int rowOf(const QVariant& identity) = 0;
};

/// Rows read whole and sorted on the client.
class TableRows final : public ListRows {
public:
    explicit TableRows(ListTable table = {});

    const QStringList& fields() const override { return m_table.fields; }
    int rowCount() const override { return m_table.rowCount(); }
    void setSort(const QString& expression) override;
    QVariantList row(int row) override { return m_table.rows.at(m_order.at(row)); }
    QVariant identity(int row) override { return m_order.at(row); }
    int rowOf(const QVariant& identity) override { return int(m_order.indexOf(identity.toInt())); }

private:
    ListTable m_table;
    QList<int> m_order;  // table rows in sort order
};

} // namespace tolma::entry::lists
