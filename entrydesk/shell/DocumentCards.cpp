#include "shell/DocumentCards.h"

#include "cards/CardKind.h"
#include "cards/deathcard/TfDeathCard.h"
#include "cards/regcard/TfRegCard.h"
#include "data/TdmData.h"
#include "shell/KeyboardLayouts.h"
#include "shell/Launches.h"

#include "ui/Prompter.h"

namespace tolma::entry {

namespace {

void announceCardLater(int type, QWidget* parent)
{
    ui::prompter().inform(parent, ui::Prompter::Icon::Information,
                          QStringLiteral("Карта «%1» появится в одной из следующих версий программы.")
                              .arg(shortTitle(type)));
}

/// A stored document in its card, or a new card of the current person (a new
/// registration card starts empty).
template <typename Card>
void showCard(TdmData& data, bool editable, QWidget* parent, const DocumentKey* document)
{
    Card card(data, editable, parent);
    card.setKeyboardLayouts(&keyboardLayouts());
    if (document)
        card.LoadCard(document->year, document->month, document->day, document->person);
    else if constexpr (requires { card.InitNewCard(qint64{}); })
        card.InitNewCard(data.state().CurrentPerson.personId.value_or(0));
    card.exec();
}

} // namespace

void RegistryCards::open(const DocumentKey& document, QWidget* parent)
{
    switch (document.type) {
    case static_cast<int>(CardKind::Registration):
        showCard<TfRegCard>(m_data, m_data.state().EditRights.registrationCard, parent, &document);
        return;
    case static_cast<int>(CardKind::DeathCause):
        showCard<TfDeathCard>(m_data, m_data.state().EditRights.deathCause, parent, &document);
        return;
    }
    announceCardLater(document.type, parent);
}

void RegistryCards::add(int type, QWidget* parent)
{
    ProgramState& state = m_data.state();
    switch (type) {
    case static_cast<int>(CardKind::Registration):
        // Only a person without a registration card gets here; the card
        // writes that person's first one.
        showCard<TfRegCard>(m_data, state.EditRights.registrationCard, parent, nullptr);
        return;
    case static_cast<int>(CardKind::Coupon):
        state.MedicalRecordId.reset();
        break;
    case static_cast<int>(CardKind::Oncology):
        state.OncologyRecordId.reset();
        break;
    case static_cast<int>(CardKind::DeathCause):
        state.DeathCauseRecordId.reset();
        showCard<TfDeathCard>(m_data, state.EditRights.deathCause, parent, nullptr);
        return;
    }
    announceCardLater(type, parent);
}

void RegistryCards::checkErrors(QWidget* parent)
{
    if (const auto person = m_data.state().CurrentPerson.personId)
        runErrorCheck(m_programDir, m_data.connectionString(), *person, parent);
}

} // namespace tolma::entry
