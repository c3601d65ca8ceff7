/*
 * Program-state helpers: the window-title prefix, clearing the person and parent identifiers, and
 * recording a saved person.
 */
#include "ProgramState.h"

namespace tolma::entry {

QString ProgramState::prefixed(const QString& title) const
{
    // Prefix "X" and title "T" give "X T".
    return CaptionPrefix.isEmpty() ? title : CaptionPrefix + QLatin1Char(' ') + title;
}

void ProgramState::clearNewPersonContext()
{
    CurrentPerson.personId.reset();
    CurrentPerson.registrationId.reset();
    MotherId.reset();
    MotherRegistrationId.reset();
    FatherId.reset();
    FatherRegistrationId.reset();
}

void ProgramState::setSavedPerson(const PersonSummary& saved)
{
    static_cast<PersonSummary&>(CurrentPerson) = saved;
    LastCardSavedFlag = true;
    CardSavedFlag = true;
}

} // namespace tolma::entry
