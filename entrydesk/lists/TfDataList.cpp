#include "TfDataList.h"

#include "ListGrid.h"
#include "ListPrintout.h"
#include "PersonBox.h"
#include "TfListFields.h"
#include "WaitBox.h"
#include "lists/core/RowDocument.h"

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
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolma::entry::lists {

TfDataList::TfDataList(TdmData& data, const DataListKind& kind, OpenDocument openDocument, QWidget* parent)
    : QDialog(parent), m_data(data), m_kind(kind), m_openDocument(std::move(openDocument))
{
    setObjectName(QStringLiteral("fDataList"));
    setWindowTitle(data.state().prefixed(QStringLiteral("Список по данным на лицо")));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);

    auto* tools = new QHBoxLayout;
    m_tbEdit = ui::toolButton(this, "tbEdit", QStringLiteral("Форма"), QStringLiteral("(Enter)"));
    QToolButton* fields = ui::toolButton(this, "tbChooseFields", QStringLiteral("Поля списка"), QStringLiteral("(F)"));
    QToolButton* sort = ui::toolButton(this, "tbSort", QStringLiteral("Сброс сортировки"), QStringLiteral("(S)"));
    QToolButton* print = ui::toolButton(this, "tbPrint", QStringLiteral("Печать/экспорт"), QStringLiteral("(P)"));
    QToolButton* exit = ui::toolButton(this, "tbExit", QStringLiteral("Выход"), QStringLiteral("(Escape)"));
    for (QToolButton* button : {m_tbEdit, fields, sort, print, exit})
        tools->addWidget(button);
    tools->addStretch();
    connect(m_tbEdit, &QToolButton::clicked, this, &TfDataList::tbEditClick);
    connect(fields, &QToolButton::clicked, this, &TfDataList::tbChooseFieldsClick);
    connect(sort, &QToolButton::clicked, this, &TfDataList::tbSortClick);
    connect(print, &QToolButton::clicked, this, &TfDataList::tbPrintClick);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);

    m_gbAddParams = new QGroupBox(QStringLiteral("Дополнительные критерии отбора данных"), this);
    m_gbAddParams->setObjectName(QStringLiteral("gbAddParams"));
    m_reAddParams = new QPlainTextEdit(m_gbAddParams);
    m_reAddParams->setObjectName(QStringLiteral("reAddParams"));
    m_reAddParams->setReadOnly(true);
    m_reAddParams->setFocusPolicy(Qt::NoFocus);
    m_reAddParams->setFixedHeight(m_reAddParams->fontMetrics().lineSpacing() * 3);
    (new QVBoxLayout(m_gbAddParams))->addWidget(m_reAddParams);
    m_gbAddParams->hide();

    auto* listBox = new QGroupBox(kind.title, this);
    listBox->setObjectName(QStringLiteral("gbDataList"));
    m_grid = new ListGrid(listBox);
    m_grid->setObjectName(QStringLiteral("dbgDataList"));
    (new QVBoxLayout(listBox))->addWidget(m_grid);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfDataList::tbEditClick);
    connect(m_grid, &ListGrid::recNoChanged, this, &TfDataList::updatePanels);

    auto* status = new QStatusBar(this);
    m_count = new QLabel(status);
    m_count->setObjectName(QStringLiteral("recCount"));
    m_recNo = new QLabel(status);
    m_recNo->setObjectName(QStringLiteral("recNo"));
    status->addWidget(m_count, 1);
    status->addWidget(m_recNo, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(personBox(this, m_rePersData));
    layout->addWidget(m_gbAddParams);
    layout->addWidget(listBox, 1);
    layout->addWidget(status);
    resize(800, 560);

    m_chooser = std::make_unique<TfListFields>(data.state(), *m_grid, kind.title, ListColumnsFile(), this);
    new ui::KeyPreview(*this, [this](QKeyEvent* event) { return keyPressed(event); });
}

TfDataList::~TfDataList() = default;

