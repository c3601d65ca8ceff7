/*
 * Shows the unassigned persons of the segment (organisation 0) beside the chosen organisation's
 * persons. refresh rereads both lists from the database and retitles the boxes with their counts.
 * ">>" and "<<" pass the selected ids of one grid to movePersons with the target organisation,
 * then refresh. Each button is enabled only while its source grid has a selection. Next builds
 * TfDistribConfirm under attempt, because that page's constructor counts persons and can throw.
 */
#include "TfEditList.h"

#include "PersonGrid.h"
#include "PersonMove.h"
#include "Segment.h"
#include "TfDistribConfirm.h"
#include "TfMessage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <memory>

namespace tolma::recordshift {

namespace {

// A name over 40 characters keeps its first 40 and gains "...", so a 50-character name becomes 43
// characters.
QString shortName(const QString& name)
{
    return name.size() > 40 ? name.left(40) + QStringLiteral("...") : name;
}

} // namespace

TfEditList::TfEditList(WizardContext& context, QWidget* parent)
    : WizardPage(context, QStringLiteral("Редактирование списка лиц вручную"),
                 QStringLiteral("Добавьте лица к списку по данной организации, выбрав их из списка по региональному "
                                "сегменту (пока не распределённые по организациям лица), или удалите лица из списка по "
                                "организации - \"верните\" их в региональный сегмент."),
                 parent),
      m_segmentBox(new QGroupBox(this)),
      m_organisationBox(new QGroupBox(this)),
      m_segment(new PersonGrid(m_segmentBox)),
      m_organisation(new PersonGrid(m_organisationBox)),
      m_toOrganisation(new QPushButton(QStringLiteral(">>"), this)),
      m_toSegment(new QPushButton(QStringLiteral("<<"), this))
{
    setObjectName(QStringLiteral("fEditList"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    m_segment->setObjectName(QStringLiteral("dbgRC"));
    m_organisation->setObjectName(QStringLiteral("dbgOrg"));
    m_toOrganisation->setObjectName(QStringLiteral("bbToOrg"));
    m_toSegment->setObjectName(QStringLiteral("bbToRC"));
    // A selection change in either grid re-evaluates both buttons.
    for (auto [box, grid] : {std::pair{m_segmentBox, m_segment}, std::pair{m_organisationBox, m_organisation}}) {
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(grid);
        connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfEditList::updateButtons);
    }
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_toOrganisation);
    buttons->addWidget(m_toSegment);
    buttons->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_segmentBox, 1);
    lists->addLayout(buttons);
    lists->addWidget(m_organisationBox, 1);
    body()->addLayout(lists);
    resize(1100, 600);
    // Reading the lists happens in the constructor, so a database error leaves it as an exception.
    refresh();

    // ">>" moves the segment's selection to the chosen organisation. "<<" returns the
    // organisation's selection to SegmentOrganisation.
    connect(m_toOrganisation, &QPushButton::clicked, this, [this] { move(m_segment, m_context.organisation.id); });
    connect(m_toSegment, &QPushButton::clicked, this, [this] { move(m_organisation, SegmentOrganisation); });
    connect(nextButton(), &QPushButton::clicked, this, &TfEditList::bbNextClick);
    connect(backButton(), &QPushButton::clicked, this, &QDialog::reject);
    connect(cancelButton(), &QPushButton::clicked, this, [this] {
        m_context.cancel = true;
        reject();
    });
}

void TfEditList::refresh()
{
    // The bar has two steps, one per grid read.
    TfMessage wait(QStringLiteral("Выполнется построение списков лиц по региональному центру и учреждению..."), 2, this);
    m_segment->setRows(personRows(*m_context.db, SegmentOrganisation));
    wait.update(1);
    m_organisation->setRows(personRows(*m_context.db, m_context.organisation.id));
    wait.update(2);
    // The counts come from the grids' row counts after setRows.
    m_segmentBox->setTitle(QStringLiteral("Региональный сегмент: %1 чел.").arg(m_segment->rowCount()));
    m_organisationBox->setTitle(
        QStringLiteral("%1: %2 чел.").arg(shortName(m_context.organisation.name)).arg(m_organisation->rowCount()));
    updateButtons();
}

void TfEditList::updateButtons()
{
    m_toOrganisation->setEnabled(m_segment->selectionModel()->hasSelection());
    m_toSegment->setEnabled(m_organisation->selectionModel()->hasSelection());
}

void TfEditList::move(PersonGrid* from, int target)
{
    const QList<qint64> persons = from->selectedPersons();
    if (persons.isEmpty())
        return;
    // The page is disabled during the move, so events processed by the wait window cannot start a
    // second move.
    setEnabled(false);
    // These are two separate attempts, so the refresh runs even when the move failed, and the
    // grids then show what the database holds.
    attempt([&] {
        TfMessage wait(QStringLiteral("Выполняется обновление данных.\nЭто может занять длительное время."), MoveSteps, this);
        movePersons(*m_context.db, target, persons, wait);
    });
    attempt([this] { refresh(); });
    setEnabled(true);
}

void TfEditList::bbNextClick()
{
    std::unique_ptr<TfDistribConfirm> next;
    // The next page is constructed inside attempt and opened only when construction succeeded.
    if (attempt([&] { next = std::make_unique<TfDistribConfirm>(m_context, this); }))
        openNext(*next);
}

} // namespace tolma::recordshift
