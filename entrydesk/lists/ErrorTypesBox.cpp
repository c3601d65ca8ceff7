/*
 * Shows two grids of error types, the dictionary on the left and the types chosen for the list on
 * the right, and moves rows between them through the shared ErrorTypeChoice. A move reads the ids
 * of the selected rows from column 0 and passes them to the choice's add or remove. It then
 * rebuilds both grids from the choice's dictionary() and chosen() lists. Before the rebuild it
 * notes, for each grid, the error text of the row just above the first selected one, so afterwards
 * the selection lands on that row again. Each arrow button is enabled only while its source grid
 * has a selection, and every rebuild emits chosenChanged.
 */
#include "ErrorTypesBox.h"

#include "lists/core/ErrorTypeChoice.h"

#include "ui/ListWindow.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tolma::entry::lists {

namespace {

/// Selected rows of @p grid, top down; the current row when none is selected.
QList<int> selectedRows(QTableWidget* grid)
{
    // When nothing is selected, the current row is selected first, so a lone cursor counts as a
    // one-row selection. This changes the selection and so also fires updateButtons.
    if (grid->rowCount() > 0 && grid->selectionModel()->selectedRows().isEmpty() && grid->currentRow() >= 0)
        grid->selectRow(grid->currentRow());
    QList<int> rows;
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        rows << index.row();
    // Selection order follows the clicks, so rows are sorted to make the first one the topmost.
    std::sort(rows.begin(), rows.end());
    return rows;
}

/// The error text of the row above the first selected one; empty at the top.
QString anchorAbove(QTableWidget* grid)
{
    const QList<int> rows = selectedRows(grid);
    // Column 1 holds the error text. The row above is used because the selected rows themselves
    // may leave the grid after the move.
    return rows.isEmpty() || rows.first() == 0 ? QString() : grid->item(rows.first() - 1, 1)->text();
}

// Rebuilds @p grid from @p types and selects the row whose error text equals @p anchor, or row 0
// when the anchor is empty or not found. Each row keeps the type's id in the UserRole of column 0.
void fill(QTableWidget* grid, const QList<ErrorType>& types, const QString& anchor)
{
    // The old selection is cleared before the row count changes, so no stale selection survives
    // the rebuild.
    grid->clearSelection();
    grid->setRowCount(int(types.size()));
    for (int row = 0; row < types.size(); ++row) {
        auto* form = new QTableWidgetItem(types.at(row).form);
        form->setData(Qt::UserRole, types.at(row).id);
        grid->setItem(row, 0, form);
        grid->setItem(row, 1, new QTableWidgetItem(types.at(row).text));
    }
    int target = 0;
    // The search runs from the bottom, so with duplicate texts the lowest match wins; an empty
    // anchor skips the loop and leaves row 0.
    for (int row = grid->rowCount() - 1; row >= 0 && !anchor.isEmpty(); --row) {
        if (grid->item(row, 1)->text() == anchor) {
            target = row;
            break;
        }
    }
    // An empty grid gets no current cell, which leaves its button disabled.
    if (grid->rowCount() > 0) {
        grid->setCurrentCell(target, 0);
        grid->selectRow(target);
    }
}

} // namespace

