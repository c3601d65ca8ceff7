/*
 * Lets the user choose which of a list grid's fields are shown and in what order, using a box of
 * hidden fields and an ordered box of shown fields. LoadListFields fills both boxes from the
 * column file under the list's title, or shows every field when nothing is stored. The buttons
 * then move fields while updateButtons keeps at least one field shown. ApplyListFields puts the
 * shown fields into the grid and writes both boxes back under the same title with the stored
 * width. Saving first resets the remembered sort and row of both list kinds, then closes;
 * cancelling only reloads the stored choice.
 */
#include "TfListFields.h"

#include "ListGrid.h"

#include "core/Error.h"
#include "data/ProgramState.h"
#include "ui/KeyPreview.h"
#include "ui/Prompter.h"
#include "ui/ToolButton.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace tolma::entry::lists {

namespace {

// Returns the item texts from top to bottom, which is the order the grid receives them in.
QStringList items(const QListWidget* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->item(i)->text();
    return texts;
}

// Clamps the row into range, so a row past the end selects the last item and -1 selects the first.
// For example, with 3 items, row 5 selects 2. An empty box is left without a current row.
void selectRow(QListWidget* box, int row)
{
    if (box->count() > 0)
        box->setCurrentRow(std::clamp(row, 0, box->count() - 1));
}

QListWidget* fieldBox(QWidget* parent, const char* name)
{
    auto* box = new QListWidget(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Single selection gives each button exactly one current item to act on.
    box->setSelectionMode(QAbstractItemView::SingleSelection);
    return box;
}

} // namespace

TfListFields::TfListFields(ProgramState& state, ListGrid& grid, const QString& title, ListColumnsFile file,
                           QWidget* parent)
    : QDialog(parent), m_state(state), m_grid(grid), m_title(title), m_file(std::move(file))
{
    setObjectName(QStringLiteral("fListFields"));
    setWindowTitle(state.prefixed(QStringLiteral("Поля списка")));

    auto* tools = new QHBoxLayout;
    QToolButton* save = ui::toolButton(this, "tbSave", QStringLiteral("Сохранить"), QStringLiteral("(Enter)"));
    QToolButton* cancel = ui::toolButton(this, "tbCancel", QStringLiteral("Отмена"), QStringLiteral("(Escape)"));
    tools->addWidget(save);
    tools->addWidget(cancel);
    tools->addStretch();
    connect(save, &QToolButton::clicked, this, &TfListFields::tbSaveClick);
    connect(cancel, &QToolButton::clicked, this, &TfListFields::tbCancelClick);

    m_box = new QGroupBox(title, this);
    m_lbAvailableFields = fieldBox(m_box, "lbAvailableFields");
    m_lbSelectedFields = fieldBox(m_box, "lbSelectedFields");
    m_bbInsert = new QPushButton(QStringLiteral("Добавить ->"), m_box);
    m_bbInsert->setObjectName(QStringLiteral("bbInsertFieldToList"));
    m_bbRemove = new QPushButton(QStringLiteral("<- Удалить"), m_box);
    m_bbRemove->setObjectName(QStringLiteral("bbRemoveFieldFromList"));
    m_bbUp = new QPushButton(QStringLiteral("Вверх"), this);
    m_bbUp->setObjectName(QStringLiteral("bbFieldUp"));
    m_bbDown = new QPushButton(QStringLiteral("Вниз"), this);
    m_bbDown->setObjectName(QStringLiteral("bbFieldDown"));
    // These buttons must not become the dialog's default button when focused. Otherwise Enter
    // could press them instead of reaching the key preview that saves.
    for (QPushButton* button : {m_bbInsert, m_bbRemove, m_bbUp, m_bbDown})
        button->setAutoDefault(false);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(m_bbInsert);
    middle->addWidget(m_bbRemove);
    middle->addStretch();
    auto* boxes = new QGridLayout(m_box);
    boxes->addWidget(new QLabel(QStringLiteral("Доступные поля"), m_box), 0, 0);
    boxes->addWidget(new QLabel(QStringLiteral("Поля списка"), m_box), 0, 2);
    boxes->addWidget(m_lbAvailableFields, 1, 0);
    boxes->addLayout(middle, 1, 1);
    boxes->addWidget(m_lbSelectedFields, 1, 2);
    auto* order = new QVBoxLayout;
    order->addStretch();
    order->addWidget(m_bbUp);
    order->addWidget(m_bbDown);
    order->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(m_box, 1);
    body->addLayout(order);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(body, 1);
    resize(560, 380);

    connect(m_bbInsert, &QPushButton::clicked, this, &TfListFields::bbInsertFieldToListClick);
    connect(m_bbRemove, &QPushButton::clicked, this, &TfListFields::bbRemoveFieldFromListClick);
    connect(m_bbUp, &QPushButton::clicked, this, &TfListFields::bbFieldUpClick);
    connect(m_bbDown, &QPushButton::clicked, this, &TfListFields::bbFieldDownClick);
    connect(m_lbAvailableFields, &QListWidget::itemDoubleClicked, this, &TfListFields::bbInsertFieldToListClick);
    // Double-click removes a field only while removal is enabled, that is, with more than one
    // field shown. Insert needs no such guard because bbInsertFieldToListClick returns itself when
    // nothing is current.
    connect(m_lbSelectedFields, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_bbRemove->isEnabled())
            bbRemoveFieldFromListClick();
    });
    connect(m_lbAvailableFields, &QListWidget::currentRowChanged, this, &TfListFields::updateButtons);
    connect(m_lbSelectedFields, &QListWidget::currentRowChanged, this, &TfListFields::updateButtons);
    // The key preview sends Enter to save and Escape to cancel before the focused widget sees
    // them.
    new ui::KeyPreview(*this, [this](QKeyEvent* event) { return keyPressed(event); });
}

