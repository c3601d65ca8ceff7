#pragma once

#include "DemoRandom.h"
#include "DemoTypes.h"
#include "OrganisationPool.h"

namespace tolma::demo {

/// How a second record of a person differs from the first one.
enum class Difference {
    SurnameTypo,            ///< one letter of the surname replaced
    FirstNameTypo,
    PatronymicTypo,
    SurnameSwap,            ///< two neighbouring letters of the surname swapped
    FirstNameSwap,
    PatronymicSwap,
    YoAsYe,                 ///< every Ё of the names written Е
    NewSurname,             ///< married: a new surname, the old one kept as the previous surname
    BirthDate,              ///< the day or the year of birth one off
    BirthDayMonthSwapped,
    OtherAddress,
    OtherOrganisation,
    OtherRegistrationDate,
    NoSnils,
    OtherDocument,          ///< a newer passport
};

/// The text of the kind in the file of pairs.
QString differenceText(Difference difference);

/// A person recorded a second time and what differs from the first record.
struct RecordedAgain {
    Person person;
    QList<Difference> differences;
};

/// Makes second records of persons with the differences that typing, a
/// marriage, a move or a second registering organisation bring in: one to
/// three of them, always at least one.
class DuplicateMaker {
public:
    DuplicateMaker(Random& random, OrganisationPool& organisations) : m_random(random), m_organisations(organisations) {}

    RecordedAgain make(const Person& original);

private:
    QList<Difference> applicable(const Person& original) const;
    void apply(Difference difference, Person& copy, const Person& original);

    Random& m_random;
    OrganisationPool& m_organisations;
};

} // namespace tolma::demo
