/*
 * Edits the organisation list in a grid whose last, blank row takes a new record. A user edit
 * marks its row in m_dirtyRow. postPending writes that row through add or update, then reloads and
 * re-sorts. It runs when the cursor leaves the dirty row, on Enter, on a sort click, on Next and
 * on Cancel. m_filling stops programmatic fills and cursor moves from marking or posting.
 * Ctrl+Delete removes the current record. Next stores the chosen organisation in the context and
 * runs TfListEditType modally with this page hidden, returning here unless the wizard was
 * cancelled.
 */
#include "TfOrganizations.h"

#include "TfListEditType.h"
#include "TfMessage.h"

#include "ui/ModalRun.h"
#include "ui/Prompter.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace tolma::recordshift {

namespace {

const QString Updating = QStringLiteral("Выполняется обновление данных.\nЭто может занять длительное время.");

// An empty or missing cell gives 0, a number gives its value, and other text gives -1, so " 1 "
// gives 1 and "x" gives -1.
int flagOf(const QTableWidgetItem* item)
{
    const QString text = item ? item->text().trimmed() : QString();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : -1;
}

QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().trimmed() : QString();
}

} // namespace

TfOrganizations::TfOrganizations(WizardContext& context, QWidget* parent)
    : WizardPage(context, QStringLiteral("Выбор организации"),
                 QStringLiteral("Выберите организацию, для которой нужно сформировать базу данных. Вы также можете "
                                "изменять данные о ранее внесённых организациях или удалять данные об организации."),
                 parent),
      m_table(*context.db),
      m_grid(new QTableWidget(0, 4, this))
{
    setObjectName(QStringLiteral("fOrganizations"));
    m_grid->setObjectName(QStringLiteral("dbgOrganizations"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Название организации"), QStringLiteral("Код организации"),
                                       QStringLiteral("Редактирование СОЗ"), QStringLiteral("Редактирование СПС")});
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The flag columns are narrow: their captions set their width.
    for (int column = 1; column < m_grid->columnCount(); ++column)
        m_grid->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts by typing, double-clicking or the edit key. Return and Ctrl+Delete on the
    // grid itself are taken by eventFilter.
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::EditKeyPressed);
    m_grid->installEventFilter(this);
    body()->addWidget(m_grid);
    // This is the first page, so there is nothing to go back to.
    backButton()->setEnabled(false);
    resize(720, 420);
    // The first load is unsorted, since m_sortColumn starts at -1.
    m_rows = m_table.list();
    fill();

    // Only user edits mark a row. A single index is kept, so it holds the last edited row.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling)
            m_dirtyRow = item->row();
    });
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) { rowChanged(row, previousRow); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfOrganizations::sortBy);
    connect(nextButton(), &QPushButton::clicked, this, &TfOrganizations::bbNextClick);
    connect(cancelButton(), &QPushButton::clicked, this, &TfOrganizations::bbCancelClick);
}

void TfOrganizations::showEvent(QShowEvent* event)
{
    // The context's flags are reset every time the page is shown, including when bbNextClick shows
    // it again.
    m_context.resetFlags();
    WizardPage::showEvent(event);
}

void TfOrganizations::fill()
{
    m_filling = true;
    // There is one row more than the saved organisations. The blank last row has empty flag cells,
    // which flagOf reads as 0.
    m_grid->setRowCount(int(m_rows.size()) + 1);
    for (int row = 0; row <= m_rows.size(); ++row) {
        const Organisation organisation = row < m_rows.size() ? m_rows.at(row) : Organisation{};
        const bool saved = row < m_rows.size();
        const QStringList texts{organisation.name, organisation.code,
                                saved ? QString::number(organisation.editsOncology) : QString(),
                                saved ? QString::number(organisation.editsDeathCause) : QString()};
        for (int column = 0; column < texts.size(); ++column)
            m_grid->setItem(row, column, new QTableWidgetItem(texts.at(column)));
    }
    // A refill discards unposted edits, so nothing is left dirty.
    m_dirtyRow = -1;
    m_filling = false;
    // Next requires at least one saved organisation.
    nextButton()->setEnabled(!m_rows.isEmpty());
}

void TfOrganizations::reload(int currentId)
{
    m_rows = m_table.list();
    // Passing -1 reapplies the current sort without toggling it or posting, then refills.
    sortBy(-1);
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const Organisation& o) { return o.id == currentId; });
    // An id that is not found, such as 0 after a delete, selects the first row.
    const int row = found == m_rows.cend() ? 0 : int(found - m_rows.cbegin());
    // Guarded so this cursor move does not reach rowChanged and post.
    m_filling = true;
    m_grid->setCurrentCell(row, 0);
    m_filling = false;
}

