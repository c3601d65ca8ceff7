/*
 * Shows a person list with its criteria box. Opening a row loads that row's person and shows the
 * document list, looping for as long as that list asks for a linked person. The state's
 * OpenLinkedPersonFlag and FromLinkedPersonFlag carry each switch between the row's person and a
 * linked one. The window hides while the document list is up and shows again afterwards. The
 * exception is a deletion or a saved card with no linked switch pending: then it accepts instead
 * of showing.
 */
#include "TfPersList.h"

#include "CriteriaBox.h"
#include "ListGrid.h"

#include "core/Error.h"
#include "data/TdmData.h"
#include "search/DocumentListOpener.h"
#include "ui/Prompter.h"

#include <QGroupBox>
#include <QPlainTextEdit>

namespace tolma::entry::lists {

namespace {

ListMemory personListMemory(ProgramState& state)
{
    return {state.SavedPersonListSort, state.SavedPersonListRecNo, state.LastPersonListKind};
}

const ListWindowLook PersonListLook{"fPersList", QStringLiteral("Список лиц"), "tbOpen", QStringLiteral("Открыть"),
                                    "gbPersList", "dbgPersList"};

bool anyChange(const ProgramState& state)
{
    // Any one of these flags means a person, card or document changed, so the rows may no longer
    // match the database.
    return state.PersonDeletedFlag || state.CardSavedFlag || state.DocumentDeletedFlag;
}

} // namespace

TfPersList::TfPersList(TdmData& data, const QString& title, DocumentListOpener& documentLists, QWidget* parent)
    : ListWindowBase(data, title, personListMemory(data.state()), PersonListLook, parent), m_documentLists(documentLists)
{
    addAboveList(criteriaBox(this, QStringLiteral("Критерии"), "reListParams", m_reListParams));
}

void TfPersList::setCriteriaText(const QString& text) { setCriteriaBoxText(m_reListParams, text); }

void TfPersList::openRow()
{
    ProgramState& state = m_data.state();
    // The linked list position goes back to 1 only when the open is not part of a switch to or
    // from a linked person.
    if (!state.OpenLinkedPersonFlag && !state.FromLinkedPersonFlag)
        state.LinkedListRecNo = 1;
    rememberSortAndRow();
    // The person id comes from the current row's "Ид лица" column; recNo counts from 1.
    const qint64 person = grid().rows().text(grid().recNo() - 1, QStringLiteral("Ид лица")).toLongLong();
    try {
        // A linked person chosen in the document list is opened at once;
        // closing it returns to this row's person with its linked persons shown.
        for (;;) {
            // LinkedListRecNo counts from 1, so record 1 picks the first linked person.
            if (state.OpenLinkedPersonFlag)
                m_data.search().loadFromLinked(m_data.documents().linkedPersons().at(state.LinkedListRecNo - 1),
                                               state.CurrentPerson);
            else if (!m_data.search().loadFromDatabase(person, state.CurrentPerson))
                throw Error(QStringLiteral("Лицо этой строки списка не найдено в базе данных."));
            // showLinked keeps the old "from linked" flag before the flags shift. For example, if
            // the document list sets OpenLinkedPersonFlag, the next pass loads the linked person
            // and sets FromLinkedPersonFlag. The pass after that reloads the row's person with
            // showLinked true and clears the flag.
            const bool showLinked = state.FromLinkedPersonFlag;
            state.FromLinkedPersonFlag = state.OpenLinkedPersonFlag;
            state.OpenLinkedPersonFlag = false;
            hide();
            m_documentLists.showDocumentList(showLinked, this);
            const bool linked = state.OpenLinkedPersonFlag || state.FromLinkedPersonFlag;
            if (anyChange(state) && !linked) {
                // The rows are stale: the flow rebuilds the list.
                accept();
                return;
            }
            if (!linked)
                break;
        }
    } catch (const Error& error) {
        // Both flags are cleared, so the next open starts with the row's own person.
        state.OpenLinkedPersonFlag = state.FromLinkedPersonFlag = false;
        ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message());
    }
    show();
}

// The trailing newline ends the criteria text that is printed.
QString TfPersList::printCriteria() const { return m_reListParams->toPlainText() + u'\n'; }

} // namespace tolma::entry::lists
