#pragma once

#include "data/WorkTables.h"

#include <QAbstractTableModel>
#include <QHash>
#include <optional>

namespace tolma::entry {

class TdmData;

/// The rows of one card work table ("#Categor", …) for a grid. Edits stay in
/// the model until post() writes the table anew; the work table, not the
/// model, is what the card's save and the workspace snapshot read.
class WorkTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    WorkTableModel(TdmData& data, const QString& workTableName, QObject* parent = nullptr);

    /// Whether the first column is the grid's read-only row number (grey):
    /// a counter, or the identifier behind a dictionary name column.
    bool hasRowNumberColumn() const { return m_table.identity || !m_table.dictionary.isEmpty(); }
    /// Shows the named work-table columns in this order; by default all but
    /// the internal ones, in the table's order. Throws tolma::Error for a name
    /// the table does not have or an internal one.
    void setColumnOrder(const QStringList& names);
    /// The work-table column a grid column shows.
    const WorkColumn& workColumn(int column) const { return m_table.columns[m_shown[column]]; }
    QString columnName(int column) const { return workColumn(column).name; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// The title a column shows in the grid's title row; its lines are separated by '\n'.
    void setColumnTitle(int column, const QString& title);
    /// How a column's cells align their text; left unless set.
    void setColumnAlignment(int column, Qt::Alignment alignment);

    /// Reads the work table again, dropping edits not posted.
    void reload();
    /// Whether edits are still waiting for a post the table refused; postError() says why.
    bool hasUnpostedEdits() const { return m_changed; }
    QString postError() const { return m_postError; }
    /// Writes the rows into the work table when any changed; throws db::DbError.
    /// In a dictionary grid each row first takes the identifier of its name;
    /// a name the dictionary does not know keeps no identifier but stays as
    /// typed, for the save to refuse.
    void post();
    /// A new empty row at the end, not in the work table until it is edited and posted.
    void appendRow();
    /// Drops the appended row when nothing was typed into it.
    void discardUntouchedAppend();
    /// Whether @p row is the appended row nothing was typed into yet.
    bool isUntouchedAppend(int row) const { return m_untouchedAppend == row; }
    /// Deletes a row and posts the table.
    void deleteRow(int row);
    /// Whether the second work-table column names an entry of a dictionary.
    bool hasPickList() const { return !m_table.dictionary.isEmpty(); }
    /// The grid column of that name.
    int pickListColumn() const { return int(m_shown.indexOf(1)); }
    /// The dictionary names a row may choose: those no other row uses, and its own.
    QStringList pickList(int row) const;
    /// Whether the rows differ from the work table's snapshot twin.
    bool differsFromBackup() const;

private:
    QVariant stored(int column, const QVariant& typed) const;
    void resolveDictionaryNames();
    QList<QStringList> postedRowsAsText() const;

    TdmData& m_data;
    const WorkTable& m_table;
    /// The work-table column behind each grid column.
    QList<int> m_shown;
    QList<QVariantList> m_rows;
    bool m_changed = false;
    QString m_postError;
    std::optional<int> m_untouchedAppend;
    QHash<int, QString> m_titles;
    QHash<int, Qt::Alignment> m_alignments;
};

} // namespace tolma::entry
