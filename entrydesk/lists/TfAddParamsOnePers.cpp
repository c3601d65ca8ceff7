#include "TfAddParamsOnePers.h"

#include "PersonBox.h"
#include "lists/core/ErrorTypeChoice.h"

#include "cards/MaskedEdit.h"
#include "data/ProgramState.h"
#include "shell/KeyboardLayouts.h"
#include "ui/KeyPreview.h"
#include "ui/ListWindow.h"
#include "ui/ToolButton.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolma::entry::lists {

namespace {

const QString CodeMask = QStringLiteral("!>l99c9;1; ");

/// Selected rows of @p grid, top down; the current row when none is selected.
QList<int> selectedRows(QTableWidget* grid)
{
    if (grid->rowCount() > 0 && grid->selectionModel()->selectedRows().isEmpty() && grid->currentRow() >= 0)
        grid->selectRow(grid->currentRow());
    QList<int> rows;
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

/// The error text of the row above the first selected one; empty at the top.
QString anchorAbove(QTableWidget* grid)
{
    const QList<int> rows = selectedRows(grid);
    return rows.isEmpty() || rows.first() == 0 ? QString() : grid->item(rows.first() - 1, 1)->text();
}

void fill(QTableWidget* grid, const QList<ErrorType>& types, const QString& anchor)
{
    grid->clearSelection();
    grid->setRowCount(int(types.size()));
    for (int row = 0; row < types.size(); ++row) {
        auto* form = new QTableWidgetItem(types.at(row).form);
        form->setData(Qt::UserRole, types.at(row).id);
        grid->setItem(row, 0, form);
        grid->setItem(row, 1, new QTableWidgetItem(types.at(row).text));
    }
    int target = 0;
    for (int row = grid->rowCount() - 1; row >= 0 && !anchor.isEmpty(); --row) {
        if (grid->item(row, 1)->text() == anchor) {
            target = row;
            break;
        }
    }
    if (grid->rowCount() > 0) {
        grid->setCurrentCell(target, 0);
        grid->selectRow(target);
    }
}

} // namespace

TfAddParamsOnePers::TfAddParamsOnePers(ProgramState& state, const DataListKind& kind, ErrorTypeChoice* errorTypes,
                                       KeyboardLayouts& layouts, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_errorTypes(errorTypes), m_layouts(layouts)
{
    setObjectName(QStringLiteral("fAddParamsOnePers"));
    setWindowTitle(state.prefixed(QStringLiteral("Дополнительные критерии отбора данных")));

    auto* tools = new QHBoxLayout;
    m_tbShowList = ui::toolButton(this, "tbShowList", QStringLiteral("Перейти к списку"), QStringLiteral("(Enter)"));
    QToolButton* exit = ui::toolButton(this, "tbExit", QStringLiteral("Выход"), QStringLiteral("(Escape)"));
    tools->addWidget(m_tbShowList);
    tools->addWidget(exit);
    tools->addStretch();
    connect(m_tbShowList, &QToolButton::clicked, this, &TfAddParamsOnePers::tbShowListClick);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(personBox(this, m_rePersData));
    if (kind.extra == ExtraCriteria::ErrorTypes) {
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
        layout->addWidget(buildErrorTypes(), 1);
        setMinimumSize(738, 571);
        fillGrids({}, {});
        m_dbgWarningDict->setFocus();
    } else {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        layout->addWidget(buildDiagnosisRange());
        setMinimumSize(676, 265);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        m_meCeDiagCodeLow->setFocus();
    }
    new ui::KeyPreview(*this, [this](QKeyEvent* event) { return keyPressed(event); });
}

QGroupBox* TfAddParamsOnePers::buildDiagnosisRange()
{
    auto* group = new QGroupBox(m_kind.title, this);
    group->setObjectName(QStringLiteral("gbCe"));
    auto* codes = new QGroupBox(QStringLiteral("Код диагноза по МКБ"), group);
    auto* row = new QHBoxLayout(codes);
    m_meCeDiagCodeLow = new MaskedEdit(QStringLiteral("meCeDiagCodeLow"), codes);
    m_meCeDiagCodeHigh = new MaskedEdit(QStringLiteral("meCeDiagCodeHigh"), codes);
    for (auto [label, field] : {std::pair{"c", m_meCeDiagCodeLow}, std::pair{"по", m_meCeDiagCodeHigh}}) {
        field->setEditMask(CodeMask);
        field->installEventFilter(this);
        row->addWidget(new QLabel(QString::fromUtf8(label), codes));
        row->addWidget(field);
    }
    row->addStretch();
    (new QVBoxLayout(group))->addWidget(codes);
    return group;
}

QTableWidget* TfAddParamsOnePers::errorGrid(QWidget* parent, const char* name)
{
    auto* grid = new QTableWidget(0, 2, parent);
    grid->setObjectName(QString::fromLatin1(name));
    ui::showRowsOnly(*grid);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setHorizontalHeaderLabels({QStringLiteral("Форма КВИЛ"), QStringLiteral("Ошибка")});
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 90);
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfAddParamsOnePers::updateButtons);
    return grid;
}

