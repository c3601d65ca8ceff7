#include "cards/CardGrid.h"

#include "cards/MaskedEdit.h"
#include "cards/PickListEdit.h"
#include "cards/WorkTableModel.h"

#include "ui/Prompter.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>

namespace tolma::entry {

namespace {

/// The digits a whole-number column holds; 0 for other columns.
int wholeNumberDigits(db::ColumnKind kind)
{
    switch (kind) {
    case db::ColumnKind::Int: return 9;
    case db::ColumnKind::SmallInt: return 4;
    case db::ColumnKind::TinyInt: return 3;
    case db::ColumnKind::Digit: return 1;
    default: return 0;
    }
}

/// Edits a column without a mask: a text no longer than its table column, a
/// whole number in digits, so that the work table never refuses the row.
class PlainColumnDelegate : public QStyledItemDelegate {
public:
    PlainColumnDelegate(const WorkTableModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("gridEditor"));
        editor->setFrame(false);
        const WorkColumn& column = m_model->workColumn(index.column());
        if (const int digits = wholeNumberDigits(column.kind)) {
            editor->setMaxLength(digits);
            editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), editor));
        } else if (column.width > 0) {
            editor->setMaxLength(column.width);
        }
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QLineEdit*>(editor)->text());
    }

private:
    const WorkTableModel* m_model;
};

/// Edits a grid column through a masked edit and stores its displayed text.
class MaskedColumnDelegate : public QStyledItemDelegate {
public:
    MaskedColumnDelegate(QString mask, QObject* parent) : QStyledItemDelegate(parent), m_mask(std::move(mask)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new MaskedEdit(QStringLiteral("gridEditor"), parent);
        editor->setEditMask(m_mask);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<MaskedEdit*>(editor)->setFieldText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const auto* edit = static_cast<MaskedEdit*>(editor);
        // An untouched mask stands for no value; blanks after the last typed character stand for nothing.
        QString text = edit->fieldText();
        if (text == edit->editMask().emptyText())
            text.clear();
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        model->setData(index, text);
    }

private:
    QString m_mask;
};

/// Chooses a cell's value from the entries its row may take.
class PickListDelegate : public QStyledItemDelegate {
public:
    using Entries = std::function<QStringList(int row)>;

    PickListDelegate(Entries entries, QObject* parent) : QStyledItemDelegate(parent), m_entries(std::move(entries)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return new PickListEdit(m_entries(index.row()), parent);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<PickListEdit*>(editor)->setEditText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // A text that stands for no entry is kept as typed: the save refuses its row.
        auto* pickList = static_cast<PickListEdit*>(editor);
        pickList->settle();
        model->setData(index, pickList->currentText());
    }

private:
    Entries m_entries;
};

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

CardGrid::CardGrid(const QString& objectName, WorkTableModel* model, QWidget* parent)
    : QTableView(parent), m_model(model)
{
    setObjectName(objectName);
    setModel(model);
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    // Rows as high as a card's fields, so that a small grid shows several.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new PlainColumnDelegate(model, this));
    if (model->hasPickList())
        setItemDelegateForColumn(model->pickListColumn(),
                                 new PickListDelegate([model](int row) { return model->pickList(row); }, this));
}

void CardGrid::setColumnOrder(const QStringList& names)
{
    m_model->setColumnOrder(names);
}

void CardGrid::setColumns(const QList<GridColumn>& columns)
{
    // The form's titles are set small and narrow so that its narrow columns can hold them.
    QFont titleFont = font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 0.85);
    titleFont.setStretch(QFont::Condensed);
    horizontalHeader()->setFont(titleFont);
    const QFontMetrics titleMetrics(titleFont);
    const int titleMargins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 2;
    bool titled = false;
    for (int column = 0; column < columns.size(); ++column) {
        const GridColumn& look = columns[column];
        const int titleWidth = look.title.isEmpty() ? 0 : titleMetrics.size(0, look.title).width() + titleMargins;
        setColumnWidth(column, std::max(look.width, titleWidth));
        m_model->setColumnTitle(column, look.title);
        m_model->setColumnAlignment(column, look.alignment);
        titled = titled || !look.title.isEmpty();
    }
    horizontalHeader()->setVisible(titled);
}

