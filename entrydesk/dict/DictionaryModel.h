/*
 * Declares the lookup grid's model, which holds its entries by value and exposes them row by row.
 */
#pragma once

#include "data/DictionaryLookup.h"

#include <QAbstractTableModel>

namespace tolma::entry {

/// The rows a dictionary search found, as the lookup grid shows them.
class DictionaryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // ColumnCount follows the last column, so it equals the number of columns, 2.
    enum Column { Code, Name, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(QList<DictionaryEntry> entries);
    // Uses at(), so row must be in range.
    const DictionaryEntry& entry(int row) const { return m_entries.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<DictionaryEntry> m_entries;
};

} // namespace tolma::entry
