/*
 * Opens the card window that fits a document type, either loading a stored document or starting a
 * new card for the current person. It also runs the external error check for the current person.
 * Each card type takes its own edit right from the program state, and an unknown type throws an
 * Error.
 */
#include "shell/DocumentCards.h"

#include "cards/CardKind.h"
#include "cards/cancercard/TfCancerCard.h"
#include "cards/coupon/TfCodTalon.h"
#include "cards/deathcard/TfDeathCard.h"
#include "cards/regcard/TfRegCard.h"
#include "data/TdmData.h"
#include "shell/KeyboardLayouts.h"
#include "shell/Launches.h"

#include "core/Error.h"

namespace tolma::entry {

namespace {

[[noreturn]] void noCardFor(int type)
{
    throw Error(QStringLiteral("Для документов типа %1 нет карты.").arg(type));
}

/// A stored document in its card, or a new card of the current person (a new
/// registration card starts empty).
template <typename Card>
void showCard(TdmData& data, bool editable, QWidget* parent, const DocumentKey* document)
{
    // The card runs modally, is destroyed on return and is given the shared keyboard layouts.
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
    case static_cast<int>(CardKind::Coupon):
        showCard<TfCodTalon>(m_data, m_data.state().EditRights.coupon, parent, &document);
        return;
    case static_cast<int>(CardKind::Oncology):
        showCard<TfCancerCard>(m_data, m_data.state().EditRights.oncology, parent, &document);
        return;
    case static_cast<int>(CardKind::DeathCause):
        showCard<TfDeathCard>(m_data, m_data.state().EditRights.deathCause, parent, &document);
        return;
    }
    // Every known type returns inside the switch, so only an unknown type reaches the throw.
    noCardFor(document.type);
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
        // For coupon, oncology and death-cause cards, the state's record id of that kind is
        // cleared first, so no earlier id is carried into the new card.
        state.MedicalRecordId.reset();
        showCard<TfCodTalon>(m_data, state.EditRights.coupon, parent, nullptr);
        return;
    case static_cast<int>(CardKind::Oncology):
        state.OncologyRecordId.reset();
        showCard<TfCancerCard>(m_data, state.EditRights.oncology, parent, nullptr);
        return;
    case static_cast<int>(CardKind::DeathCause):
        state.DeathCauseRecordId.reset();
        showCard<TfDeathCard>(m_data, state.EditRights.deathCause, parent, nullptr);
        return;
    }
    noCardFor(type);
}

void RegistryCards::checkErrors(QWidget* parent)
{
    // Without a current person id, the check does not run.
    if (const auto person = m_data.state().CurrentPerson.personId)
        runErrorCheck(m_programDir, m_data.connectionString(), *person, parent);
}

} // namespace tolma::entry
