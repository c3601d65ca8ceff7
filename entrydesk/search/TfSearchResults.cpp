/*
 * Results dialog over the current PersonSearch. It holds a grid of found persons backed by
 * FoundPersonsModel, detail grids with the selected person's categories and addresses, and a
 * status bar with counts. On construction it reads rows up to the remembered record number,
 * selects that row and starts counting the rows. Opening a person loops through openOnce, which
 * uses program state flags and PersonHistory to walk forward and back through linked persons,
 * hiding this window while each document list is up.
 */
#include "search/TfSearchResults.h"

#include "data/BackgroundCount.h"
#include "data/TdmData.h"
#include "search/DocumentListOpener.h"
#include "search/FoundPersonsModel.h"

#include "core/Error.h"
#include "ui/ListWindow.h"
#include "ui/Prompter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tolma::entry {

namespace {

// What the window keeps below the splitter for the persons grid, beyond the tools and the details.
constexpr int GridReserve = 107;

// Adds a named label to the status bar; the bar becomes its parent.
QLabel* statusPanel(QStatusBar* bar, const char* name, const QString& text)
{
    auto* panel = new QLabel(text, bar);
    panel->setObjectName(QString::fromLatin1(name));
    bar->addWidget(panel);
    return panel;
}

// Writes one row of text cells. The grid must already have that row and at least as many columns
// as cells.
void fillRow(QTableWidget* grid, int row, const QStringList& cells)
{
    for (int column = 0; column < cells.size(); ++column)
        grid->setItem(row, column, new QTableWidgetItem(cells.at(column)));
}

} // namespace

TfSearchResults::TfSearchResults(TdmData& data, DocumentListOpener& documentLists, bool onlyErroneous, QWidget* parent)
    : QDialog(parent), m_data(data), m_documentLists(documentLists)
{
    setObjectName(QStringLiteral("fSearchResults"));
    setWindowTitle(m_data.state().prefixed(QStringLiteral("Результаты поиска")));
    buildWindow();
    // The errors column shows only for an errors-only search.
    m_dbgDistinctPerson->setColumnHidden(FoundPersonsModel::Errors, !onlyErroneous);
    // A remembered number below 1 counts as 1, so 0 selects the first row.
    const int recordNumber = std::max(m_data.state().SearchResultsRecNo, 1);
    // Reads pages until the remembered row exists, so that it can be selected again.
    m_model->fetchTo(recordNumber - 1);
    // With fewer rows found, the last row is selected: remembered 30 with 12 rows selects index
    // 11. With no rows the index is -1, and selectRow only refreshes the details.
    selectRow(std::min(recordNumber, std::max(m_model->rowCount(), 1)) - 1);
    countRows();
}

void TfSearchResults::countRows()
{
    FoundRows& rows = m_data.search().rows();
    const db::BoundSql statement = rows.pendingCount();
    // An empty statement means the count is already known to the rows.
    if (statement.text.isEmpty()) {
        showCount(rows.count());
        return;
    }
    // Counting many rows takes as long as reading them all: it runs beside
    // the window, which shows the number when it comes.
    auto* count = new BackgroundCount(m_data.database().params(), statement, this);
    connect(count, &BackgroundCount::counted, this, [this](int found) {
        m_data.search().rows().setCount(found);
        showCount(found);
    });
}

void TfSearchResults::showCount(int found)
{
    m_persons->setText(QStringLiteral("Лиц: %1").arg(found));
}

