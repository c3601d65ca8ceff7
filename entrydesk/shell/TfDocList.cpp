/*
 * Builds the per-person document dialog, which works through the shared program state of TdmData.
 * Each showing runs refreshPerson, which recomputes EditRights, the warning and linked-person
 * buttons and the person text. It then calls typeChanged, which fills the date list for the
 * checked form type and enables the buttons from those rights. Cards are reached through
 * DocumentCards: LastCardSavedFlag is cleared before a card runs and read afterwards to decide on
 * an error check. Child windows run while this dialog is hidden, and showing it again afterwards
 * triggers a fresh refresh.
 */
#include "shell/TfDocList.h"

#include "data/TdmData.h"
#include "lists/DataListFlow.h"
#include "shell/DocumentCards.h"
#include "shell/KeyboardLayouts.h"
#include "shell/TfLinkedPersList.h"
#include "shell/TfWarningList.h"

#include "core/Error.h"
#include "ui/KeyPreview.h"
#include "ui/ToolButton.h"
#include "ui/ModalRun.h"
#include "ui/Prompter.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace tolma::entry {

namespace {

// Form type of each item of "Сведения".
constexpr std::array<int, 4> DocumentTypes{1, 2, 4, 5};

const QString DeleteQuestion = QStringLiteral("Удалить выбранную форму КВИЛ?");
// Asked as a second confirmation only when a registration card (type 1) is deleted, because that
// removes the person together with all their forms.
const QString DeletePersonQuestion = QStringLiteral(
    "Удаление сведений о зарегистрированном лице приведёт к удалению всех заполненных форм КВИЛ на данное лицо! "
    "Вы уверены?\n\nВНИМАНИЕ!\nДопускается только удаление данных, внесённых по ошибке.\n"
    "Ни в коем случае не следует удалять данные на лиц, снятых с учёта (выбывших, исключенных, умерших), а также на "
    "лиц, сведения о которых предположительно были по ошибке включены в базу данных на вышестоящем уровне регистра.");

/// One form at a time is one person's only: the registration card and the death-cause form.
bool onePerPerson(int type) { return type == 1 || type == 5; }

} // namespace

TfDocList::TfDocList(TdmData& data, DocumentCards& cards, QWidget* parent)
    : QDialog(parent), m_data(data), m_cards(cards)
{
    setObjectName(QStringLiteral("fDocList"));
    setWindowTitle(m_data.state().prefixed(QStringLiteral("Формы КВИЛ")));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildWindow();
    setFixedSize(609, 316);
    m_keys = new ui::KeyPreview(*this, [this](QKeyEvent* event) { return keyPressed(event); });
}

TfDocList::~TfDocList() = default;