QGroupBox* TfAddParamsOnePers::buildErrorTypes()
{
    auto* group = new QGroupBox(m_kind.title, this);
    group->setObjectName(QStringLiteral("gbCi"));
    auto* dictionary = new QGroupBox(QStringLiteral("Справочник ошибок"), group);
    m_dbgWarningDict = errorGrid(dictionary, "dbgWarningDict");
    (new QVBoxLayout(dictionary))->addWidget(m_dbgWarningDict);
    auto* chosen = new QGroupBox(QStringLiteral("Ошибки для списка"), group);
    m_dbgWarningsForList = errorGrid(chosen, "dbgWarningsForList");
    (new QVBoxLayout(chosen))->addWidget(m_dbgWarningsForList);
    m_bbInsert = new QPushButton(QStringLiteral("Добавить ->"), group);
    m_bbInsert->setObjectName(QStringLiteral("bbInsertRecordToWarningsForList"));
    m_bbRemove = new QPushButton(QStringLiteral("<- Удалить"), group);
    m_bbRemove->setObjectName(QStringLiteral("bbRemoveRecordFromWarningsForList"));
    connect(m_bbInsert, &QPushButton::clicked, this, &TfAddParamsOnePers::bbInsertRecordToWarningsForListClick);
    connect(m_bbRemove, &QPushButton::clicked, this, &TfAddParamsOnePers::bbRemoveRecordFromWarningsForListClick);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_bbInsert);
    buttons->addWidget(m_bbRemove);
    buttons->addStretch();
    auto* row = new QHBoxLayout(group);
    row->addWidget(dictionary, 1);
    row->addLayout(buttons);
    row->addWidget(chosen, 1);
    return group;
}

void TfAddParamsOnePers::setPersonText(const QString& text) { m_rePersData->setPlainText(text); }

void TfAddParamsOnePers::fillGrids(const QString& dictionaryAnchor, const QString& listAnchor)
{
    fill(m_dbgWarningDict, m_errorTypes->dictionary(), dictionaryAnchor);
    fill(m_dbgWarningsForList, m_errorTypes->chosen(), listAnchor);
    updateButtons();
}

void TfAddParamsOnePers::updateButtons()
{
    if (m_kind.extra != ExtraCriteria::ErrorTypes)
        return;
    m_bbInsert->setEnabled(m_dbgWarningDict->selectionModel()->hasSelection());
    m_bbRemove->setEnabled(m_dbgWarningsForList->selectionModel()->hasSelection());
    m_tbShowList->setEnabled(m_dbgWarningsForList->rowCount() > 0);
}

void TfAddParamsOnePers::moveSelected(QTableWidget* from, bool add)
{
    const QString dictionaryAnchor = anchorAbove(m_dbgWarningDict);
    const QString listAnchor = anchorAbove(m_dbgWarningsForList);
    QStringList ids;
    for (const int row : selectedRows(from))
        ids << from->item(row, 0)->data(Qt::UserRole).toString();
    if (add)
        m_errorTypes->add(ids);
    else
        m_errorTypes->remove(ids);
    fillGrids(dictionaryAnchor, listAnchor);
}

void TfAddParamsOnePers::bbInsertRecordToWarningsForListClick() { moveSelected(m_dbgWarningDict, true); }
void TfAddParamsOnePers::bbRemoveRecordFromWarningsForListClick() { moveSelected(m_dbgWarningsForList, false); }

void TfAddParamsOnePers::tbShowListClick()
{
    if (m_tbShowList->isEnabled())
        accept();
}

DataListCriteria TfAddParamsOnePers::criteria() const
{
    DataListCriteria criteria;
    if (m_kind.extra == ExtraCriteria::DiagnosisRange) {
        criteria.lowCode = m_meCeDiagCodeLow->fieldText().trimmed();
        criteria.highCode = m_meCeDiagCodeHigh->fieldText().trimmed();
    } else if (m_errorTypes) {
        criteria.errorTypes = m_errorTypes->chosenIds();
    }
    return criteria;
}

QString TfAddParamsOnePers::criteriaText() const
{
    if (m_kind.extra == ExtraCriteria::ErrorTypes)
        return QStringLiteral("Список типов ошибок.");
    const DataListCriteria chosen = criteria();
    return QStringLiteral("Код диагноза по МКБ: c %1 по %2.").arg(chosen.lowCode, chosen.highCode);
}

bool TfAddParamsOnePers::keyPressed(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        if (auto* grid = qobject_cast<QTableWidget*>(focusWidget())) {
            grid->selectAll();
            return true;
        }
        return false;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        tbShowListClick();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

bool TfAddParamsOnePers::eventFilter(QObject* watched, QEvent* event)
{
    // ICD codes are Latin: the keyboard follows the code fields.
    if (event->type() == QEvent::FocusIn)
        m_layouts.activate(KeyboardLayout::English);
    else if (event->type() == QEvent::FocusOut)
        m_layouts.activate(KeyboardLayout::Russian);
    return QDialog::eventFilter(watched, event);
}

} // namespace tolma::entry::lists