// The dictionary grid, the buttons and the chosen grid sit side by side, the two grids sharing the
// spare width equally.
ErrorTypesBox::ErrorTypesBox(const QString& caption, const char* name, ErrorTypeChoice& choice, QWidget* parent)
    : QGroupBox(caption, parent), m_choice(choice)
{
    setObjectName(QString::fromLatin1(name));
    auto* dictionary = new QGroupBox(QStringLiteral("Справочник ошибок"), this);
    m_dbgWarningDict = errorGrid(dictionary, "dbgWarningDict");
    (new QVBoxLayout(dictionary))->addWidget(m_dbgWarningDict);
    auto* chosen = new QGroupBox(QStringLiteral("Ошибки для списка"), this);
    m_dbgWarningsForList = errorGrid(chosen, "dbgWarningsForList");
    (new QVBoxLayout(chosen))->addWidget(m_dbgWarningsForList);
    m_bbInsert = new QPushButton(QStringLiteral("Добавить ->"), this);
    m_bbInsert->setObjectName(QStringLiteral("bbInsertRecordToWarningsForList"));
    m_bbRemove = new QPushButton(QStringLiteral("<- Удалить"), this);
    m_bbRemove->setObjectName(QStringLiteral("bbRemoveRecordFromWarningsForList"));
    connect(m_bbInsert, &QPushButton::clicked, this, &ErrorTypesBox::bbInsertRecordToWarningsForListClick);
    connect(m_bbRemove, &QPushButton::clicked, this, &ErrorTypesBox::bbRemoveRecordFromWarningsForListClick);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_bbInsert);
    buttons->addWidget(m_bbRemove);
    buttons->addStretch();
    auto* row = new QHBoxLayout(this);
    row->addWidget(dictionary, 1);
    row->addLayout(buttons);
    row->addWidget(chosen, 1);
    // Fills both grids from the choice as it stands, each starting on its first row.
    fillGrids({}, {});
    m_dbgWarningDict->setFocus();
}

QTableWidget* ErrorTypesBox::errorGrid(QWidget* parent, const char* name)
{
    auto* grid = new QTableWidget(0, 2, parent);
    grid->setObjectName(QString::fromLatin1(name));
    ui::showRowsOnly(*grid);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setHorizontalHeaderLabels({QStringLiteral("Форма КВИЛ"), QStringLiteral("Ошибка")});
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 90);
    // Every selection change in either grid re-evaluates both buttons.
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ErrorTypesBox::updateButtons);
    return grid;
}

// The chosen grid mirrors the choice's chosen list after each fillGrids, so its row count answers
// without asking the choice.
bool ErrorTypesBox::hasChosen() const { return m_dbgWarningsForList->rowCount() > 0; }

bool ErrorTypesBox::selectAllInFocusedGrid()
{
    for (QTableWidget* grid : {m_dbgWarningDict, m_dbgWarningsForList}) {
        if (grid->hasFocus()) {
            grid->selectAll();
            return true;
        }
    }
    return false;
}

void ErrorTypesBox::fillGrids(const QString& dictionaryAnchor, const QString& listAnchor)
{
    fill(m_dbgWarningDict, m_choice.dictionary(), dictionaryAnchor);
    fill(m_dbgWarningsForList, m_choice.chosen(), listAnchor);
    updateButtons();
    Q_EMIT chosenChanged();
}

void ErrorTypesBox::updateButtons()
{
    m_bbInsert->setEnabled(m_dbgWarningDict->selectionModel()->hasSelection());
    m_bbRemove->setEnabled(m_dbgWarningsForList->selectionModel()->hasSelection());
}

void ErrorTypesBox::moveSelected(QTableWidget* from, bool add)
{
    // Both anchors are taken before the choice changes, because fillGrids replaces every row and
    // the old positions are gone after it.
    const QString dictionaryAnchor = anchorAbove(m_dbgWarningDict);
    const QString listAnchor = anchorAbove(m_dbgWarningsForList);
    QStringList ids;
    // selectedRows may select the current row here when nothing was selected, so a click on a
    // button with only a cursor still moves that row.
    for (const int row : selectedRows(from))
        ids << from->item(row, 0)->data(Qt::UserRole).toString();
    if (add)
        m_choice.add(ids);
    else
        m_choice.remove(ids);
    fillGrids(dictionaryAnchor, listAnchor);
}

void ErrorTypesBox::bbInsertRecordToWarningsForListClick() { moveSelected(m_dbgWarningDict, true); }
void ErrorTypesBox::bbRemoveRecordFromWarningsForListClick() { moveSelected(m_dbgWarningsForList, false); }

} // namespace tolma::entry::lists
