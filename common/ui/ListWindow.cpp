/*
 * Shared pieces for list dialogs: Open and Exit tool buttons with Enter and Escape handled across
 * the whole window, a read-only view that selects whole rows, and column widths that never cut off
 * a header or its content.
 */
#include "ListWindow.h"

#include "KeyPreview.h"
#include "ToolButton.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

namespace tolma::ui {

QHBoxLayout* addOpenExitTools(QDialog& window, const char* openName, const std::function<void()>& open)
{
    QToolButton* openButton = toolButton(&window, openName, QStringLiteral("Открыть"), QStringLiteral("(Enter)"));
    QToolButton* exit = toolButton(&window, "tbExit", QStringLiteral("Выход"), QStringLiteral("(Escape)"));
    QObject::connect(openButton, &QToolButton::clicked, &window, open);
    QObject::connect(exit, &QToolButton::clicked, &window, &QDialog::reject);
    // Parented to the window, so it lives as long as the window. Keys other than Enter and Escape
    // return false and reach the focused control.
    new KeyPreview(window, [&window, open](QKeyEvent* event) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            open();
            return true;
        case Qt::Key_Escape:
            window.reject();
            return true;
        }
        return false;
    });
    // The layout has no parent, so the caller must add it to the window.
    auto* tools = new QHBoxLayout;
    tools->addWidget(openButton);
    tools->addWidget(exit);
    tools->addStretch();
    return tools;
}

void showRowsOnly(QAbstractItemView& view)
{
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (auto* table = qobject_cast<QTableView*>(&view))
        table->verticalHeader()->hide();
}

void setColumnWidths(QTableView& view, const QList<int>& widths)
{
    // Called through the base class, where sizeHintForColumn is public; QTableView's protected
    // override still runs.
    const QAbstractItemView& rows = view;
    // Each listed column gets the largest of the given width, the header hint and the content
    // hint, e.g. 80, 120 and 95 give 120. Columns past the list keep their width.
    for (int column = 0; column < widths.size(); ++column)
        view.setColumnWidth(column, std::max({widths.at(column), view.horizontalHeader()->sectionSizeHint(column),
                                              rows.sizeHintForColumn(column)}));
}

} // namespace tolma::ui
