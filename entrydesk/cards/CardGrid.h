#pragma once

#include <QSet>
#include <QTableView>

namespace tolma::entry {

class WorkTableModel;

/// How a grid shows one of its columns: its width in pixels, its title
/// (lines separated by '\n') and the alignment of its cells.
struct GridColumn {
    int width = 0;
    QString title;
    Qt::Alignment alignment = Qt::AlignLeft;
};

/// A tabular section of a card over one work table. It posts the current
/// row when Enter is pressed and when the grid is left (errors of the post
/// are swallowed: the row stays in the model), discards an appended row
/// left untouched, deletes rows with Ctrl+Del after a question, and keeps
/// the read-only row-number column out of the way.
class CardGrid : public QTableView {
    Q_OBJECT

public:
    CardGrid(const QString& objectName, WorkTableModel* model, QWidget* parent = nullptr);

    using QTableView::edit;
    WorkTableModel* workModel() const { return m_model; }
    /// Columns that hold a dictionary code: entering them enables the dictionary button.
    void setCodeColumns(const QSet<int>& columns) { m_codeColumns = columns; }
    bool isCodeColumn(int column) const { return m_codeColumns.contains(column); }
    /// Lays the columns out from the first; the title row shows when any of them has a title.
    void setColumns(const QList<GridColumn>& columns);
    /// Shows and edits a column through an edit mask (see EditMask).
    void setColumnMask(int column, const QString& mask);
    /// The column index the last left cell had; shared by all grids of a card.
    void shareRememberedColumn(int* column) { m_rememberedColumn = column; }

    /// Focus came from outside: the first row, the first data column.
    void enter();
    /// Posts the current row and discards an untouched appended row; then
    /// tells the card (left()). Runs when the focus leaves the grid and
    /// before the card's save and cancel.
    void leave();

Q_SIGNALS:
    /// A cell was entered; @p codeColumn when it holds a dictionary code.
    void cellEntered(bool codeColumn);
    /// A cell was left: the dictionary button goes off again.
    void cellLeft();
    /// The grid was left or posted: the card re-checks its changes.
    void left();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    int firstDataColumn() const;
    void postQuietly();
    void enterPressed();
    void deleteCurrentRow();

    WorkTableModel* m_model;
    QSet<int> m_codeColumns;
    int m_ownRememberedColumn = 1;
    int* m_rememberedColumn = &m_ownRememberedColumn;
    /// Enter was pressed in the open cell editor; closing it then acts as Enter.
    bool m_enterInEditor = false;
};

} // namespace tolma::entry
