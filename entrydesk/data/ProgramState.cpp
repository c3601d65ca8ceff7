/*
 * Builds window titles, forgets the current person and parents, records a card save, and formats
 * the three lines that lists show for a person.
 */
#include "ProgramState.h"

namespace tolma::entry {

QString ProgramState::prefixed(const QString& title) const
{
    return CaptionPrefix.isEmpty() ? title : CaptionPrefix + QLatin1Char(' ') + title;
}

void ProgramState::clearNewPersonContext()
{
    // Only identifiers are reset here; the name, birth date and categories of CurrentPerson and
    // the form record identifiers keep their values.
    CurrentPerson.personId.reset();
    CurrentPerson.registrationId.reset();
    MotherId.reset();
    MotherRegistrationId.reset();
    FatherId.reset();
    FatherRegistrationId.reset();
}

void ProgramState::setSavedPerson(const PersonSummary& saved)
{
    // Assigning through the base reference overwrites only the summary fields; personId,
    // registrationId and organisationName keep their values.
    static_cast<PersonSummary&>(CurrentPerson) = saved;
    LastCardSavedFlag = true;
    CardSavedFlag = true;
}

// An absent value gives empty text, so a person without OKPO shows as "; ОКПО ; Рег. номер 12".
QString optionalText(const std::optional<int>& value) { return value ? QString::number(*value) : QString(); }

QString personLines(const CurrentPersonRecord& person)
{
    return person.surname + QLatin1Char(' ') + person.name + QLatin1Char(' ') + person.patronymic
           + QStringLiteral("\nд.р. ") + person.birthDate.toString(QStringLiteral("dd.MM.yyyy"))
           + QStringLiteral("\nМин. категория учёта ") + optionalText(person.minCategory)
           + QStringLiteral("; Макс. категория учёта ") + optionalText(person.maxCategory) + QStringLiteral("; ОКПО ")
           + optionalText(person.okpo) + QStringLiteral("; Рег. номер ") + optionalText(person.registrationNumber);
}

} // namespace tolma::entry
