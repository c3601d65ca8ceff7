/*
 * Serves as the common list window: a tool bar for open, field choice, default sort, print and
 * exit, a grid with its rows, and a status bar with the record count and the current record
 * number. Subclasses give it rows, can insert their own widget above the grid, and implement
 * openRow and printCriteria. A ListMemory value carries the sort, row and last kind across
 * openings. restoreSortAndRow applies it, rememberSortAndRow fills it from the grid, and done
 * clears its kind when the list was empty. The TfListFields chooser loads and applies the stored
 * columns and records the window width on close.
 */
#include "ListWindowBase.h"

#include "ListGrid.h"
#include "ListPrintout.h"
#include "lists/core/ListRows.h"
#include "TfListFields.h"

#include "core/Error.h"
#include "data/TdmData.h"
#include "report/PageModel.h"
#include "report/ui/ReportPreview.h"
#include "ui/KeyPreview.h"
#include "ui/ModalRun.h"
#include "ui/Prompter.h"
#include "ui/ToolButton.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tolma::entry::lists {

ListWindowBase::ListWindowBase(TdmData& data, const QString& title, ListMemory memory, const ListWindowLook& look,
                               QWidget* parent)
    : QDialog(parent), m_data(data), m_title(title), m_memory(memory)
{
    // The look supplies the object names and captions that differ between the kinds of list
    // window.
    setObjectName(QString::fromLatin1(look.windowName));
    setWindowTitle(data.state().prefixed(look.caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);

    auto* tools = new QHBoxLayout;
    m_tbOpen = ui::toolButton(this, look.openName, look.openCaption, QStringLiteral("(Enter)"));
    QToolButton* fields = ui::toolButton(this, "tbChooseFields", QStringLiteral("Поля списка"), QStringLiteral("(F)"));
    QToolButton* sort = ui::toolButton(this, "tbSort", QStringLiteral("Сброс сортировки"), QStringLiteral("(S)"));
    QToolButton* print = ui::toolButton(this, "tbPrint", QStringLiteral("Печать/экспорт"), QStringLiteral("(P)"));
    QToolButton* exit = ui::toolButton(this, "tbExit", QStringLiteral("Выход"), QStringLiteral("(Escape)"));
    for (QToolButton* button : {m_tbOpen, fields, sort, print, exit})
        tools->addWidget(button);
    tools->addStretch();
    connect(m_tbOpen, &QToolButton::clicked, this, &ListWindowBase::openClick);
    connect(fields, &QToolButton::clicked, this, &ListWindowBase::tbChooseFieldsClick);
    connect(sort, &QToolButton::clicked, this, &ListWindowBase::tbSortClick);
    connect(print, &QToolButton::clicked, this, &ListWindowBase::tbPrintClick);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);

    auto* listBox = new QGroupBox(title, this);
    listBox->setObjectName(QString::fromLatin1(look.listBoxName));
    m_grid = new ListGrid(listBox);
    m_grid->setObjectName(QString::fromLatin1(look.gridName));
    (new QVBoxLayout(listBox))->addWidget(m_grid);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &ListWindowBase::openClick);
    connect(m_grid, &ListGrid::recNoChanged, this, &ListWindowBase::updatePanels);

    auto* status = new QStatusBar(this);
    m_count = new QLabel(status);
    m_count->setObjectName(QStringLiteral("recCount"));
    m_recNo = new QLabel(status);
    m_recNo->setObjectName(QStringLiteral("recNo"));
    status->addWidget(m_count, 1);
    status->addWidget(m_recNo, 1);

    m_layout = new QVBoxLayout(this);
    m_layout->addLayout(tools);
    m_layout->addWidget(listBox, 1);
    m_layout->addWidget(status);
    resize(800, 560);

    // The chooser is built once and reused, so each opening of the field dialog starts from the
    // same object.
    m_chooser = std::make_unique<TfListFields>(data.state(), *m_grid, title, ListColumnsFile(), this);
    // Keys reach keyPressed through ui::KeyPreview before the focused widget; a true return
    // consumes them.
    new ui::KeyPreview(*this, [this](QKeyEvent* event) { return keyPressed(event); });
}

ListWindowBase::~ListWindowBase() = default;

