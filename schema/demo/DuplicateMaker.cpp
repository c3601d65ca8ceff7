/*
 * Builds a second record of a person. make collects the differences that fit the original, draws
 * one to three of them with at most one per changed part, orders them, allocates the new
 * identifier and applies each difference to a copy. The helpers classify differences, pick the
 * name field a difference touches, fix the order and produce the altered letters and dates.
 * differenceText gives the label for the file of pairs. All draws come from the shared Random, so
 * the result depends on call order.
 */
#include "DuplicateMaker.h"

#include "NameCatalogue.h"
#include "PersonFactory.h"
#include "PlaceCatalogue.h"

#include <algorithm>

namespace tolma::demo {

namespace {

/// The part of a record a difference changes; two differences never change the same part.
enum class Part { Surname, FirstName, Patronymic, BirthDate, Other };

Part partOf(Difference difference)
{
    switch (difference) {
    case Difference::SurnameTypo:
    case Difference::SurnameSwap:
    case Difference::NewSurname:
        return Part::Surname;
    case Difference::FirstNameTypo:
    case Difference::FirstNameSwap:
        return Part::FirstName;
    case Difference::PatronymicTypo:
    case Difference::PatronymicSwap:
        return Part::Patronymic;
    case Difference::BirthDate:
    case Difference::BirthDayMonthSwapped:
        return Part::BirthDate;
    default:
        return Part::Other;
    }
}

QString& nameOf(Identity& identity, Part part)
{
    switch (part) {
    case Part::Surname:
        return identity.surname;
    case Part::FirstName:
        return identity.firstName;
    default:
        return identity.patronymic;
    }
}

/// The later registration date comes first, as a newer passport is issued before it;
/// Ё goes last, after a new surname that may have one.
int applyOrder(Difference difference)
{
    if (difference == Difference::OtherRegistrationDate)
        return 0;
    return difference == Difference::YoAsYe ? 2 : 1;
}

/// Letters an operator mistakes for one another; any other letter is replaced by a neighbour of the alphabet.
QChar mistyped(QChar letter)
{
    // Letters pair by position: an even index maps to the next letter and an odd index to the
    // previous one, so А becomes О and О becomes А. Ё becomes О, Я becomes Ю, and any other letter
    // moves one code point up.
    static const QString pairs = QStringLiteral("АОЕИШЩЗСТДБПВФГКЖШ");
    const qsizetype at = pairs.indexOf(letter);
    if (at >= 0)
        return pairs.at(at % 2 == 0 ? at + 1 : at - 1);
    if (letter == QChar(u'Ё'))
        return QChar(u'О');
    return letter == QChar(u'Я') ? QChar(u'Ю') : QChar(letter.unicode() + 1);
}

bool hasSwappableLetters(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        // Two different neighbours are needed, otherwise a swap would not change the text; this
        // also guarantees that the search loop in apply ends.
        if (text.at(i) != text.at(i + 1))
            return true;
    }
    return false;
}

bool hasYo(const Identity& identity)
{
    const QString yo = QStringLiteral("Ё");
    return identity.surname.contains(yo) || identity.previousSurname.contains(yo) || identity.firstName.contains(yo)
        || identity.patronymic.contains(yo);
}

QDate dayMonthSwapped(const QDate& date)
{
    // Only a day of 12 or less can become a month, and an equal day and month would swap to the
    // same date; an invalid date marks both cases. For example, 5 March 1960 becomes 3 May 1960.
    return date.day() <= 12 && date.day() != date.month() ? QDate(date.year(), date.day(), date.month()) : QDate();
}

} // namespace

