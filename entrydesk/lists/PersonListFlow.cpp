/*
 * Runs the person lists from basic criteria down to the list window. run() shows the basic
 * criteria dialog again and again, building a base list for each accepted set and handing it to
 * showLists(), which walks a small state machine: choose the kind, enter its additional criteria,
 * build and show the list, then step back. A list window is reused when the same kind is shown
 * again without new criteria, so its columns and sort survive. The change flags in ProgramState
 * decide whether a closed list is rebuilt, and they are cleared both before each showing and when
 * the flow ends.
 */
#include "PersonListFlow.h"

#include "TfAddParams.h"
#include "TfPersList.h"
#include "TfSearchParams.h"
#include "TfSelectPersList.h"
#include "WaitBox.h"
#include "lists/core/BasePersonList.h"
#include "lists/core/ErrorTypeChoice.h"
#include "lists/core/PagedListRows.h"
#include "lists/core/PersonListChoices.h"
#include "lists/core/PersonListKinds.h"

#include "core/Error.h"
#include "data/TdmData.h"
#include "ui/ModalRun.h"
#include "ui/Prompter.h"

#include <QDate>
#include <memory>

namespace tolma::entry::lists {

namespace {

/// A person or a document was changed from the list: it is rebuilt.
bool takeChangeFlags(ProgramState& state)
{
    // Reads all three flags before clearing them, so a true result means at least one was set
    // since the last call.
    const bool changed = state.PersonDeletedFlag || state.CardSavedFlag || state.DocumentDeletedFlag;
    state.PersonDeletedFlag = state.CardSavedFlag = state.DocumentDeletedFlag = false;
    return changed;
}

/// The criteria text of the list window.
QString listCriteriaText(const QString& basicText, const TfAddParams* addParams)
{
    // Without a dialog of additional criteria, the basic text stands alone with no section
    // headings.
    if (!addParams)
        return basicText;
    return QStringLiteral("Базовые критерии.\n") + basicText + QStringLiteral("\n\nДополнительные критерии.\n")
           + addParams->criteriaText();
}

} // namespace

PersonListFlow::PersonListFlow(TdmData& data, KeyboardLayouts& layouts, DocumentListOpener& documentLists,
                               QWidget* parent)
    : m_data(data), m_layouts(layouts), m_documentLists(documentLists), m_parent(parent)
{
}

void PersonListFlow::run()
{
    std::unique_ptr<TfSearchParams> params;
    try {
        // A failure here means there is no dialog to run, so the flow ends after the message.
        params = std::make_unique<TfSearchParams>(m_data, m_layouts, m_parent);
    } catch (const Error& error) {
        ui::prompter().inform(m_parent, ui::Prompter::Icon::Error, error.message());
        return;
    }
    // Each accepted basic dialog yields one base list, dropped again once its lists are left; the
    // loop ends when the operator rejects the basic dialog.
    while (ui::runModal(*params) == QDialog::Accepted) {
        const BaseCriteria criteria = params->criteria();
        try {
            buildBase(criteria);
        } catch (const Error& error) {
            ui::prompter().inform(m_parent, ui::Prompter::Icon::Error, error.message());
            // A base list that failed to build skips showLists and the drop, and the basic dialog
            // comes back.
            continue;
        }
        showLists(criteria, params->criteriaText());
        dropBasePersonList(m_data);
    }
    // Clears the flags so that changes made in these lists are not seen by whatever runs next.
    takeChangeFlags(m_data.state());
}

void PersonListFlow::buildBase(const BaseCriteria& criteria)
{
    WaitBox wait(m_parent, QStringLiteral("Идёт формирование базового списка лиц..."));
    // The wait box lives only for the length of the build; the current year is passed along with
    // the criteria.
    buildBasePersonList(m_data, criteria, QDate::currentDate().year());
}

void PersonListFlow::showLists(const BaseCriteria& criteria, const QString& basicText)
{
    enum class Step { Choose, Criteria, Build, Done };
    ProgramState& state = m_data.state();
    // One error-type choice serves every kind chosen during this base list; it is opened when its
    // kind is chosen and dropped on leaving.
    ErrorTypeChoice errorTypes(m_data, QString());
    std::unique_ptr<TfAddParams> addParams;
    std::unique_ptr<TfPersList> list;
    const PersonListKind* kind = nullptr;
    // True when the next built list needs a new window with stored columns; false reuses the
    // window and its columns and sort.
    bool newList = true;
    Step step = Step::Choose;

    while (step != Step::Done) {
        try {
            if (step == Step::Choose) {
                TfSelectPersList select(state, m_parent);
                select.setBasicText(basicText);
                if (ui::runModal(select) != QDialog::Accepted) {
                    step = Step::Done;
                    continue;
                }
                // A newly chosen kind starts at row 1 with no saved sort, so restoreSortAndRow()
                // falls back to the default sort.
                state.SavedPersonListSort.clear();
                state.SavedPersonListRecNo = 1;
                // Choosing the same kind as last time keeps newList false, unless a criteria step
                // sets it again.
                newList = select.chosenKind() != state.LastPersonListKind;
                state.LastPersonListKind = select.chosenKind();
                kind = &personListKind(select.chosenKind());
                // The previous kind's dialog is discarded even when the same kind is chosen again,
                // so its fields start empty.
                addParams.reset();
                if (kind->extra != PersonExtraCriteria::None) {
                    if (kind->extra == PersonExtraCriteria::ErrorTypes)
                        errorTypes.open();
                    addParams = std::make_unique<TfAddParams>(m_data, *kind, &errorTypes, m_layouts, m_parent);
                    addParams->setBasicText(basicText);
                }
                // Kinds without extra criteria go straight to building; the others pass through
                // their dialog first.
                step = addParams ? Step::Criteria : Step::Build;
                continue;
            }
            if (step == Step::Criteria) {
                // Any pass through the criteria dialog may change the rows, so the list is built
                // in a fresh window.
                newList = true;
                // Rejecting the criteria goes back to the choice of kind rather than out of the
                // flow.
                step = ui::runModal(*addParams) == QDialog::Accepted ? Step::Build : Step::Choose;
                continue;
            }

            std::unique_ptr<ListRows> rows;
            {
                WaitBox wait(m_parent, QStringLiteral("Идёт формирование выбранного списка..."));
                // Kinds without a criteria dialog query with default-constructed additional
                // criteria.
                const AdditionalCriteria additional = addParams ? addParams->criteria() : AdditionalCriteria{};
                rows = personListRows(m_data, personListQuery(m_data, kind->number, additional),
                                      listRepeatsPersons(m_data, kind->number, additional));
            }
            // The window is also created when none exists yet, for example after an error before
            // the first showing.
            if (newList || !list) {
                list = std::make_unique<TfPersList>(m_data, kind->title, m_documentLists, m_parent);
                list->setRows(std::move(rows));
                // Stored columns and width are applied only to a new window; a reused one keeps
                // what the operator set.
                list->applyStoredColumns();
            } else {
                list->setRows(std::move(rows));
            }
            newList = false;
            // Clears flags left over from earlier steps so that only changes made while this list
            // is open trigger a rebuild.
            takeChangeFlags(state);
            list->setCriteriaText(listCriteriaText(basicText, addParams.get()));
            list->restoreSortAndRow();
            ui::runModal(*list);
            // The sub-list is dropped after each showing, whether or not a rebuild follows.
            dropPersonSubList(m_data);
            if (takeChangeFlags(state)) {
                // Rebuilt with the same criteria; the list comes back on its saved sort and row.
                buildBase(criteria);
                // Going back to Build with newList false reuses the open window, so the rebuilt
                // rows come back under the same columns.
                step = Step::Build;
            } else {
                step = addParams ? Step::Criteria : Step::Choose;
            }
        } catch (const Error& error) {
            ui::prompter().inform(m_parent, ui::Prompter::Icon::Error, error.message());
            // After an error, the flow returns to the criteria if the kind has them, otherwise to
            // the choice of kind.
            step = addParams ? Step::Criteria : Step::Choose;
        }
    }
    errorTypes.drop();
}

} // namespace tolma::entry::lists
