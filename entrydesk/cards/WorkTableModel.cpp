/*
 * Presents a work table as an editable Qt table model. Rows are read whole from TdmData into
 * m_rows, and m_shown maps view columns to non-internal table columns. Edits arrive as text and
 * are stored typed. post() writes every row back in grid order and then reloads. An appended row
 * stays "untouched" until edited, and post, deletion and the backup comparison ignore it.
 * m_changed marks edits since the last reload.
 */
#include "cards/WorkTableModel.h"

#include "data/TdmData.h"

#include "core/Error.h"

#include <QColor>

namespace tolma::entry {

namespace {

// Kinds whose typed text is converted to a 64-bit integer on store.
bool isWholeNumber(db::ColumnKind kind)
{
    using K = db::ColumnKind;
    return kind == K::Id64 || kind == K::Int || kind == K::SmallInt || kind == K::TinyInt || kind == K::Digit;
}

} // namespace

// By default every non-internal column is shown in table order. Rows are read at construction.
WorkTableModel::WorkTableModel(TdmData& data, const QString& workTableName, QObject* parent)
    : QAbstractTableModel(parent), m_data(data), m_table(entry::workTable(workTableName))
{
    for (int column = 0; column < m_table.columns.size(); ++column) {
        if (!m_table.columns[column].internal)
            m_shown << column;
    }
    reload();
}

// All names are checked before the reset, so a bad name throws with the model unchanged. Titles
// and alignments are keyed by view position, so they are cleared.
void WorkTableModel::setColumnOrder(const QStringList& names)
{
    const QStringList all = m_table.columnNames();
    QList<int> shown;
    for (const QString& name : names) {
        const qsizetype column = all.indexOf(name);
        if (column < 0 || m_table.columns[column].internal)
            throw Error(QStringLiteral("Столбец «%1» таблицы «%2» не показывается в таблице карты.").arg(name, m_table.name));
        shown << int(column);
    }
    beginResetModel();
    m_shown = shown;
    m_titles.clear();
    m_alignments.clear();
    endResetModel();
}

int WorkTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int WorkTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

// In a row-number column, column 0 is painted light gray.
QVariant WorkTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::BackgroundRole)
        return hasRowNumberColumn() && index.column() == 0 ? QVariant(QColor(Qt::lightGray)) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_alignments.value(index.column(), Qt::AlignLeft) | Qt::AlignVCenter);
    const QVariant& cell = m_rows[index.row()][m_shown[index.column()]];
    // Editors edit text: a number read from the server would otherwise get a spin box.
    if (role == Qt::EditRole)
        return cell.isNull() ? QString() : cell.toString();
    return role == Qt::DisplayRole ? cell : QVariant();
}

// Values are compared by text and nullness. Typing "5" over a stored 5 changes nothing and emits
// no signal. The first real edit of the appended row makes it a kept row.
bool WorkTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int column = m_shown[index.column()];
    const QVariant typed = stored(column, value);
    QVariant& cell = m_rows[index.row()][column];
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
    // The row-number column is read-only; every other cell is editable.
    return hasRowNumberColumn() && index.column() == 0 ? result & ~Qt::ItemIsEditable : result | Qt::ItemIsEditable;
}

QVariant WorkTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_shown.size()) {
        // Without a set title, the header shows the column's name.
        if (role == Qt::DisplayRole)
            return m_titles.value(section, columnName(section));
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

// Blank text stores null, and non-numeric columns keep the text untrimmed. In a number column, "
// 42 " stores 42, while "4x" stays the string "4x".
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

// A reload drops unposted edits, the changed mark and the untouched append.
void WorkTableModel::reload()
{
    beginResetModel();
    m_rows.clear();
    m_changed = false;
    m_untouchedAppend.reset();
    m_rows = m_data.workRows(m_table);
    endResetModel();
}

// Column 1 holds the dictionary name and column 0 receives its id. An empty or unresolved name
// gives a null id.
void WorkTableModel::resolveDictionaryNames()
{
    for (QVariantList& row : m_rows) {
        const QString name = row[1].toString();
        const std::optional<qint64> id =
            name.isEmpty() ? std::nullopt : m_data.ResolveDictionaryName(m_table.dictionary, name);
        row[0] = id ? QVariant(*id) : QVariant();
    }
}

// When the write fails, the message is kept for postError() and the exception is rethrown; the
// grid's rows stay as typed. Success clears the message and rereads the table.
void WorkTableModel::post()
{
    discardUntouchedAppend();
    if (!m_changed)
        return;
    if (!m_table.dictionary.isEmpty())
        resolveDictionaryNames();
    // The table is written anew so that it holds exactly the grid's rows in the grid's order.
    try {
        m_data.replaceWorkRows(m_table, m_rows);
    } catch (const std::exception& error) {
        m_postError = QString::fromUtf8(error.what());
        throw;
    }
    m_postError.clear();
    reload();
}

// The new row has a null value in every table column, including internal ones.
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

// Out-of-range rows are ignored. An untouched appended row below is shifted up one. Any real
// deletion is posted at once.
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

// Snapshot columns are taken as the trailing table columns: with 5 columns and 3 snapshot columns,
// columns 2 to 4 are compared.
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

// Rows are compared as text in order, so reordered rows count as a difference.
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