void TfDocList::buildWindow()
{
    auto* tools = new QHBoxLayout;
    m_tbAdd = ui::toolButton(this, "tbAdd", QStringLiteral("Добавить"), QStringLiteral("(N)"));
    m_tbEdit = ui::toolButton(this, "tbEdit", QStringLiteral("Редактировать"), QStringLiteral("(O)"));
    m_tbDelete = ui::toolButton(this, "tbDelete", QStringLiteral("Удалить"), QStringLiteral("(Delete)"));
    m_tbShowWarnings = ui::toolButton(this, "tbShowWarnings", QStringLiteral("Ошибки"), QStringLiteral("(W)"));
    m_tbShowPersonMatch = ui::toolButton(this, "tbShowPersonMatch", QStringLiteral("Связи"), QStringLiteral("(L)"));
    m_tbDataLists = ui::toolButton(this, "tbDataLists", QStringLiteral("Списки"), QStringLiteral("(R)"));
    m_tbExit = ui::toolButton(this, "tbExit", QStringLiteral("Выход"), QStringLiteral("(Escape)"));
    // Add and Связи stay disabled until the first refresh decides from the rights and the linked
    // persons.
    m_tbAdd->setEnabled(false);
    m_tbShowPersonMatch->setEnabled(false);
    for (QToolButton* button :
         {m_tbAdd, m_tbEdit, m_tbDelete, m_tbShowWarnings, m_tbShowPersonMatch, m_tbDataLists, m_tbExit})
        tools->addWidget(button);
    tools->setSpacing(2);
    tools->addStretch();
    connect(m_tbAdd, &QToolButton::clicked, this, &TfDocList::tbAddClick);
    connect(m_tbEdit, &QToolButton::clicked, this, &TfDocList::tbEditClick);
    connect(m_tbDelete, &QToolButton::clicked, this, &TfDocList::tbDeleteClick);
    connect(m_tbShowWarnings, &QToolButton::clicked, this, &TfDocList::tbShowWarningsClick);
    connect(m_tbShowPersonMatch, &QToolButton::clicked, this, &TfDocList::tbShowPersonMatchClick);
    connect(m_tbDataLists, &QToolButton::clicked, this, &TfDocList::tbDataListsClick);
    // Выход rejects, so done runs and resets the warning position and the remembered dates.
    connect(m_tbExit, &QToolButton::clicked, this, &QDialog::reject);

    auto* types = new QGroupBox(QStringLiteral("Сведения"), this);
    auto* typeLayout = new QVBoxLayout(types);
    m_rgDocType = new QButtonGroup(this);
    const QStringList items{QStringLiteral("о зарегистрированном лице"),
                            QStringLiteral("об изменениях в состоянии здоровья"),
                            QStringLiteral("об онкологическом заболевании"), QStringLiteral("о причинах смерти")};
    // Button ids 0 to 3 index both DocumentTypes and m_rememberedDates, so the order of these
    // items must match DocumentTypes.
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items.at(i), types);
        item->setObjectName(QStringLiteral("rgDocType%1").arg(i));
        m_rgDocType->addButton(item, i);
        typeLayout->addWidget(item);
    }
    // Checking a button this way emits no idClicked; the first date list comes from the refresh in
    // showEvent.
    m_rgDocType->button(0)->setChecked(true);
    connect(m_rgDocType, &QButtonGroup::idClicked, this, [this] {
        // Errors from reading the dates are shown in a message box and not let out of the slot.
        try {
            typeChanged();
        } catch (const Error& error) {
            reportFailure(error);
        }
    });

    auto* person = new QGroupBox(QStringLiteral("Лицо"), this);
    m_rePersData = new QPlainTextEdit(person);
    m_rePersData->setObjectName(QStringLiteral("rePersData"));
    m_rePersData->setReadOnly(true);
    m_rePersData->setFocusPolicy(Qt::NoFocus);
    (new QVBoxLayout(person))->addWidget(m_rePersData);

    auto* dates = new QGroupBox(QStringLiteral("Дата заполнения"), this);
    m_lbExamDates = new QListWidget(dates);
    m_lbExamDates->setObjectName(QStringLiteral("lbExamDates"));
    // Columns of dates filled top to bottom, as many as fit.
    m_lbExamDates->setFlow(QListView::TopToBottom);
    m_lbExamDates->setWrapping(true);
    m_lbExamDates->setResizeMode(QListView::Adjust);
    const QFontMetrics metrics(m_lbExamDates->font());
    // Each grid cell fits one dd.MM.yyyy date plus padding, so the dates line up in equal columns.
    m_lbExamDates->setGridSize(QSize(metrics.horizontalAdvance(QStringLiteral("00.00.0000")) + 12,
                                     metrics.height() + 4));
    (new QVBoxLayout(dates))->addWidget(m_lbExamDates);
    connect(m_lbExamDates, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1 is not stored, so an empty list keeps the row remembered for that type.
        if (row >= 0)
            m_rememberedDates[m_rgDocType->checkedId()] = row;
    });
    connect(m_lbExamDates, &QListWidget::itemDoubleClicked, this, [this] {
        // A double click acts only when Edit is enabled, which typeChanged ties to the list having
        // dates.
        if (m_tbEdit->isEnabled())
            tbEditClick();
    });

    auto* count = new QGroupBox(QStringLiteral("Всего"), this);
    m_reDocCount = new QLineEdit(count);
    m_reDocCount->setObjectName(QStringLiteral("reDocCount"));
    m_reDocCount->setReadOnly(true);
    m_reDocCount->setFocusPolicy(Qt::NoFocus);
    (new QVBoxLayout(count))->addWidget(m_reDocCount);

    auto* left = new QVBoxLayout;
    left->addWidget(types);
    left->addWidget(person, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(dates, 1);
    right->addWidget(count);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(body, 1);
    m_lbExamDates->setFocus();
}

void TfDocList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    refresh();
    // The flag is cleared first so later showings, after hide and show around child windows, do
    // not reopen the linked persons; the zero-delay timer starts them after showEvent has
    // returned.
    if (m_linkedOnShow) {
        m_linkedOnShow = false;
        QTimer::singleShot(0, this, &TfDocList::tbShowPersonMatchClick);
    }
}

void TfDocList::refresh()
{
    try {
        refreshPerson();
    } catch (const Error& error) {
        reportFailure(error);
    }
}

void TfDocList::reportFailure(const Error& error)
{
    ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message());
}

