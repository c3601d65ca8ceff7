/*
 * Shows one kind of data list for the current person. The constructor puts a read-only person box
 * and a hidden criteria box above the grid. Opening a row turns its fields into a document key and
 * passes it to the callback given at construction. The window hides while that document is open;
 * afterwards the state's LastCardSavedFlag decides whether it accepts or shows again. The
 * remembered sort, row number and last kind are taken from the program state's data-list fields.
 */
#include "TfDataList.h"

#include "ListGrid.h"
#include "PersonBox.h"
#include "lists/core/RowDocument.h"

#include "core/Error.h"
#include "data/TdmData.h"
#include "ui/Prompter.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tolma::entry::lists {

namespace {

ListMemory dataListMemory(ProgramState& state)
{
    return {state.SavedDataListSort, state.SavedDataListRecNo, state.LastDataListKind};
}

const ListWindowLook DataListLook{"fDataList", QStringLiteral("Список по данным на лицо"), "tbEdit",
                                  QStringLiteral("Форма"), "gbDataList", "dbgDataList"};

} // namespace

TfDataList::TfDataList(TdmData& data, const DataListKind& kind, OpenDocument openDocument, QWidget* parent)
    : ListWindowBase(data, kind.title, dataListMemory(data.state()), DataListLook, parent),
      m_kind(kind),
      m_openDocument(std::move(openDocument))
{
    addAboveList(personBox(this, m_rePersData));

    m_gbAddParams = new QGroupBox(QStringLiteral("Дополнительные критерии отбора данных"), this);
    m_gbAddParams->setObjectName(QStringLiteral("gbAddParams"));
    m_reAddParams = new QPlainTextEdit(m_gbAddParams);
    m_reAddParams->setObjectName(QStringLiteral("reAddParams"));
    m_reAddParams->setReadOnly(true);
    m_reAddParams->setFocusPolicy(Qt::NoFocus);
    // The box is fixed at three line spacings, so the criteria text has about three lines of room
    // and the box does not grow.
    m_reAddParams->setFixedHeight(m_reAddParams->fontMetrics().lineSpacing() * 3);
    (new QVBoxLayout(m_gbAddParams))->addWidget(m_reAddParams);
    // The box stays hidden until setCriteriaText gives it non-empty text. printCriteria uses this
    // hidden state to decide whether to print the section.
    m_gbAddParams->hide();
    addAboveList(m_gbAddParams);
}

void TfDataList::setPersonText(const QString& text) { m_rePersData->setPlainText(text); }

void TfDataList::setCriteriaText(const QString& text)
{
    m_reAddParams->setPlainText(text);
    // Empty text hides the whole group. That also drops the "Дополнительные критерии" section from
    // printCriteria.
    m_gbAddParams->setVisible(!text.isEmpty());
}

void TfDataList::openRow()
{
    ProgramState& state = m_data.state();
    rememberSortAndRow();
    // recNo counts from 1 but the rows are addressed from 0, so record 1 reads row 0.
    const int row = grid().recNo() - 1;
    std::optional<DocumentKey> document;
    try {
        // A missing current person is passed as id 0. rowDocument reads the row's fields through
        // the lambda, one field name at a time.
        document = rowDocument(m_data, m_kind, state.CurrentPerson.personId.value_or(0),
                               [&](const QString& field) { return grid().rows().text(row, field); });
    } catch (const Error& error) {
        // A resolving error only shows its message. The window stays open and nothing is opened.
        ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message());
        return;
    }
    if (!document) {
        ui::prompter().inform(this, ui::Prompter::Icon::Information,
                              QStringLiteral("Форма КВИЛ этой строки списка не найдена."));
        return;
    }
    // The window is hidden only after a key was found. Once the document returns, a set
    // LastCardSavedFlag closes the list with accept; otherwise the list reappears.
    hide();
    m_openDocument(*document);
    if (state.LastCardSavedFlag)
        accept();
    else
        show();
}

QString TfDataList::printCriteria() const
{
    QString text = QStringLiteral("Лицо.\n") + m_rePersData->toPlainText();
    // isHidden reflects only the explicit hide from setCriteriaText. The section therefore prints
    // while criteria are set, even if the window itself is not visible.
    if (!m_gbAddParams->isHidden())
        text += QStringLiteral("\nДополнительные критерии отбора данных.\n") + m_reAddParams->toPlainText();
    return text;
}

} // namespace tolma::entry::lists