void TfSearchResults::buildWindow()
{
    m_tools = new QWidget(this);
    QHBoxLayout* tools = ui::addOpenExitTools(*this, "tbOpen", [this] { tbOpenClick(); });
    tools->setContentsMargins(0, 0, 0, 0);
    m_tools->setLayout(tools);

    m_model = new FoundPersonsModel(m_data.search(), this);
    m_dbgDistinctPerson = new QTableView(this);
    m_dbgDistinctPerson->setObjectName(QStringLiteral("dbgDistinctPerson"));
    m_dbgDistinctPerson->setModel(m_model);
    ui::showRowsOnly(*m_dbgDistinctPerson);
    QList<int> widths;
    for (int column = 0; column < FoundPersonsModel::ColumnCount; ++column)
        widths << FoundPersonsModel::width(FoundPersonsModel::Column(column));
    ui::setColumnWidths(*m_dbgDistinctPerson, widths);
    // Clicking a header re-sorts the search by that column's field.
    connect(m_dbgDistinctPerson->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfSearchResults::sortBy);
    connect(m_dbgDistinctPerson, &QTableView::doubleClicked, this, &TfSearchResults::tbOpenClick);
    // Every change of the current row refreshes the details.
    connect(m_dbgDistinctPerson->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfSearchResults::refreshDetails);

    m_details = new QWidget(this);
    auto* details = new QHBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    m_categories = detailGrid("DBGrid2", {QStringLiteral("Категория")});
    m_addresses = detailGrid("DBGrid3", {QStringLiteral("Область"), QStringLiteral("Нас. пункт"),
                                         QStringLiteral("Адрес на год"), QStringLiteral("Источник данных об адресе")});
    m_categories->setMaximumWidth(160);
    details->addWidget(m_categories);
    details->addWidget(m_addresses, 1);

    m_splitter = new QSplitter(Qt::Vertical, this);
    // Neither part can be collapsed to nothing. Stretch factor 1 gives the grid the extra height.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_dbgDistinctPerson);
    m_splitter->addWidget(m_details);
    m_splitter->setStretchFactor(0, 1);
    // Moving the splitter changes the height of the details, and the minimum window height follows
    // it.
    connect(m_splitter, &QSplitter::splitterMoved, this, &TfSearchResults::followMinimumHeight);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    statusPanel(status, "panelCriteria", QStringLiteral("Подходят под критерии поиска."));
    m_persons = statusPanel(status, "panelPersons", {});
    m_categoryCount = statusPanel(status, "panelCategories", {});
    m_addressCount = statusPanel(status, "panelAddresses", {});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tools);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(status);
    resize(860, 560);
}

QTableWidget* TfSearchResults::detailGrid(const char* name, const QStringList& titles)
{
    auto* grid = new QTableWidget(0, int(titles.size()), this);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(titles);
    grid->horizontalHeader()->setSectionsClickable(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    ui::showRowsOnly(*grid);
    return grid;
}

int TfSearchResults::currentRow() const { return m_dbgDistinctPerson->currentIndex().row(); }

void TfSearchResults::selectRow(int row)
{
    // An out-of-range row leaves the current index as it is, but the details are still refreshed.
    if (row >= 0 && row < m_model->rowCount())
        m_dbgDistinctPerson->setCurrentIndex(m_model->index(row, FoundPersonsModel::Surname));
    refreshDetails();
}

void TfSearchResults::sortBy(int column)
{
    // Sorting replaces the rows under the model, so the model is reset and the first row is
    // selected.
    m_data.search().SortSearchResults(FoundPersonsModel::field(FoundPersonsModel::Column(column)));
    m_model->reload();
    selectRow(0);
}

void TfSearchResults::refreshDetails()
{
    const int row = currentRow();
    PersonSearch& search = m_data.search();
    // Without a valid current row, the details are requested for person 0.
    const qint64 person = row >= 0 && row < m_model->rowCount() ? search.at(row).personId : 0;

    const QList<int> categories = search.categoriesOf(person);
    m_categories->setRowCount(int(categories.size()));
    for (int i = 0; i < categories.size(); ++i)
        fillRow(m_categories, i, {QString::number(categories.at(i))});
    m_categoryCount->setText(QStringLiteral("Категорий выбранного лица: %1").arg(categories.size()));

    const QList<FoundAddress> addresses = search.addressesOf(person);
    m_addresses->setRowCount(int(addresses.size()));
    for (int i = 0; i < addresses.size(); ++i) {
        const FoundAddress& address = addresses.at(i);
        fillRow(m_addresses, i, {address.oblast, address.place, QString::number(address.year), address.source});
    }
    m_addressCount->setText(QStringLiteral("Адресов выбранного лица: %1").arg(addresses.size()));
}

void TfSearchResults::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    refreshDetails();
    // On show the details are refreshed and the minimum height is taken from the laid-out sizes.
    followMinimumHeight();
}

void TfSearchResults::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    followMinimumHeight();
}