bool TfOrganizations::postPending()
{
    if (m_dirtyRow < 0)
        return true;
    const int row = m_dirtyRow;
    // A row past the saved ones starts from Organisation{}, and an id of 0 takes the add branch
    // below.
    Organisation organisation = row < m_rows.size() ? m_rows.at(row) : Organisation{};
    organisation.name = cellText(m_grid, row, 0);
    organisation.code = cellText(m_grid, row, 1);
    organisation.editsOncology = flagOf(m_grid->item(row, 2));
    organisation.editsDeathCause = flagOf(m_grid->item(row, 3));
    const bool posted = attempt([&] {
        checkFlags(organisation);
        if (organisation.id == 0) {
            // The stored record returned by add supplies the id that reload uses to reselect the
            // new row.
            organisation = m_table.add(organisation);
        } else {
            TfMessage wait(Updating, 3, this);
            m_table.update(organisation);
        }
    });
    // On failure the cursor returns to the dirty row and m_dirtyRow stays set. Returning false
    // stops the sort or Next that called this.
    if (!posted) {
        m_filling = true;
        m_grid->setCurrentCell(row, m_grid->currentColumn() < 0 ? 0 : m_grid->currentColumn());
        m_filling = false;
        return false;
    }
    reload(organisation.id);
    return true;
}

void TfOrganizations::rowChanged(int row, int previousRow)
{
    // Posts only when the cursor leaves the dirty row for a different row.
    if (m_filling || previousRow != m_dirtyRow || row == previousRow)
        return;
    postPending();
}

void TfOrganizations::deleteCurrent()
{
    const int row = m_grid->currentRow();
    // On the blank row or with no current row, refilling simply discards any typed text.
    if (row < 0 || row >= m_rows.size()) {
        fill();
        return;
    }
    if (!ui::prompter().confirm(this, QStringLiteral("Удалить запись?")))
        return;
    const int id = m_rows.at(row).id;
    attempt([&] {
        TfMessage wait(Updating, 3, this);
        m_table.remove(id);
    });
    // Whether the removal succeeded or not, the list is reread and the cursor goes to the first
    // row.
    reload(0);
}

void TfOrganizations::sortBy(int column)
{
    if (column >= 0) {
        // A sort click posts the pending edit first, and a failed post cancels the sort.
        if (!postPending())
            return;
        // This toggles as in PersonGrid: a repeat click flips the direction, and a new column
        // starts ascending.
        m_descending = column == m_sortColumn && !m_descending;
        m_sortColumn = column;
    }
    if (m_sortColumn >= 0) {
        const auto key = [this](const Organisation& o) -> QVariant {
            switch (m_sortColumn) {
            case 0: return o.name;
            case 1: return o.code;
            case 2: return o.editsOncology;
            default: return o.editsDeathCause;
            }
        };
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Organisation& a, const Organisation& b) {
            // Two compare calls give a three-way order. Values where neither is less, whether
            // equal or not comparable, tie, and the stable sort keeps their order.
            const int order = QVariant::compare(key(a), key(b)) == QPartialOrdering::Less ? -1
                : QVariant::compare(key(b), key(a)) == QPartialOrdering::Less             ? 1
                                                                                          : 0;
            return m_descending ? order > 0 : order < 0;
        });
    }
    fill();
}

bool TfOrganizations::eventFilter(QObject* watched, QEvent* event)
{
    // While a cell is edited its editor has the focus and handles the keys.
    if (watched == m_grid && event->type() == QEvent::KeyPress && QApplication::focusWidget() == m_grid) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter posts the edit without moving the cursor, and the key is consumed.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            postPending();
            return true;
        }
        // Only Ctrl+Delete deletes; a plain Delete passes through.
        if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier) {
            deleteCurrent();
            return true;
        }
    }
    return WizardPage::eventFilter(watched, event);
}

void TfOrganizations::bbNextClick()
{
    // A failed post keeps the user here. An empty list offers nothing to choose.
    if (!postPending() || m_rows.isEmpty())
        return;
    const int row = m_grid->currentRow();
    // With no valid current row the first organisation is taken.
    m_context.organisation = m_rows.at(row >= 0 && row < m_rows.size() ? row : 0);
    TfListEditType next(m_context, this);
    // runModal blocks until the later pages close, with this page hidden meanwhile.
    hide();
    ui::runModal(next);
    // A cancel on any later page closes this one too. Otherwise the list is reread with the chosen
    // organisation selected again.
    if (m_context.cancel) {
        reject();
        return;
    }
    reload(m_context.organisation.id);
    show();
}

void TfOrganizations::bbCancelClick()
{
    // The post's result is ignored, so the dialog closes even if the edit could not be saved.
    postPending();
    reject();
}

} // namespace tolma::recordshift