QStringList TfListFields::allFields() const { return m_grid.rows().fields(); }
QStringList TfListFields::shownFields() const { return items(m_lbSelectedFields); }
QStringList TfListFields::hiddenFields() const { return items(m_lbAvailableFields); }

int TfListFields::LoadListFields()
{
    const std::optional<ColumnChoice> stored = m_file.load(m_title, allFields());
    m_lbAvailableFields->clear();
    m_lbSelectedFields->clear();
    // With no stored choice, every grid field is shown in grid order and the hidden box stays
    // empty.
    m_lbSelectedFields->addItems(stored ? stored->shown : allFields());
    if (stored)
        m_lbAvailableFields->addItems(stored->hidden);
    selectRow(m_lbAvailableFields, 0);
    selectRow(m_lbSelectedFields, 0);
    updateButtons();
    // The width is read from the file apart from the field choice; it is 0 when none is stored.
    return m_file.windowWidth(m_title);
}

void TfListFields::updateButtons()
{
    const int selected = m_lbSelectedFields->currentRow();
    // Removal needs at least two shown fields, so the list can never end up with none. Up and Down
    // depend on the same condition, so with a single shown field all three buttons are disabled.
    m_bbRemove->setEnabled(m_lbSelectedFields->count() > 1);
    m_bbUp->setEnabled(m_bbRemove->isEnabled() && selected > 0);
    // Down needs a current row that is not the last one. For example, with 4 shown fields, rows 0
    // to 2 allow it and row 3 does not.
    m_bbDown->setEnabled(m_bbRemove->isEnabled() && selected >= 0 && selected < m_lbSelectedFields->count() - 1);
    m_bbInsert->setEnabled(m_lbAvailableFields->currentRow() >= 0);
}

void TfListFields::bbInsertFieldToListClick()
{
    const int hidden = m_lbAvailableFields->currentRow();
    if (hidden < 0)
        return;
    const int shown = m_lbSelectedFields->currentRow();
    // The taken item is owned by the unique_ptr and freed on return. Only its text goes into the
    // shown box as a new item.
    const std::unique_ptr<QListWidgetItem> taken(m_lbAvailableFields->takeItem(hidden));
    // The field goes just below the current shown field, or at the top when none is current (-1 +
    // 1 = 0). For example, with row 2 current, the field is inserted at 3 and the selection stays
    // on row 2.
    m_lbSelectedFields->insertItem(shown + 1, taken->text());
    selectRow(m_lbSelectedFields, shown);
    // The same index in the hidden box now points to the next field, or to the last one if the
    // taken field was the last.
    selectRow(m_lbAvailableFields, hidden);
    updateButtons();
}

