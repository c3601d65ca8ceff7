/*
 * Decides from the field grades whether two rows are one person. samePerson tries the rules in a
 * fixed order, and the first decisive one settles it. The helpers test the grades of listed fields
 * against a bound, and near compares the optional registration and document numbers.
 */
#include "LinkRules.h"

#include <initializer_list>

namespace tolma::personmatch {

namespace {

/// Grades of all the fields are at most @p most.
bool within(const Grades& grades, std::initializer_list<Field> fields, int most)
{
    for (Field field : fields) {
        if (grades[field] > most)
            return false;
    }
    return true;
}

bool equal(const Grades& grades, std::initializer_list<Field> fields)
{
    return within(grades, fields, 0);
}

/// Two numbers one or two apart; an absent number is never near.
bool near(const std::optional<qint64>& a, const std::optional<qint64>& b)
{
    if (!a || !b)
        return false;
    // The larger value is taken first so the distance is never negative: 100 and 102 are near,
    // while 100 and 100 or 100 and 103 are not.
    const qint64 difference = *a > *b ? *a - *b : *b - *a;
    return difference == 1 || difference == 2;
}

} // namespace

bool consecutiveRegistrations(const Grades& g, const PairNumbers& numbers)
{
    // Example: registrations 100 and 101 with documents 5000 and 5002, plus equal surname, series
    // and birth data, make samePerson answer no.
    return near(numbers.registration1, numbers.registration2) && equal(g, {Surname, DocumentType, Series})
        && near(numbers.document1, numbers.document2)
        && equal(g, {Patronymic, BirthYear, BirthMonth, BirthDay, Category, Subject, Settlement})
        && (g[Street] == 0 || g[House] == 0);
}

bool strongIdentity(const Grades& g)
{
    const bool birth = ((g[BirthMonth] == 0 || g[BirthDay] == 0) && g[Category] == 0)
        || (g[BirthMonth] == 0 && g[BirthDay] == 0);
    const bool numbers = (g[Registration] <= 1 && g[DocumentType] == 0 && g[DocumentNumber] <= 1)
        || g[Registration] == 0 || equal(g, {DocumentType, Series, DocumentNumber});
    return within(g, {Surname, FirstName, Patronymic}, 1) && g[BirthYear] == 0 && birth && numbers;
}

bool conflictingNumbers(const Grades& g)
{
    // A surname two grades off is excused when the document type is the same and the numbers are
    // at most one edit apart.
    const bool documentsExcuse = g[Surname] == 2 && g[DocumentType] == 0 && g[DocumentNumber] <= 1;
    return g[Registration] >= 2 && g[Surname] >= 2 && !documentsExcuse && (g[Series] != 0 || g[DocumentNumber] != 0);
}

bool personalDataAgree(const Grades& g)
{
    return (within(g, {FirstName, Patronymic}, 1) && equal(g, {BirthYear, Category}))
        || (g[FirstName] <= 2 && g[Patronymic] <= 1 && equal(g, {Sex, BirthYear, BirthMonth, BirthDay, Category}))
        || (g[FirstName] <= 1 && g[Patronymic] <= 2 && equal(g, {Sex, BirthYear, BirthMonth, BirthDay, Category}))
        || (within(g, {FirstName, Patronymic}, 1)
            && equal(g, {BirthMonth, BirthDay, DeathYear, DeathMonth, DeathDay, Category}))
        || (within(g, {FirstName, Patronymic}, 1)
            && equal(g, {BirthYear, DeathYear, DeathMonth, DeathDay, DiseaseCode}));
}

bool addressConfirms(const Grades& g)
{
    // Since grade gives 9 for an absent value, two missing postcodes or tersons never confirm an
    // address.
    return g[Postcode] == 0 || within(g, {Subject, District}, 1) || within(g, {Subject, Settlement}, 1)
        || within(g, {Subject, Street}, 1) || within(g, {District, Street}, 1) || within(g, {District, Settlement}, 1)
        || g[Terson] == 0 || within(g, {Street, House}, 1);
}

bool samePerson(const Grades& grades, const PairNumbers& numbers)
{
    // Checked first, so consecutive registrations veto even a strong identity.
    if (consecutiveRegistrations(grades, numbers))
        return false;
    if (strongIdentity(grades))
        return true;
    if (conflictingNumbers(grades))
        return false;
    return personalDataAgree(grades) && addressConfirms(grades);
}

} // namespace tolma::personmatch
