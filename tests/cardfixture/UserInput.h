#pragma once

#include "cards/CardGrid.h"
#include "cards/WorkTableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>

namespace tolma::test {

/// Keys and clicks as a registrar gives them: every key goes to the widget
/// that has the focus at that moment (a grid, the cell editor it opened, a
/// drop-down list), every click to a point on screen.
namespace input {

inline QWidget* focused()
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        qFatal("No widget has the keyboard focus.");
    return target;
}

/// Presses and releases one key, then lets the events it queued run, as
/// the program's event loop does before the next key comes.
inline void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(focused(), &down);
    // The key may have closed the window that had the focus.
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    if (QWidget* target = QApplication::focusWidget())
        QApplication::sendEvent(target, &up);
    QCoreApplication::processEvents();
}

/// Types @p text one key per character, Cyrillic included (QTest::keyClicks
/// cannot); each character goes to whatever has the focus by then.
inline void type(const QString& text)
{
    for (const QChar c : text) {
        const int key = c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(c.toUpper().unicode());
        press(key, Qt::NoModifier, QString(c));
    }
}

/// Clicks the middle of a grid's cell, on its viewport.
inline void clickCell(QAbstractItemView* grid, int row, int column)
{
    const QModelIndex cell = grid->model()->index(row, column);
    // Laid out as on screen, scrolled as far as the user would to see the cell.
    QCoreApplication::processEvents();
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
    QCoreApplication::processEvents();
}

/// Types a grid's rows from the cell the cursor is in: each cell's text
/// followed by @p separator (Enter or Tab); an empty text only moves on.
inline void typeRows(const QList<QStringList>& rows, int separator = Qt::Key_Return)
{
    for (const QStringList& cells : rows) {
        for (const QString& cell : cells) {
            type(cell);
            press(separator);
        }
    }
}

/// Brings the focus into @p grid as Tab does and puts the cursor on a new
/// row after its last one.
inline void startNewRow(entry::CardGrid* grid)
{
    grid->setFocus(Qt::TabFocusReason);
    // An empty grid starts on its new row; otherwise Down past the last row appends one.
    while (!grid->workModel()->isUntouchedAppend(grid->currentIndex().row()))
        press(Qt::Key_Down);
}

/// Types whole rows after the last row of @p grid, each cell's text followed
/// by @p separator, and leaves the grid with Ctrl+Tab.
inline void appendRows(entry::CardGrid* grid, const QList<QStringList>& rows, int separator = Qt::Key_Return)
{
    startNewRow(grid);
    typeRows(rows, separator);
    press(Qt::Key_Tab, Qt::ControlModifier);
}

} // namespace input

/// What a grid shows, cell by cell, blanks at the ends left out.
inline QList<QStringList> shownRows(const QAbstractItemView* grid)
{
    const QAbstractItemModel* model = grid->model();
    QList<QStringList> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString().trimmed();
        rows << cells;
    }
    return rows;
}

/// The work-table names of the columns a grid shows, in their order; a
/// column hidden or without width is marked, so that it fails a comparison.
inline QStringList shownColumns(const entry::CardGrid* grid)
{
    QStringList names;
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        const bool seen = !grid->isColumnHidden(column) && grid->columnWidth(column) > 0;
        names << grid->workModel()->columnName(column) + (seen ? QString() : QStringLiteral(" (not shown)"));
    }
    return names;
}

} // namespace tolma::test
