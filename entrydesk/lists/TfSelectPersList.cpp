/*
 * Builds the person-list choice dialog. Each kind from personListKinds() becomes a numbered item,
 * and a criteria box titled with the basic criteria sits above them. setBasicText fills that box
 * through setCriteriaBoxText.
 */
#include "TfSelectPersList.h"

#include "CriteriaBox.h"
#include "lists/core/PersonListChoices.h"

#include <QGroupBox>
#include <QPlainTextEdit>

namespace tolma::entry::lists {

namespace {

// Gives one item per kind, in the order personListKinds() holds them, pairing the kind's number
// with its title.
QList<ListChoiceDialog::Item> personListItems()
{
    QList<ListChoiceDialog::Item> items;
    for (const PersonListKind& kind : personListKinds())
        items.append({kind.number, kind.title});
    return items;
}

} // namespace

TfSelectPersList::TfSelectPersList(ProgramState& state, QWidget* parent)
    : ListChoiceDialog(state, "fSelectPersList", QStringLiteral("Выбор списка лиц"), "rgPersList",
                       QStringLiteral("Список зарегистрированных лиц"), personListItems(), parent)
{
    // criteriaBox receives m_reBasicParams, which starts null; setBasicText passes it on, so it
    // relies on this call having set it.
    addAboveKinds(criteriaBox(this, QStringLiteral("Базовые критерии"), "reBasicParams", m_reBasicParams));
}

void TfSelectPersList::setBasicText(const QString& text) { setCriteriaBoxText(m_reBasicParams, text); }

} // namespace tolma::entry::lists
