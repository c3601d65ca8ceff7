/*
 * Builds the data-list choice dialog. Each kind from dataListKinds() becomes a numbered item, and
 * a person box placed above the items shows the text given to setPersonText.
 */
#include "TfSelectDataList.h"

#include "PersonBox.h"
#include "lists/core/DataListKinds.h"

#include <QGroupBox>
#include <QPlainTextEdit>

namespace tolma::entry::lists {

namespace {

// Gives one item per kind, in the order dataListKinds() holds them, pairing the kind's number with
// its title.
QList<ListChoiceDialog::Item> dataListItems()
{
    QList<ListChoiceDialog::Item> items;
    for (const DataListKind& kind : dataListKinds())
        items.append({kind.number, kind.title});
    return items;
}

} // namespace

TfSelectDataList::TfSelectDataList(ProgramState& state, QWidget* parent)
    : ListChoiceDialog(state, "fSelectDataList", QStringLiteral("Выбор списка"), "rgDataList",
                       QStringLiteral("Список по данным на лицо "), dataListItems(), parent)
{
    // m_rePersData starts null and is passed to personBox here; setPersonText dereferences it, so
    // it depends on this call having set it.
    addAboveKinds(personBox(this, m_rePersData));
}

void TfSelectDataList::setPersonText(const QString& text) { m_rePersData->setPlainText(text); }

} // namespace tolma::entry::lists