void TfDocList::refreshPerson()
{
    ProgramState& state = m_data.state();
    // A CurrentPerson without an identifier is read as person 0.
    const qint64 person = state.CurrentPerson.personId.value_or(0);
    PersonDocuments& documents = m_data.documents();
    // The rights go into the shared state, where editRight reads them for each form type.
    state.EditRights = documents.EditRights(person);
    // Warnings are rebuilt on every refresh, so the Ошибки button follows the latest saves and
    // deletions.
    rebuildWarnings();
    m_tbShowPersonMatch->setEnabled(documents.FillLinkedPersons(person));
    m_rePersData->setPlainText(personLines(state.CurrentPerson));
    // typeChanged comes last because it reads the EditRights set just above.
    typeChanged();
}

void TfDocList::rebuildWarnings()
{
    const qint64 person = m_data.state().CurrentPerson.personId.value_or(0);
    m_tbShowWarnings->setEnabled(m_data.documents().BuildPersonWarnings(person));
}

// Maps the checked item to its form type: e.g. the third item (id 2) gives form type 4.
int TfDocList::documentType() const { return DocumentTypes.at(m_rgDocType->checkedId()); }

bool TfDocList::editRight() const
{
    const EditRightsFlags& rights = m_data.state().EditRights;
    switch (documentType()) {
    case 1:
        return rights.registrationCard;
    case 2:
        return rights.coupon;
    case 4:
        return rights.oncology;
    // Only type 5, the death-cause form, reaches this case.
    default:
        return rights.deathCause;
    }
}

void TfDocList::typeChanged()
{
    const int type = documentType();
    const QStringList dates =
        m_data.documents().ListDocumentDates(m_data.state().CurrentPerson.personId.value_or(0), type);
    const int remembered = m_rememberedDates[m_rgDocType->checkedId()];
    // Signals are blocked so that clearing and refilling the list do not overwrite the row
    // remembered for this type through currentRowChanged.
    m_lbExamDates->blockSignals(true);
    m_lbExamDates->clear();
    m_lbExamDates->addItems(dates);
    // A remembered row past the end falls back to the last date: a remembered 3 with two dates
    // selects row 1. With no dates the row is -1 and nothing is selected.
    m_lbExamDates->setCurrentRow(remembered < dates.size() ? remembered : int(dates.size()) - 1);
    m_lbExamDates->blockSignals(false);
    m_reDocCount->setText(QString::number(dates.size()));

    const bool right = editRight();
    // For types 1 and 5, Add needs both the right and no date yet, so it turns off once one such
    // form exists. For types 2 and 4 the right alone is enough.
    m_tbAdd->setEnabled(onePerPerson(type) ? dates.isEmpty() && right : right);
    m_tbEdit->setEnabled(!dates.isEmpty());
    // Without the right the same button is labelled Просмотреть and still opens the selected card.
    m_tbEdit->setText(right ? QStringLiteral("Редактировать") : QStringLiteral("Просмотреть"));
    // Delete needs a selected date as well as the right for this form type.
    m_tbDelete->setEnabled(m_tbEdit->isEnabled() && right);
}

std::optional<DocumentKey> TfDocList::selectedDocument() const
{
    const QListWidgetItem* item = m_lbExamDates->currentItem();
    if (!item)
        return std::nullopt;
    const QString date = item->text();
    // The list text is dd.MM.yyyy, so characters 6–9 are the year, 3–4 the month and 0–1 the day.
    return DocumentKey{m_data.state().CurrentPerson.personId.value_or(0), date.mid(6, 4).toInt(),
                       date.mid(3, 2).toInt(), date.mid(0, 2).toInt(), documentType()};
}

void TfDocList::openDocument(const DocumentKey& document)
{
    ProgramState& state = m_data.state();
    // Cleared before the card runs, so that only a save made in this card leads to the error
    // check.
    state.LastCardSavedFlag = false;
    try {
        m_cards.open(document, this);
        if (state.LastCardSavedFlag)
            m_cards.checkErrors(this);
    } catch (const Error& error) {
        reportFailure(error);
    }
}

void TfDocList::tbEditClick()
{
    const auto document = selectedDocument();
    if (!document)
        return;
    // The list is hidden while the card runs; show() then triggers showEvent, which rereads the
    // dates and the buttons.
    hide();
    openDocument(*document);
    show();
}

void TfDocList::tbAddClick()
{
    ProgramState& state = m_data.state();
    // Follows the same pattern as openDocument, but show() is outside the try, so the list comes
    // back even when the card fails.
    hide();
    state.LastCardSavedFlag = false;
    try {
        m_cards.add(documentType(), this);
        if (state.LastCardSavedFlag)
            m_cards.checkErrors(this);
    } catch (const Error& error) {
        reportFailure(error);
    }
    show();
}

