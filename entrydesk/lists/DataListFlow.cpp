/*
 * Runs the data-list loop for the current person as a small state machine: choose a list kind,
 * enter extra criteria if the kind needs them, build the rows under a wait box, show the list,
 * then loop. Change flags left by cards or documents opened from the list force a rebuild. The
 * flow clears these flags while it runs and ORs everything it saw back into ProgramState at the
 * end, so callers still see them. FromDocumentListFlag is set on entry and cleared on exit.
 */
#include "DataListFlow.h"

#include "ListGrid.h"
#include "TfAddParamsOnePers.h"
#include "TfDataList.h"
#include "TfSelectDataList.h"
#include "WaitBox.h"
#include "lists/core/ErrorTypeChoice.h"
#include "lists/core/ListTable.h"

#include "core/Error.h"
#include "data/TdmData.h"
#include "ui/ModalRun.h"
#include "ui/Prompter.h"

#include <memory>

namespace tolma::entry::lists {

namespace {

/// The change flags a card or the document list leaves behind. The flow
/// clears them to rebuild its list, and hands on to the windows below it
/// (the search results) whatever it saw.
struct ChangeFlags {
    bool person = false;
    bool card = false;
    bool document = false;

    static ChangeFlags takeFrom(ProgramState& state)
    {
        // The flags are read and then cleared, so each change is taken once.
        const ChangeFlags flags{state.PersonDeletedFlag, state.CardSavedFlag, state.DocumentDeletedFlag};
        state.PersonDeletedFlag = state.CardSavedFlag = state.DocumentDeletedFlag = false;
        return flags;
    }
    bool any() const { return person || card || document; }
    void add(const ChangeFlags& other)
    {
        person |= other.person;
        card |= other.card;
        document |= other.document;
    }
    // giveBack uses OR, so flags that are already set stay set.
    void giveBack(ProgramState& state) const
    {
        state.PersonDeletedFlag |= person;
        state.CardSavedFlag |= card;
        state.DocumentDeletedFlag |= document;
    }
};

bool anyFlag(const ProgramState& state)
{
    return state.PersonDeletedFlag || state.CardSavedFlag || state.DocumentDeletedFlag;
}

} // namespace

DataListFlow::DataListFlow(TdmData& data, KeyboardLayouts& layouts, OpenDocument openDocument, QWidget* parent)
    : m_data(data), m_layouts(layouts), m_openDocument(std::move(openDocument)), m_parent(parent)
{
}

void DataListFlow::run()
{
    enum class Step { Choose, Criteria, Build, Done };
    ProgramState& state = m_data.state();
    state.FromDocumentListFlag = true;
    // Opened only for a kind that needs error types, and dropped when the loop ends.
    ErrorTypeChoice errorTypes(m_data, QStringLiteral("_OnePers"));
    ChangeFlags seen;
    std::unique_ptr<TfAddParamsOnePers> addParams;
    std::unique_ptr<TfDataList> list;
    const DataListKind* kind = nullptr;
    // While newList is true, the next build creates a new list window instead of reusing the old
    // one.
    bool newList = true;
    Step step = Step::Choose;

    while (step != Step::Done) {
        try {
            if (step == Step::Choose) {
                TfSelectDataList select(state, m_parent);
                select.setPersonText(personLines(state.CurrentPerson));
                // Cancelling the choice ends the flow.
                if (ui::runModal(select) != QDialog::Accepted) {
                    step = Step::Done;
                    continue;
                }
                state.SavedDataListSort.clear();
                state.SavedDataListRecNo = 1;
                // Choosing the same kind as last time keeps newList false here, but a kind with
                // criteria sets it true again in the Criteria step.
                newList = select.chosenKind() != state.LastDataListKind;
                state.LastDataListKind = select.chosenKind();
                kind = &dataListKind(select.chosenKind());
                // Reset so a previous kind's criteria window is never reused.
                addParams.reset();
                if (kind->extra != ExtraCriteria::None) {
                    if (kind->extra == ExtraCriteria::ErrorTypes)
                        errorTypes.open();
                    addParams = std::make_unique<TfAddParamsOnePers>(state, *kind, &errorTypes, m_layouts, m_parent);
                    addParams->setPersonText(personLines(state.CurrentPerson));
                }
                step = addParams ? Step::Criteria : Step::Build;
                continue;
            }
            if (step == Step::Criteria) {
                newList = true;
                // Cancelling the criteria returns to choosing a kind.
                step = ui::runModal(*addParams) == QDialog::Accepted ? Step::Build : Step::Choose;
                continue;
            }

            // A kind without criteria builds with default criteria.
            const DataListCriteria criteria = addParams ? addParams->criteria() : DataListCriteria{};
            ListTable rows;
            {
                // The wait box closes when this block ends, before the list is shown.
                WaitBox wait(m_parent, QStringLiteral("Идёт формирование выбранного списка..."));
                // A person without an id queries with 0.
                const qint64 person = state.CurrentPerson.personId.value_or(0);
                rows = readListTable(m_data, dataListQuery(m_data.database().dialect(), kind->number, person, criteria));
            }
            if (newList || !list) {
                // A new window applies its stored columns; a reused one keeps its columns and only
                // gets the new rows.
                list = std::make_unique<TfDataList>(m_data, *kind, m_openDocument, m_parent);
                list->setRows(std::move(rows));
                list->applyStoredColumns();
            } else {
                list->setRows(std::move(rows));
            }
            newList = false;
            // Flags are cleared before the list is shown, so any flag set afterwards means
            // something changed from within the list.
            seen.add(ChangeFlags::takeFrom(state));
            // A saved card may have changed the person's names.
            const QString personText = personLines(state.CurrentPerson);
            list->setPersonText(personText);
            if (addParams)
                addParams->setPersonText(personText);
            list->setCriteriaText(addParams ? addParams->criteriaText() : QString());
            list->restoreSortAndRow();
            ui::runModal(*list);
            // A change made from the list rebuilds the same list with FromDocumentListFlag
            // cleared. Otherwise the flow returns to the criteria, or to the choice of kind.
            if (anyFlag(state)) {
                state.FromDocumentListFlag = false;
                step = Step::Build;
            } else {
                step = addParams ? Step::Criteria : Step::Choose;
            }
        } catch (const Error& error) {
            ui::prompter().inform(m_parent, ui::Prompter::Icon::Error, error.message());
            // After an error the flow goes back to choosing a kind.
            step = Step::Choose;
        }
    }
    errorTypes.drop();
    // Collects flags set since the last rebuild, then hands back everything seen during the flow.
    seen.add(ChangeFlags::takeFrom(state));
    seen.giveBack(state);
    state.FromDocumentListFlag = false;
}

} // namespace tolma::entry::lists