void TfSearchResults::followMinimumHeight()
{
    // Keeps room for the tools, the splitter handle, the details and GridReserve pixels of grid,
    // so that the grid cannot be squeezed out.
    setMinimumHeight(m_tools->height() + m_splitter->handleWidth() + m_details->height() + GridReserve);
}

void TfSearchResults::tbOpenClick()
{
    // Nothing opens when no row is current.
    if (currentRow() < 0)
        return;
    try {
        // openOnce repeats while a chain of linked persons continues. An error ends the chain, is
        // shown, and this window reappears.
        while (openOnce()) {
        }
    } catch (const Error& error) {
        ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message(), error.details());
        show();
    }
    // The next open starts a fresh history from the grid.
    m_data.state().HistoryResetFlag = true;
}

bool TfSearchResults::openOnce()
{
    ProgramState& state = m_data.state();
    CurrentPersonRecord& person = state.CurrentPerson;
    // A fresh open loads the selected or chosen linked person and makes it the only history entry.
    if (state.HistoryResetFlag) {
        loadFromGrid(state.OpenLinkedPersonFlag);
        state.PersonHistory = {QString::number(person.personId.value_or(0))};
    }
    state.HistoryResetFlag = false;
    // LinkedListRecNo restarts at 1 unless this pass comes from or goes to a linked person.
    if (!state.OpenLinkedPersonFlag && !state.FromLinkedPersonFlag)
        state.LinkedListRecNo = 1;

    // Closing a list reached through a link goes back to the previous person.
    bool goingBack = state.PersonHistory.size() > 1 && !state.OpenLinkedPersonFlag;
    // Going back drops the last person and makes the one before it current: history [5, 9] becomes
    // [5], and person 5 reopens.
    if (goingBack) {
        state.PersonHistory.removeLast();
        person.personId = state.PersonHistory.last().toLongLong();
    }
    // A deleted person marks the search for refreshing and cancels going back.
    if (state.PersonDeletedFlag) {
        state.SearchRefreshFlag = true;
        goingBack = false;
    }
    state.SearchResultsRecNo = currentRow() + 1;
    // A person reached by going back, or after a deletion, is read again from the database.
    // Otherwise the person comes from the grid or from the linked list.
    if (goingBack || state.PersonDeletedFlag)
        m_data.search().loadFromDatabase(person.personId.value_or(0), person);
    else
        loadFromGrid(state.OpenLinkedPersonFlag);
    // Opening a linked person appends it to the history, so that closing its list later goes back
    // to the previous person.
    if (state.OpenLinkedPersonFlag)
        state.PersonHistory << QString::number(person.personId.value_or(0));
    // The flags are moved along before the list runs, because the list may set
    // OpenLinkedPersonFlag or PersonDeletedFlag, and both are read after it closes.
    state.FromLinkedPersonFlag = state.OpenLinkedPersonFlag;
    state.OpenLinkedPersonFlag = false;
    state.PersonDeletedFlag = false;

    hide();
    // When going back, the list opens its linked-persons window at once.
    m_documentLists.showDocumentList(goingBack, this);

    const bool linked = state.OpenLinkedPersonFlag || state.FromLinkedPersonFlag;
    const bool changed =
        state.PersonDeletedFlag || state.CardSavedFlag || state.DocumentDeletedFlag || state.SearchRefreshFlag;
    // Data changed outside any chain rejects this window. TfSearch then sees the same flags and
    // searches again.
    if (changed && state.PersonHistory.size() == 1 && !linked) {
        // The rows are stale: the search runs again once the window is closed.
        reject();
        return false;
    }
    show();
    // The loop continues while a link is being followed or the history still holds a previous
    // person to return to.
    return linked || state.PersonHistory.size() > 1;
}

void TfSearchResults::loadFromGrid(bool fromLinkedList)
{
    ProgramState& state = m_data.state();
    PersonSearch& search = m_data.search();
    // LinkedListRecNo is 1-based, so record 1 is index 0.
    if (fromLinkedList)
        search.loadFromLinked(m_data.documents().linkedPersons().at(state.LinkedListRecNo - 1), state.CurrentPerson);
    else
        search.loadFromResults(search.at(currentRow()), state.CurrentPerson);
}

} // namespace tolma::entry