void TfListFields::bbRemoveFieldFromListClick()
{
    const int shown = m_lbSelectedFields->currentRow();
    // This repeats the rule from updateButtons, so the last shown field cannot be removed by a
    // direct call either.
    if (shown < 0 || m_lbSelectedFields->count() <= 1)
        return;
    delete m_lbSelectedFields->takeItem(shown);
    // The selection stays at the same index, which lands on the following field, or on the last
    // one after removing the bottom field.
    selectRow(m_lbSelectedFields, shown);
    // The hidden fields in the list's own order.
    const int hidden = m_lbAvailableFields->currentRow();
    const QStringList stillShown = shownFields();
    // The hidden box is rebuilt from the grid's field list instead of appended to. This puts the
    // removed field back at its place in grid order.
    m_lbAvailableFields->clear();
    for (const QString& field : allFields()) {
        if (!stillShown.contains(field))
            m_lbAvailableFields->addItem(field);
    }
    // If the hidden box had no current row before the rebuild, the first field is selected.
    selectRow(m_lbAvailableFields, std::max(hidden, 0));
    updateButtons();
}

void TfListFields::moveShown(int step)
{
    const int row = m_lbSelectedFields->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_lbSelectedFields->count())
        return;
    // Taking and reinserting moves the same item object. The check above keeps target inside the
    // box; for example, row 2 with step -1 gives 1.
    QListWidgetItem* item = m_lbSelectedFields->takeItem(row);
    m_lbSelectedFields->insertItem(target, item);
    m_lbSelectedFields->setCurrentRow(target);
    updateButtons();
}

void TfListFields::bbFieldUpClick()
{
    // The slot checks the button again, so a direct call does nothing with one shown field or on
    // the first row. The Down slot below does the same on the last row.
    if (m_bbUp->isEnabled())
        moveShown(-1);
}

void TfListFields::bbFieldDownClick()
{
    if (m_bbDown->isEnabled())
        moveShown(1);
}

void TfListFields::tbSaveClick()
{
    // Both list kinds are reset, whichever list owns the dialog. ApplyListFields then finds an
    // empty sort and record 1, and sorts by default.
    m_state.SavedPersonListSort.clear();
    m_state.SavedDataListSort.clear();
    m_state.SavedPersonListRecNo = 1;
    m_state.SavedDataListRecNo = 1;
    ApplyListFields();
    accept();
}

// Cancel does not close the dialog. It throws away unsaved moves by reloading the stored choice.
void TfListFields::tbCancelClick() { LoadListFields(); }

void TfListFields::ApplyListFields()
{
    // The grid's object name decides whose remembered sort and row are used: "dbgPersList" selects
    // the person list, anything else the data list.
    const bool personList = m_grid.objectName() == QLatin1String("dbgPersList");
    const int recNo = personList ? m_state.SavedPersonListRecNo : m_state.SavedDataListRecNo;
    const QString& savedSort = personList ? m_state.SavedPersonListSort : m_state.SavedDataListSort;
    // The width is read before storing, so writing the field choice keeps the width already in the
    // file.
    const int width = m_file.windowWidth(m_title);
    // The sort is cleared before the shown fields change. It is set again below from the saved
    // sort, or the default when none is saved.
    m_grid.rows().setSort({});
    m_grid.showFields(shownFields());
    try {
        // A failed write only warns. The grid already shows the new fields, and the dialog still
        // closes after a save.
        m_file.store(m_title, {shownFields(), hiddenFields(), width});
    } catch (const Error& error) {
        ui::prompter().inform(this, ui::Prompter::Icon::Warning,
                              QStringLiteral("Выбор полей списка не сохранён.\n\r") + error.message());
    }
    if (savedSort.isEmpty())
        m_grid.sortByDefault();
    else
        m_grid.sortBy(savedSort);
    // The row number was read before the store. After tbSaveClick it is always 1.
    m_grid.moveTo(recNo);
}

void TfListFields::StoreListWidth(int width) { m_file.storeWidth(m_title, width); }

bool TfListFields::keyPressed(QKeyEvent* event)
{
    // Returning true consumes the key. Enter saves and closes, while Escape reloads and leaves the
    // dialog open.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        tbSaveClick();
        return true;
    case Qt::Key_Escape:
        tbCancelClick();
        return true;
    default:
        return false;
    }
}

} // namespace tolma::entry::lists