QString differenceText(Difference difference)
{
    switch (difference) {
    case Difference::SurnameTypo: return QStringLiteral("опечатка в фамилии");
    case Difference::FirstNameTypo: return QStringLiteral("опечатка в имени");
    case Difference::PatronymicTypo: return QStringLiteral("опечатка в отчестве");
    case Difference::SurnameSwap: return QStringLiteral("переставлены буквы в фамилии");
    case Difference::FirstNameSwap: return QStringLiteral("переставлены буквы в имени");
    case Difference::PatronymicSwap: return QStringLiteral("переставлены буквы в отчестве");
    case Difference::YoAsYe: return QStringLiteral("Ё записана как Е");
    case Difference::NewSurname: return QStringLiteral("смена фамилии");
    case Difference::BirthDate: return QStringLiteral("другая дата рождения");
    case Difference::BirthDayMonthSwapped: return QStringLiteral("переставлены день и месяц рождения");
    case Difference::OtherAddress: return QStringLiteral("другой адрес");
    case Difference::OtherOrganisation: return QStringLiteral("другая организация");
    case Difference::OtherRegistrationDate: return QStringLiteral("другая дата регистрации");
    case Difference::NoSnils: return QStringLiteral("нет СНИЛС");
    case Difference::OtherDocument: return QStringLiteral("другой паспорт");
    }
    return QString();
}

RecordedAgain DuplicateMaker::make(const Person& original)
{
    QList<Difference> candidates = applicable(original);
    // The copy keeps every field of the original except the parents and, later, the identifier.
    RecordedAgain again{original, {}};
    again.person.parents.clear();
    const int wanted = m_random.between(1, 3);
    // Draws without replacement until the wanted count is reached or the candidates run out. The
    // five unconditional candidates mean the first draw is always accepted, so at least one
    // difference results.
    while (again.differences.size() < wanted && !candidates.isEmpty()) {
        const Difference difference = candidates.takeAt(m_random.below(int(candidates.size())));
        // One change for each part: the file of pairs must tell exactly what happened to it.
        const Part part = partOf(difference);
        const bool partTaken = part != Part::Other
            && std::any_of(again.differences.cbegin(), again.differences.cend(),
                           [part](Difference taken) { return partOf(taken) == part; });
        if (!partTaken)
            again.differences << difference;
    }
    // The registration date moves first because the newer passport's issue date is drawn up to
    // copy.registered. YoAsYe goes last so it also rewrites a Ё brought in by a new surname. The
    // stable sort keeps the drawn order otherwise.
    std::stable_sort(again.differences.begin(), again.differences.end(),
                     [](Difference a, Difference b) { return applyOrder(a) < applyOrder(b); });
    // The organisation must change before the identifier is allocated, so the id comes from the
    // new organisation's Person sequence; OtherDocument then derives its passport number from that
    // id.
    if (again.differences.contains(Difference::OtherOrganisation))
        again.person.organisation = m_organisations.drawOther(m_random, original.organisation);
    again.person.id = m_organisations.allocate(again.person.organisation, IdTable::Person);
    for (Difference difference : std::as_const(again.differences))
        apply(difference, again.person, original);
    return again;
}

QList<Difference> DuplicateMaker::applicable(const Person& original) const
{
    const Identity& identity = original.identity;
    QList<Difference> list{Difference::SurnameTypo, Difference::FirstNameTypo, Difference::PatronymicTypo,
                           Difference::BirthDate, Difference::OtherAddress};
    if (hasSwappableLetters(identity.surname))
        list << Difference::SurnameSwap;
    if (hasSwappableLetters(identity.firstName))
        list << Difference::FirstNameSwap;
    if (hasSwappableLetters(identity.patronymic))
        list << Difference::PatronymicSwap;
    if (hasYo(identity))
        list << Difference::YoAsYe;
    // A surname change is offered only to a woman registered after her 18th birthday.
    if (identity.sex == Female && identity.birth.addYears(18) < original.registered)
        list << Difference::NewSurname;
    // A later day of birth must stay before the documents of the person.
    const QDate swapped = dayMonthSwapped(identity.birth);
    if (swapped.isValid() && swapped < original.document.issued)
        list << Difference::BirthDayMonthSwapped;
    if (m_organisations.size() > 1)
        list << Difference::OtherOrganisation;
    // With more than 30 days of room, the new date, min(registered + 30..1500 days,
    // LastRegistration), always lies at least 30 days after the original.
    if (original.registered.addDays(30) < LastRegistration)
        list << Difference::OtherRegistrationDate;
    if (!identity.snils.isEmpty())
        list << Difference::NoSnils;
    // A passport issued before registration leaves at least one day for a newer one, between the
    // day after it and the registration date.
    if (original.document.type == 1 && original.document.issued < original.registered)
        list << Difference::OtherDocument;
    return list;
}