void CardGrid::setColumnMask(int column, const QString& mask)
{
    setItemDelegateForColumn(column, new MaskedColumnDelegate(mask, this));
}

void CardGrid::setColumnPickList(int column, const QStringList& entries)
{
    setItemDelegateForColumn(column, new PickListDelegate([entries](int) { return entries; }, this));
}

int CardGrid::firstDataColumn() const { return m_model->hasRowNumberColumn() ? 1 : 0; }

QWidget* CardGrid::openEditor() const { return indexWidget(currentIndex()); }

void CardGrid::leave()
{
    postQuietly();
    Q_EMIT cellLeft();
    Q_EMIT left();
}

void CardGrid::closeOpenEditor()
{
    if (QWidget* editor = openEditor()) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void CardGrid::postQuietly()
{
    closeOpenEditor();
    try {
        m_model->post();
    } catch (const std::exception&) {
        // A refused row stays in the grid for the user to correct.
    }
}

void CardGrid::postTypedRow()
{
    postQuietly();
    Q_EMIT left();
}

void CardGrid::enter()
{
    // An empty grid offers a row to type into; left untouched, it goes again.
    if (m_model->rowCount() == 0)
        m_model->appendRow();
    const QModelIndex first = m_model->index(0, firstDataColumn());
    if (!std::exchange(m_clickedIn, false)) {
        setCurrentIndex(first);
    } else if (!currentIndex().isValid()) {
        // The click places the cursor: scrolling to the first cell would move another cell under it.
        const bool scrolls = hasAutoScroll();
        setAutoScroll(false);
        setCurrentIndex(first);
        setAutoScroll(scrolls);
    }
    Q_EMIT cellEntered(isCodeColumn(currentIndex().column()));
}

void CardGrid::focusInEvent(QFocusEvent* event)
{
    m_clickedIn = event->reason() == Qt::MouseFocusReason;
    QTableView::focusInEvent(event);
}

bool CardGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = QTableView::edit(index, trigger, event);
    QWidget* editor = editing ? indexWidget(index) : nullptr;
    if (!editor)
        return editing;
    // Installed after the delegate's filter, so it sees the editor's keys first.
    editor->installEventFilter(this);
    for (QWidget* part : editor->findChildren<QWidget*>())
        part->installEventFilter(this);
    if (auto* pickList = qobject_cast<PickListEdit*>(editor); pickList && trigger == EditKeyPressed)
        pickList->showPopup();
    return editing;
}

void CardGrid::commitData(QWidget* editor)
{
    auto* pickList = qobject_cast<PickListEdit*>(editor);
    if (pickList && !pickList->settle()) {
        // Left by a click or by leaving the grid: told once the focus has settled.
        QTimer::singleShot(0, this, [this, problem = pickList->problem()] {
            ui::prompter().inform(this, ui::Prompter::Icon::Warning, problem);
        });
    }
    QTableView::commitData(editor);
}

bool CardGrid::editorSettles()
{
    auto* pickList = qobject_cast<PickListEdit*>(openEditor());
    if (!pickList || pickList->settle())
        return true;
    ui::prompter().inform(this, ui::Prompter::Icon::Warning, pickList->problem());
    return false;
}

bool CardGrid::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* editor = openEditor();
    const bool inEditor = editor && (watched == editor || editor->isAncestorOf(qobject_cast<QWidget*>(watched)));
    if (event->type() == QEvent::KeyPress && inEditor && editorKeyPressed(editor, static_cast<QKeyEvent*>(event)))
        return true;
    return QTableView::eventFilter(watched, event);
}

bool CardGrid::editorKeyPressed(QWidget* editor, QKeyEvent* event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // The grid's own keys: the editor's and the delegate's handling would move or close it a second time.
    if ((isEnter(key) || key == Qt::Key_Tab) && modifiers == Qt::NoModifier) {
        if (editorSettles())
            advance();
        return true;
    }
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && modifiers == Qt::ShiftModifier)) {
        if (editorSettles())
            retreat();
        return true;
    }
    // Arrows move between rows; a pick list keeps them for its entries.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && modifiers == Qt::NoModifier && !qobject_cast<PickListEdit*>(editor)) {
        keyPressEvent(event);
        return true;
    }
    return false;
}

void CardGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (previous.isValid() && previous.column() != current.column()) {
        *m_rememberedColumn = previous.column();
        Q_EMIT cellLeft();
    }
    if (current.isValid() && current.column() == 0 && m_model->hasRowNumberColumn()) {
        const int back = std::clamp(*m_rememberedColumn, 1, m_model->columnCount() - 1);
        setCurrentIndex(m_model->index(current.row(), back));
        return;
    }
    if (current.isValid() && (hasFocus() || isAncestorOf(QApplication::focusWidget())))
        Q_EMIT cellEntered(isCodeColumn(current.column()));
}

void CardGrid::keyPressEvent(QKeyEvent* event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool atLastRow = currentIndex().row() == m_model->rowCount() - 1;
    if ((isEnter(key) || key == Qt::Key_Tab) && modifiers == Qt::NoModifier) {
        advance();
    } else if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && modifiers == Qt::ShiftModifier)) {
        retreat();
    } else if (key == Qt::Key_Tab && modifiers == Qt::ControlModifier) {
        QAbstractScrollArea::focusNextPrevChild(true);
    } else if (key == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        deleteCurrentRow();
    } else if (key == Qt::Key_Down && modifiers == Qt::AltModifier) {
        openPickList();
    } else if (key == Qt::Key_Down && modifiers == Qt::NoModifier && (atLastRow || m_model->rowCount() == 0)) {
        // Past the last row a new one is appended; left untouched it goes again.
        postQuietly();
        m_model->appendRow();
        setCurrentIndex(m_model->index(m_model->rowCount() - 1, firstDataColumn()));
    } else {
        QTableView::keyPressEvent(event);
    }
}

void CardGrid::openPickList()
{
    // Alt+Down opens a pick list's drop-down as F2 does (see edit()); other columns have none.
    const QModelIndex at = currentIndex();
    if (at.isValid() && dynamic_cast<PickListDelegate*>(itemDelegateForColumn(at.column())))
        edit(at, EditKeyPressed, nullptr);
}

void CardGrid::advance()
{
    closeOpenEditor();
    const QModelIndex at = currentIndex();
    if (!at.isValid())
        return;
    // An appended row that nothing was typed into is no row yet: posting would drop it under the cursor.
    const bool untouched = m_model->isUntouchedAppend(at.row());
    if (!untouched)
        postQuietly();
    Q_EMIT cellLeft();
    Q_EMIT left();
    const int row = std::min(at.row(), m_model->rowCount() - 1);
    if (at.column() < m_model->columnCount() - 1) {
        setCurrentIndex(m_model->index(row, at.column() + 1));
        return;
    }
    if (untouched) {
        setCurrentIndex(m_model->index(row, firstDataColumn()));
        return;
    }
    if (row >= m_model->rowCount() - 1)
        m_model->appendRow();
    setCurrentIndex(m_model->index(row + 1, firstDataColumn()));
}

void CardGrid::retreat()
{
    closeOpenEditor();
    const QModelIndex at = currentIndex();
    // An untouched appended row goes with the post; the cursor goes to the row above.
    const bool dropped = at.isValid() && m_model->isUntouchedAppend(at.row());
    postQuietly();
    Q_EMIT cellLeft();
    Q_EMIT left();
    if (at.isValid() && !dropped && at.column() > firstDataColumn())
        setCurrentIndex(m_model->index(at.row(), at.column() - 1));
    else if (at.row() > 0)
        setCurrentIndex(m_model->index(at.row() - 1, m_model->columnCount() - 1));
    else
        QAbstractScrollArea::focusNextPrevChild(false);
}

void CardGrid::deleteCurrentRow()
{
    const int row = currentIndex().row();
    if (row < 0 || !ui::prompter().confirm(this, QStringLiteral("Удалить запись?")))
        return;
    try {
        m_model->deleteRow(row);
    } catch (const std::exception&) {
        // Left for the user: the row is gone from the grid, the table keeps it until the next post.
    }
    Q_EMIT left();
}

} // namespace tolma::entry
