#include "cards/CardGrid.h"

#include "cards/MaskedEdit.h"
#include "cards/WorkTableModel.h"

#include "ui/Prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

namespace tolma::entry {

namespace {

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
        // An untouched mask stands for no value.
        model->setData(index, edit->fieldText() == edit->editMask().emptyText() ? QString() : edit->fieldText());
    }

private:
    QString m_mask;
};

/// Chooses a dictionary name from the entries the row may still take.
class PickListDelegate : public QStyledItemDelegate {
public:
    PickListDelegate(const WorkTableModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QComboBox(parent);
        editor->setObjectName(QStringLiteral("pickList"));
        editor->setEditable(true);
        editor->addItems(m_model->pickList(index.row()));
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    const WorkTableModel* m_model;
};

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
    if (model->hasPickList())
        setItemDelegateForColumn(1, new PickListDelegate(model, this));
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

int CardGrid::firstDataColumn() const { return m_model->hasRowNumberColumn() ? 1 : 0; }

void CardGrid::leave()
{
    postQuietly();
    Q_EMIT cellLeft();
    Q_EMIT left();
}

void CardGrid::postQuietly()
{
    // Commit an open cell editor first, so its text is part of the row.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    try {
        m_model->post();
    } catch (const std::exception&) {
        // A refused row stays in the grid for the user to correct.
    }
}

void CardGrid::enter()
{
    if (m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0, firstDataColumn()));
    Q_EMIT cellEntered(isCodeColumn(currentIndex().column()));
}

bool CardGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = QTableView::edit(index, trigger, event);
    if (QWidget* editor = editing ? indexWidget(index) : nullptr)
        editor->installEventFilter(this);
    return editing;
}

bool CardGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched != this) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        m_enterInEditor = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    return QTableView::eventFilter(watched, event);
}

void CardGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter inside a cell editor submits the cell; it then means what Enter means in the grid.
    const bool enter = std::exchange(m_enterInEditor, false);
    QTableView::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (enter)
        enterPressed();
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
    const bool atLastRow = currentIndex().row() == m_model->rowCount() - 1;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enterPressed();
    } else if (event->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        deleteCurrentRow();
    } else if (event->key() == Qt::Key_Down && modifiers == Qt::NoModifier && (atLastRow || m_model->rowCount() == 0)) {
        // Past the last row a new one is appended; left untouched it goes again.
        postQuietly();
        m_model->appendRow();
        setCurrentIndex(m_model->index(m_model->rowCount() - 1, firstDataColumn()));
    } else {
        QTableView::keyPressEvent(event);
    }
}

void CardGrid::enterPressed()
{
    const QModelIndex at = currentIndex();
    postQuietly();
    Q_EMIT cellLeft();
    Q_EMIT left();
    const int lastColumn = m_model->columnCount() - 1;
    if (at.column() < lastColumn && at.isValid()) {
        setCurrentIndex(m_model->index(std::min(at.row(), m_model->rowCount() - 1), at.column() + 1));
        return;
    }
    if (at.row() >= m_model->rowCount() - 1)
        m_model->appendRow();
    setCurrentIndex(m_model->index(std::min(at.row() + 1, m_model->rowCount() - 1), firstDataColumn()));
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
