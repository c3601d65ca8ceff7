#include "cards/WorkTableModel.h"

#include "data/TdmData.h"

#include <QColor>

namespace tolma::entry {

namespace {

bool isWholeNumber(db::ColumnKind kind)
{
    using K = db::ColumnKind;
    return kind == K::Id64 || kind == K::Int || kind == K::SmallInt || kind == K::TinyInt || kind == K::Digit;
}

} // namespace

WorkTableModel::WorkTableModel(TdmData& data, const QString& workTableName, QObject* parent)
    : QAbstractTableModel(parent), m_data(data), m_table(entry::workTable(workTableName))
{
    reload();
}

int WorkTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int WorkTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_table.columns.size());
}

QVariant WorkTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::BackgroundRole)
        return hasRowNumberColumn() && index.column() == 0 ? QVariant(QColor(Qt::lightGray)) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_alignments.value(index.column(), Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_rows[index.row()][index.column()];
}

bool WorkTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QVariant typed = stored(index.column(), value);
    QVariant& cell = m_rows[index.row()][index.column()];
    if (cell.toString() == typed.toString() && cell.isNull() == typed.isNull())
        return true;
    cell = typed;
    m_changed = true;
    if (m_untouchedAppend == index.row())
        m_untouchedAppend.reset();
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags WorkTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    return hasRowNumberColumn() && index.column() == 0 ? result & ~Qt::ItemIsEditable : result | Qt::ItemIsEditable;
}

QVariant WorkTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section < m_table.columns.size()) {
        if (role == Qt::DisplayRole)
            return m_titles.value(section, m_table.columns[section].name);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void WorkTableModel::setColumnTitle(int column, const QString& title)
{
    m_titles.insert(column, title);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void WorkTableModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_alignments.insert(column, alignment);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::TextAlignmentRole});
}

QVariant WorkTableModel::stored(int column, const QVariant& typed) const
{
    const QString text = typed.toString().trimmed();
    if (text.isEmpty())
        return {};
    if (!isWholeNumber(m_table.columns[column].kind))
        return typed.toString();
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // A malformed number reaches the table as typed; the table refuses it at post.
    return ok ? QVariant(number) : QVariant(text);
}

void WorkTableModel::reload()
{
    beginResetModel();
    m_rows.clear();
    m_changed = false;
    m_untouchedAppend.reset();
    m_rows = m_data.workRows(m_table);
    endResetModel();
}

void WorkTableModel::resolveDictionaryNames()
{
    for (QVariantList& row : m_rows) {
        const std::optional<qint64> id = m_data.ResolveDictionaryName(m_table.dictionary, row[1].toString());
        row[0] = id ? QVariant(*id) : QVariant();
        if (!id)
            row[1] = QVariant();
    }
}

void WorkTableModel::post()
{
    discardUntouchedAppend();
    if (!m_changed)
        return;
    if (!m_table.dictionary.isEmpty())
        resolveDictionaryNames();
    // The table is written anew so that it holds exactly the grid's rows in the grid's order.
    m_data.replaceWorkRows(m_table, m_rows);
    reload();
}

void WorkTableModel::appendRow()
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_rows << QVariantList(m_table.columns.size());
    m_untouchedAppend = row;
    endInsertRows();
}

void WorkTableModel::discardUntouchedAppend()
{
    if (!m_untouchedAppend)
        return;
    const int row = *m_untouchedAppend;
    m_untouchedAppend.reset();
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void WorkTableModel::deleteRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (m_untouchedAppend == row) {
        discardUntouchedAppend();
        return;
    }
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    if (m_untouchedAppend > row)
        m_untouchedAppend = *m_untouchedAppend - 1;
    endRemoveRows();
    m_changed = true;
    post();
}

QStringList WorkTableModel::pickList(int row) const
{
    return m_data.FillPickList(m_table.dictionary, m_table.name, m_rows[row][1].toString());
}

QList<QStringList> WorkTableModel::postedRowsAsText() const
{
    const int first = int(m_table.columns.size() - m_table.snapshotColumns().size());
    QList<QStringList> rows;
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_untouchedAppend == r)
            continue;
        QStringList row;
        for (int c = first; c < m_table.columns.size(); ++c)
            row << m_rows[r][c].toString();
        rows << row;
    }
    return rows;
}

bool WorkTableModel::differsFromBackup() const
{
    QList<QStringList> backup;
    for (const QVariantList& stored : m_data.workSnapshotRows(m_table)) {
        QStringList row;
        for (const QVariant& value : stored)
            row << value.toString();
        backup << row;
    }
    return backup != postedRowsAsText();
}

} // namespace tolma::entry
