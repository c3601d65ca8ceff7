// Change tracking and the save, cancel, close and dictionary protocols of a card.
#include "cards/TfCard.h"

#include "cards/CardGrid.h"
#include "cards/MaskedEdit.h"
#include "cards/SaveAttempt.h"
#include "cards/WorkTableModel.h"

#include "data/TdmData.h"

#include "core/Error.h"

#include "ui/Prompter.h"

#include <QDateTime>
#include <QShowEvent>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <utility>

namespace tolma::entry {

namespace {

const QString SaveQuestion = QStringLiteral("Сохранить внесённые изменения?");
const QString CancelQuestion = QStringLiteral("Отменить внесённые изменения?");

// A length of -1 takes the rest of the text. Blank or non-numeric parts give 0 through toInt.
int datePart(const QString& text, int from, int length) { return text.mid(from, length).trimmed().toInt(); }

} // namespace

QString TfCard::statusText(int panel) const { return (panel == 0 ? m_statusSaved : m_statusModified)->text(); }

// Reads the field as dd.MM.yyyy: "05.03.2021" gives day 5, month 3 and year 2021. Without a date
// field, the result is all zeros.
ExaminationDate TfCard::editedDate() const
{
    if (!m_dateField)
        return {};
    const QString text = m_dateField->fieldText();
    return {datePart(text, 6, -1), datePart(text, 3, 2), datePart(text, 0, 2)};
}

void TfCard::CheckControlStateChanges()
{
    try {
        SetModified(m_tracker.differs());
    } catch (const std::exception&) {
        // A data-change event must not fail over a comparison; the state stays as it was.
    }
}

// Save needs an editable card, but Cancel is enabled by modification alone, so a read-only card
// can still undo its changes.
void TfCard::SetModified(bool modified)
{
    m_modified = modified;
    m_tbSave->setEnabled(modified && m_editable);
    m_tbCancel->setEnabled(modified);
    m_statusModified->setText(modified ? QStringLiteral("Имеются несохранённые изменения")
                                       : QStringLiteral("Нет несохранённых изменений"));
}

// Records both the field texts and the workspace's work tables, then clears the modified state.
void TfCard::TakeSnapshot()
{
    m_tracker.takeFieldSnapshot();
    m_data.takeSnapshot(m_workspace);
    SetModified(false);
}

// Grids are reloaded after the work tables are restored, so they show the restored rows. The state
// is recomputed rather than simply cleared.
void TfCard::RestoreSnapshot()
{
    m_tracker.restoreFieldSnapshot();
    m_data.restoreSnapshot(m_workspace);
    for (CardGrid* grid : std::as_const(m_grids)) {
        grid->workModel()->reload();
        grid->leave();
    }
    CheckControlStateChanges();
}

// Only shows that the program requests run this, not system restores. The snapshot follows
// prepareShow, so whatever prepareShow sets does not count as a user change.
void TfCard::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        // The registration card leaves the layout as the user had it.
        if (m_kind != CardKind::Registration && m_layouts)
            m_layouts->activate(KeyboardLayout::Russian);
        prepareShow();
        TakeSnapshot();
    }
    QDialog::showEvent(event);
}

void TfCard::leaveGrids(const QList<CardGrid*>& grids)
{
    for (CardGrid* grid : grids)
        grid->leave();
}

// The first grid holding refused rows fails the save. Its section is named on the attempt before
// the throw, so the message can point to it.
void TfCard::requireGridsPosted(SaveAttempt& attempt) const
{
    for (const CardGrid* grid : m_grids) {
        if (grid->workModel()->hasUnpostedEdits()) {
            attempt.writingSection(grid->sectionLabel());
            throw Error(QStringLiteral("Строки таблицы не записаны: ") + grid->workModel()->postError());
        }
    }
}

// Validation runs before the transaction opens. On any std::exception the transaction is rolled
// back, the saved flag is cleared, identifiers assigned during the attempt are dropped, and the
// error is shown. Only after a commit does the loaded date follow the edited date and a new
// snapshot start.
bool TfCard::SaveCard()
{
    // What is typed into an open cell is part of the document.
    leaveGrids(m_grids);
    if (!ValidateCard())
        return false;
    SaveAttempt attempt(m_data);
    try {
        m_data.BeginWork();
        requireGridsPosted(attempt);
        writeCard(attempt);
        m_data.state().setSavedPerson(savedPerson());
        m_data.CommitWork();
    } catch (const std::exception& error) {
        m_data.RollbackWork();
        m_data.state().LastCardSavedFlag = false;
        attempt.forgetAssignedIdentifiers();
        ui::prompter().inform(this, ui::Prompter::Icon::Error,
                              saveErrorMessage(attempt, saveDebugText(error, m_data.database().dialect())));
        return false;
    }
    m_loadedDate = editedDate();
    TakeSnapshot();
    const QLocale locale;
    m_statusSaved->setText(QStringLiteral("Форма сохранена ")
                           + locale.toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ')
                           + locale.toString(QTime::currentTime(), QLocale::LongFormat));
    return true;
}