// The layout holds the tool bar, the list box and the status bar, so count() - 2 inserts just
// above the list box. With those three, index 1 is used, and later insertions also land right
// above the list.
void ListWindowBase::addAboveList(QWidget* widget) { m_layout->insertWidget(m_layout->count() - 2, widget); }

void ListWindowBase::setRows(ListTable rows) { setRows(std::make_unique<TableRows>(std::move(rows))); }

void ListWindowBase::setRows(std::unique_ptr<ListRows> rows)
{
    m_grid->rows().setRows(std::move(rows));
    // The open button follows the row count each time rows are replaced, so an empty list cannot
    // be opened.
    m_tbOpen->setEnabled(hasRows());
    updatePanels();
}

bool ListWindowBase::hasRows() const { return m_grid->rowCount() > 0; }

void ListWindowBase::applyStoredColumns()
{
    // A stored width of 0 or less leaves the window at its current size.
    const int width = m_chooser->LoadListFields();
    if (width > 0)
        resize(width, height());
    m_chooser->ApplyListFields();
}

void ListWindowBase::restoreSortAndRow()
{
    // A remembered sort is re-applied as stored; without one, the default sort on the shown fields
    // is used.
    if (!m_memory.sort.isEmpty())
        m_grid->sortBy(m_memory.sort);
    else
        m_grid->sortByDefault();
    // moveTo clamps the number, so a remembered row past the end of a shorter list lands on its
    // last row.
    m_grid->moveTo(m_memory.recNo);
}

void ListWindowBase::rememberSortAndRow()
{
    m_memory.sort = m_grid->rows().sort();
    m_memory.recNo = m_grid->recNo();
}

void ListWindowBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The remembered row is kept between 1 and the row count before the grid moves to it; an empty
    // list stores 1.
    m_memory.recNo = std::clamp(m_memory.recNo, 1, std::max(1, m_grid->rowCount()));
    m_grid->moveTo(m_memory.recNo);
    m_grid->setFocus();
    updatePanels();
}

void ListWindowBase::updatePanels()
{
    m_count->setText(QStringLiteral("Число записей: %1").arg(m_grid->rowCount()));
    const int recNo = m_grid->recNo();
    // An empty list shows the label with no number, since recNo is 0 there.
    m_recNo->setText(QStringLiteral("Номер записи: ") + (recNo > 0 ? QString::number(recNo) : QString()));
}

void ListWindowBase::openClick()
{
    if (hasRows())
        openRow();
}

void ListWindowBase::tbChooseFieldsClick()
{
    // The stored field choice is reloaded before each showing, so the dialog starts from what was
    // saved last.
    m_chooser->LoadListFields();
    m_chooser->setWindowTitle(m_data.state().prefixed(QStringLiteral("Поля списка")));
    ui::runModal(*m_chooser);
    updatePanels();
}

void ListWindowBase::tbSortClick() { m_grid->sortByDefault(); }

void ListWindowBase::tbPrintClick()
{
    // The grid is brought back to the record it was on when printing started, also after a failed
    // print.
    const int recNo = m_grid->recNo();
    try {
        report::ReportPreview preview(ListPrintout::fromGrid(*m_grid, m_title, printCriteria()).document(), this);
        preview.exec();
    } catch (const Error& error) {
        ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message());
    }
    m_grid->moveTo(recNo);
}

bool ListWindowBase::keyPressed(QKeyEvent* event)
{
    // Ctrl and Alt combinations are passed on, so shortcuts such as Ctrl+A still reach the focused
    // widget.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Letter keys are compared through ui::layoutFreeKey, so F, S and P act the same whichever
    // keyboard layout is active.
    switch (ui::layoutFreeKey(event)) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openClick();
        return true;
    case Qt::Key_F:
        tbChooseFieldsClick();
        return true;
    case Qt::Key_S:
        tbSortClick();
        return true;
    case Qt::Key_P:
        tbPrintClick();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

// done handles accept, reject and closing alike, so the memory and width are updated on every way
// out.
void ListWindowBase::done(int result)
{
    // A list closed with no rows clears the remembered kind.
    if (!hasRows())
        m_memory.lastKind = 0;
    m_chooser->StoreListWidth(width());
    QDialog::done(result);
}

} // namespace tolma::entry::lists
