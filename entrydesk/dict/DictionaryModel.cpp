/*
 * A read-only table model over dictionary entries, with a code column and a name column, that
 * answers only the display role. setEntries swaps the whole list inside a model reset, so attached
 * views rebuild.
 */
#include "dict/DictionaryModel.h"

namespace tolma::entry {

void DictionaryModel::setEntries(QList<DictionaryEntry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int DictionaryModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int DictionaryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DictionaryModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const DictionaryEntry& row = m_entries.at(index.row());
    // Any column other than Code shows the name.
    return index.column() == Code ? row.code : row.name;
}

QVariant DictionaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // Horizontal headers are centred for every section; vertical headers return nothing.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    return section == Code ? QStringLiteral("Код") : QStringLiteral("Наименование");
}

} // namespace tolma::entry