void TfDocList::tbDeleteClick()
{
    const auto document = selectedDocument();
    if (!document || !ui::prompter().confirm(this, DeleteQuestion))
        return;
    // Deleting the registration card removes the whole person, so that case asks a second time and
    // then closes the list instead of refreshing it.
    const bool wholePerson = document->type == 1;
    if (wholePerson && !ui::prompter().confirm(this, DeletePersonQuestion))
        return;
    try {
        m_data.documents().DeleteDocument(*document);
    } catch (const Error& error) {
        reportFailure(error);
        return;
    }
    ProgramState& state = m_data.state();
    // The person is gone, so PersonDeletedFlag is set in the shared state and the list closes.
    if (wholePerson) {
        state.PersonDeletedFlag = true;
        reject();
        return;
    }
    // After one form is deleted, the person's warnings are checked again and the list is reread,
    // because its dates and warnings have changed.
    state.DocumentDeletedFlag = true;
    m_cards.checkErrors(this);
    refresh();
}

void TfDocList::tbShowWarningsClick()
{
    ProgramState& state = m_data.state();
    // The warning list reopens for as long as a card was saved from it and warnings remain. Each
    // save runs the error check through openDocument, and show() rebuilds the warnings before the
    // loop condition reads the button.
    do {
        state.LastCardSavedFlag = false;
        hide();
        {
            // The inner scope destroys the warning window before the list is shown again.
            TfWarningList warnings(m_data, [this](const DocumentKey& document) { openDocument(document); }, this);
            ui::runModal(warnings);
        }
        // Without a save the warning position is reset to 1; after a save it is kept, so the
        // reopened list returns to the same place.
        if (!state.LastCardSavedFlag)
            state.WarningListRecNo = 1;
        show();
    } while (state.LastCardSavedFlag && m_tbShowWarnings->isEnabled());
}

void TfDocList::tbShowPersonMatchClick()
{
    ProgramState& state = m_data.state();
    const QList<LinkedPerson>& linked = m_data.documents().ShowLinkedPersons();
    // The remembered 1-based row is clamped to the list length: 5 with three linked persons
    // becomes 3, and an empty list gives 1.
    state.LinkedListRecNo = std::clamp(state.LinkedListRecNo, 1, std::max<int>(1, int(linked.size())));
    // Cleared so that only choosing Открыть in this window leaves the flag set.
    state.OpenLinkedPersonFlag = false;
    hide();
    {
        TfLinkedPersList window(m_data, this);
        // Closing without choosing a person resets the row to 1.
        if (ui::runModal(window) != QDialog::Accepted)
            state.LinkedListRecNo = 1;
    }
    show();
    // After a linked person is chosen, this list closes by reject and leaves OpenLinkedPersonFlag
    // and LinkedListRecNo in the state.
    if (state.OpenLinkedPersonFlag)
        reject();
}

void TfDocList::tbDataListsClick()
{
    hide();
    // The data lists open documents through openDocument, so saves made there also run the error
    // check.
    lists::DataListFlow flow(m_data, keyboardLayouts(), [this](const DocumentKey& document) { openDocument(document); },
                             this);
    flow.run();
    show();
}

bool TfDocList::keyPressed(QKeyEvent* event)
{
    // Keys with Ctrl or Alt are not handled here.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // A shortcut key counts as handled even when its button is disabled; only an enabled button is
    // clicked.
    const auto press = [](QToolButton* button) {
        if (button->isEnabled())
            button->click();
        return true;
    };
    switch (ui::layoutFreeKey(event)) {
    case Qt::Key_Delete:
        return press(m_tbDelete);
    case Qt::Key_L:
        return press(m_tbShowPersonMatch);
    case Qt::Key_N:
        return press(m_tbAdd);
    case Qt::Key_O:
        return press(m_tbEdit);
    case Qt::Key_R:
        return press(m_tbDataLists);
    case Qt::Key_W:
        return press(m_tbShowWarnings);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter edits the selected date, or adds a form when the list has none.
        return press(m_tbEdit->isEnabled() ? m_tbEdit : m_tbAdd);
    case Qt::Key_Escape:
        // Escape closes by reject, the same way Выход does.
        reject();
        return true;
    }
    return false;
}

void TfDocList::done(int result)
{
    ProgramState& state = m_data.state();
    // Every close, whichever way, resets the warning position and the remembered rows, so the next
    // opening starts at the first warning and at the first date of each type.
    state.WarningListRecNo = 1;
    m_rememberedDates.fill(0);
    QDialog::done(result);
}

} // namespace tolma::entry