void DuplicateMaker::apply(Difference difference, Person& copy, const Person& original)
{
    Identity& identity = copy.identity;
    switch (difference) {
    case Difference::SurnameTypo:
    case Difference::FirstNameTypo:
    case Difference::PatronymicTypo: {
        QString& name = nameOf(identity, partOf(difference));
        const int at = m_random.below(int(name.size()));
        name[at] = mistyped(name.at(at));
        break;
    }
    case Difference::SurnameSwap:
    case Difference::FirstNameSwap:
    case Difference::PatronymicSwap: {
        QString& name = nameOf(identity, partOf(difference));
        // Starts at a random pair position and walks cyclically over the size − 1 pairs until two
        // neighbours differ. For КОЛЛА drawn at 2 (ЛЛ), the walk moves to 3 and the swap gives
        // КОЛАЛ.
        int at = m_random.below(int(name.size()) - 1);
        while (name.at(at) == name.at(at + 1))
            at = (at + 1) % int(name.size() - 1);
        std::swap(name[at], name[at + 1]);
        break;
    }
    case Difference::YoAsYe:
        identity.surname = withoutYo(identity.surname);
        identity.previousSurname = withoutYo(identity.previousSurname);
        identity.firstName = withoutYo(identity.firstName);
        identity.patronymic = withoutYo(identity.patronymic);
        break;
    case Difference::NewSurname:
        identity.previousSurname = identity.surname;
        // Redraws until the new surname differs from the old one, so the change is visible.
        do {
            identity.surname = drawSurname(m_random, Female);
        } while (identity.surname == identity.previousSurname);
        break;
    case Difference::BirthDate: {
        // Only earlier days: a later one could fall after the first documents. The year
        // stays when the day is 29 February, which the year before has not.
        const bool leapDay = identity.birth.month() == 2 && identity.birth.day() == 29;
        // Moves one day back on half the records, and always for 29 February, which becomes 28
        // February in the same year. A first day of the month always goes one year back, so 1
        // March 1960 becomes 1 March 1959.
        if (identity.birth.day() > 1 && (leapDay || m_random.chance(0.5)))
            identity.birth = identity.birth.addDays(-1);
        else
            identity.birth = identity.birth.addYears(-1);
        break;
    }
    case Difference::BirthDayMonthSwapped:
        identity.birth = dayMonthSwapped(identity.birth);
        break;
    case Difference::OtherAddress:
        copy.address = drawAddress(m_random, Area::Anywhere);
        break;
    case Difference::OtherOrganisation:
        break;
    case Difference::OtherRegistrationDate:
        // Capped at LastRegistration so the second registration stays inside the demo history.
        copy.registered = std::min(original.registered.addDays(m_random.between(30, 1500)), LastRegistration);
        break;
    case Difference::NoSnils:
        identity.snils.clear();
        break;
    case Difference::OtherDocument:
        // The series joins the two-digit region code of the address and the last two digits of the
        // issue year; region 7 and 2005 give 0705.
        copy.document.issued = m_random.dateBetween(original.document.issued.addDays(1), copy.registered);
        copy.document.series = QStringLiteral("%1%2")
                                   .arg(regionCode(copy.address), 2, 10, QLatin1Char('0'))
                                   .arg(copy.document.issued.year() % 100, 2, 10, QLatin1Char('0'));
        copy.document.number = passportNumber(copy.id);
        copy.document.authority = issuingAuthority(copy.address, 1, copy.document.issued);
        break;
    }
}

} // namespace tolma::demo