// Grids are left before m_modified is read, so rows just posted count as changes.
void TfCard::tbSaveClick()
{
    leaveGrids(m_grids);
    if (m_modified && ui::prompter().confirm(this, SaveQuestion))
        SaveCard();
}

// Only the grids a card names for cancel post their typed rows first.
void TfCard::tbCancelClick()
{
    leaveGrids(gridsPostedOnCancel());
    if (m_modified && ui::prompter().confirm(this, CancelQuestion))
        RestoreSnapshot();
}

// A read-only or unmodified card closes without asking. If Yes is chosen but the save fails, the
// card stays open.
void TfCard::reject()
{
    // Rows typed but not yet posted count as changes.
    leaveGrids(m_grids);
    if (m_modified && m_editable) {
        switch (ui::prompter().choose(this, SaveQuestion)) {
        case ui::Prompter::Choice::Cancel:
            return;
        case ui::Prompter::Choice::Yes:
            if (!SaveCard())
                return;
            break;
        case ui::Prompter::Choice::No:
            break;
        }
    }
    QDialog::reject();
}

CardGrid* TfCard::gridHolding(QWidget* widget) const
{
    for (CardGrid* grid : m_grids) {
        if (widget && (grid == widget || grid->isAncestorOf(widget)))
            return grid;
    }
    return nullptr;
}

// Grid enter and leave are called only when the focus crosses into, out of, or between grids. The
// dictionary button is updated only outside grids. The Latin layout is switched off for the old
// field before it is switched on for the new one.
void TfCard::focusChanged(QWidget* now)
{
    // Focus in another window (a pick list's drop-down, a message, the dictionary)
    // has not left the control; it comes back to it.
    if (!now || now->window() != this)
        return;
    QWidget* old = std::exchange(m_focused, now);
    CardGrid* newGrid = gridHolding(now);
    if (newGrid != m_focusedGrid) {
        if (CardGrid* oldGrid = std::exchange(m_focusedGrid, newGrid))
            oldGrid->leave();
        if (newGrid)
            newGrid->enter();
    }
    if (!newGrid)
        m_tbShowDict->setEnabled(m_dictionaries.contains(now));
    if (old && m_latinFields.contains(old))
        useLatinLayout(false);
    if (m_latinFields.contains(now))
        useLatinLayout(true);
}

// m_latinActive keeps repeated calls from reactivating the same layout.
void TfCard::useLatinLayout(bool latin)
{
    // Back to Russian only where entering a Latin field had switched away from it.
    if (!m_layouts || latin == m_latinActive)
        return;
    m_latinActive = latin;
    m_layouts->activate(latin ? KeyboardLayout::English : KeyboardLayout::Russian);
}

// A grid cell uses the dictionary registered for its column, and any other control uses its own.
// Without a dictionary or a request function, nothing happens. The code filter is the cell's or
// field's trimmed text. A chosen code is written through the grid's model or into the field.
void TfCard::tbShowDictClick()
{
    QWidget* focused = focusWidget();
    CardGrid* grid = gridHolding(focused);
    // The look-up starts from what was typed, and its choice must not be overwritten by the editor later.
    if (grid)
        grid->closeOpenEditor();
    const QModelIndex cell = grid ? grid->currentIndex() : QModelIndex();
    std::optional<GridDictionary> dictionary;
    if (grid && m_gridDictionaries.value(grid).contains(cell.column()))
        dictionary = m_gridDictionaries.value(grid).value(cell.column());
    else if (!grid && m_dictionaries.contains(focused))
        dictionary = GridDictionary{m_dictionaries.value(focused)};
    if (!dictionary || !m_dictionaryRequest)
        return;
    auto* field = qobject_cast<MaskedEdit*>(focused);
    const QString code = (grid ? cell.data().toString() : field ? field->fieldText() : QString()).trimmed();
    const QString name =
        dictionary->nameColumn >= 0 ? cell.siblingAtColumn(dictionary->nameColumn).data().toString().trimmed() : QString();
    const std::optional<QString> chosen = m_dictionaryRequest(this, dictionary->dictionary, code, name);
    if (!chosen)
        return;
    if (grid)
        grid->model()->setData(cell, *chosen);
    else if (field)
        field->setFieldText(*chosen);
}

} // namespace tolma::entry