void TfDataList::setRows(ListTable rows)
{
    m_grid->rows().setTable(std::move(rows));
    m_tbEdit->setEnabled(m_grid->rowCount() > 0);
    updatePanels();
}

void TfDataList::applyStoredColumns()
{
    const int width = m_chooser->LoadListFields();
    if (width > 0)
        resize(width, height());
    m_chooser->ApplyListFields();
}

void TfDataList::setPersonText(const QString& text) { m_rePersData->setPlainText(text); }

void TfDataList::setCriteriaText(const QString& text)
{
    m_reAddParams->setPlainText(text);
    m_gbAddParams->setVisible(!text.isEmpty());
}

void TfDataList::restoreSortAndRow()
{
    const ProgramState& state = m_data.state();
    if (!state.SavedDataListSort.isEmpty())
        m_grid->sortBy(state.SavedDataListSort);
    else
        m_grid->sortByDefault();
    m_grid->moveTo(state.SavedDataListRecNo);
}

void TfDataList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ProgramState& state = m_data.state();
    state.SavedDataListRecNo = std::clamp(state.SavedDataListRecNo, 1, std::max(1, m_grid->rowCount()));
    m_grid->moveTo(state.SavedDataListRecNo);
    m_grid->setFocus();
    updatePanels();
}

void TfDataList::updatePanels()
{
    m_count->setText(QStringLiteral("Число записей: %1").arg(m_grid->rowCount()));
    const int recNo = m_grid->recNo();
    m_recNo->setText(QStringLiteral("Номер записи: ") + (recNo > 0 ? QString::number(recNo) : QString()));
}

void TfDataList::tbEditClick()
{
    if (m_grid->rowCount() == 0)
        return;
    ProgramState& state = m_data.state();
    state.SavedDataListSort = m_grid->rows().sort();
    state.SavedDataListRecNo = m_grid->recNo();
    const int row = m_grid->recNo() - 1;
    std::optional<DocumentKey> document;
    try {
        document = rowDocument(m_data, m_kind, state.CurrentPerson.personId.value_or(0),
                               [&](const QString& field) { return m_grid->rows().text(row, field); });
    } catch (const Error& error) {
        ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message());
        return;
    }
    if (!document) {
        ui::prompter().inform(this, ui::Prompter::Icon::Information,
                              QStringLiteral("Форма КВИЛ этой строки списка не найдена."));
        return;
    }
    hide();
    m_openDocument(*document);
    if (state.LastCardSavedFlag)
        accept();
    else
        show();
}

void TfDataList::tbChooseFieldsClick()
{
    m_chooser->LoadListFields();
    m_chooser->setWindowTitle(m_data.state().prefixed(QStringLiteral("Поля списка")));
    ui::runModal(*m_chooser);
    updatePanels();
}

void TfDataList::tbSortClick()
{
    WaitBox wait(this, QStringLiteral("Идёт сортировка списка..."));
    m_grid->sortByDefault();
}

QString TfDataList::printCriteria() const
{
    QString text = QStringLiteral("Лицо.\n") + m_rePersData->toPlainText();
    if (!m_gbAddParams->isHidden())
        text += QStringLiteral("\nДополнительные критерии отбора данных.\n") + m_reAddParams->toPlainText();
    return text;
}

void TfDataList::tbPrintClick()
{
    const int recNo = m_grid->recNo();
    try {
        report::ReportPreview preview(ListPrintout::fromGrid(*m_grid, m_kind.title, printCriteria()).document(), this);
        preview.exec();
    } catch (const Error& error) {
        ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message());
    }
    m_grid->moveTo(recNo);
}

bool TfDataList::keyPressed(QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (ui::layoutFreeKey(event)) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_tbEdit->isEnabled())
            tbEditClick();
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

void TfDataList::done(int result)
{
    if (m_grid->rowCount() == 0)
        m_data.state().LastDataListKind = 0;
    m_chooser->StoreListWidth(width());
    QDialog::done(result);
}

} // namespace tolma::entry::lists
