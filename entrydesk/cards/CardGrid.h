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

/// A tabular section of a card over one work table. Enter and Tab post the
/// current row and move one column on (past the last column to the next row,
/// appending one after the last row); Shift+Tab moves back, Ctrl+Tab leaves
/// the grid. Leaving the grid posts the row too (errors of the post are
/// swallowed: the row stays in the model); an appended row left untouched
/// is discarded. Ctrl+Del deletes a row after a question, and the read-only
/// row-number column is kept out of the way.
class CardGrid : public QTableView {
    Q_OBJECT

public:
    CardGrid(const QString& objectName, WorkTableModel* model, QWidget* parent = nullptr);

    using QTableView::edit;
    WorkTableModel* workModel() const { return m_model; }
    /// Columns that hold a dictionary code: entering them enables the dictionary button.
    void setCodeColumns(const QSet<int>& columns) { m_codeColumns = columns; }
    bool isCodeColumn(int column) const { return m_codeColumns.contains(column); }
    /// Shows the named work-table columns in this order, the row number first.
    void setColumnOrder(const QStringList& names);
    /// Lays the columns out from the first; the title row shows when any of them has a title.
    void setColumns(const QList<GridColumn>& columns);
    /// Shows and edits a column through an edit mask (see EditMask).
    void setColumnMask(int column, const QString& mask);
    /// A column that takes only one of @p entries (see PickListEdit).
    void setColumnPickList(int column, const QStringList& entries);
    /// The label of the grid's section as the form prints it ("V"), for the save's messages.
    void setSectionLabel(const QString& label) { m_sectionLabel = label; }
    const QString& sectionLabel() const { return m_sectionLabel; }
    /// The column index the last left cell had; shared by all grids of a card.
    void shareRememberedColumn(int* column) { m_rememberedColumn = column; }

    /// Focus came from outside: the first row, the first data column (in an
    /// empty grid, of a new row); a click leaves the cursor to the cell it hits.
    void enter();
    /// Posts the current row and discards an untouched appended row; then
    /// tells the card (left()). Runs when the focus leaves the grid and
    /// before the card's save and cancel.
    void leave();
    /// Writes an open cell editor's text into the row and closes it.
    void closeOpenEditor();
    /// Posts the row being typed, the cursor staying where it is; the card re-checks its changes.
    void postTypedRow();

Q_SIGNALS:
    /// A cell was entered; @p codeColumn when it holds a dictionary code.
    void cellEntered(bool codeColumn);
    /// A cell was left: the dictionary button goes off again.
    void cellLeft();
    /// The grid was left or posted: the card re-checks its changes.
    void left();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    int firstDataColumn() const;
    QWidget* openEditor() const;
    void postQuietly();
    /// Whether the open editor may be left; if not, the user is told why and it stays.
    bool editorSettles();
    bool editorKeyPressed(QWidget* editor, QKeyEvent* event);
    /// Enter and Tab: post and move one column on.
    void advance();
    /// Shift+Tab: post and move one column back; from the first cell, out of the grid.
    void retreat();
    void openPickList();
    void deleteCurrentRow();

    WorkTableModel* m_model;
    QSet<int> m_codeColumns;
    int m_ownRememberedColumn = 1;
    int* m_rememberedColumn = &m_ownRememberedColumn;
    /// The focus came by a click, which places the cursor itself.
    bool m_clickedIn = false;
    QString m_sectionLabel;
};

} // namespace tolma::entry
