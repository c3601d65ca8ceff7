#include "shell/DocumentCards.h"

#include "cards/CardKind.h"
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

void showRegistrationCard(TdmData& data, QWidget* parent, const DocumentKey* document)
{
    TfRegCard card(data, data.state().EditRights.registrationCard, parent);
    card.setKeyboardLayouts(&keyboardLayouts());
    if (document)
        card.LoadCard(document->year, document->month, document->day, document->person);
    card.exec();
}

} // namespace

void RegistryCards::open(const DocumentKey& document, QWidget* parent)
{
    if (document.type == static_cast<int>(CardKind::Registration))
        showRegistrationCard(m_data, parent, &document);
    else
        announceCardLater(document.type, parent);
}

void RegistryCards::add(int type, QWidget* parent)
{
    ProgramState& state = m_data.state();
    switch (type) {
    case static_cast<int>(CardKind::Registration):
        // Only a person without a registration card gets here; the card
        // writes that person's first one.
        showRegistrationCard(m_data, parent, nullptr);
        return;
    case static_cast<int>(CardKind::Coupon):
        state.MedicalRecordId.reset();
        break;
    case static_cast<int>(CardKind::Oncology):
        state.OncologyRecordId.reset();
        break;
    case static_cast<int>(CardKind::DeathCause):
        state.DeathCauseRecordId.reset();
        break;
    }
    announceCardLater(type, parent);
}

void RegistryCards::checkErrors(QWidget* parent)
{
    if (const auto person = m_data.state().CurrentPerson.personId)
        runErrorCheck(m_programDir, m_data.connectionString(), *person, parent);
}

} // namespace tolma::entry
