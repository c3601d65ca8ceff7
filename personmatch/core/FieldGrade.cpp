/*
 * Grades how close two field values are. grade settles the empty, equal and too-short cases itself
 * and leaves oneEditApart only for differing texts of at least two characters.
 */
#include "FieldGrade.h"

namespace tolma::personmatch {

namespace {

bool oneEditApart(FieldText a, FieldText b)
{
    if (a.size() == b.size()) {
        std::size_t k = 0;
        // There is no bounds check, because grade calls this only for differing texts, so equal
        // lengths guarantee a mismatch before the end.
        while (a[k] == b[k])
            ++k;
        const FieldText restA = a.substr(k + 1);
        const FieldText restB = b.substr(k + 1);
        if (restA == restB)
            return true;
        return k + 1 < a.size() && a[k] == b[k + 1] && a[k + 1] == b[k] && restA.substr(1) == restB.substr(1);
    }
    const FieldText shorter = a.size() < b.size() ? a : b;
    const FieldText longer = a.size() < b.size() ? b : a;
    if (longer.size() - shorter.size() != 1)
        return false;
    std::size_t j = 0;
    while (j < shorter.size() && shorter[j] == longer[j])
        ++j;
    return shorter.substr(j) == longer.substr(j + 1);
}

} // namespace

std::uint8_t grade(FieldText a, FieldText b)
{
    if (a.empty() || b.empty())
        return 9;
    if (a == b)
        return 0;
    if (a.size() <= 1 || b.size() <= 1)
        return 9;
    if (oneEditApart(a, b))
        return 1;
    // Both texts have at least two characters here, as the length test above ensures.
    return a[0] == b[0] && a[1] == b[1] ? 2 : 9;
}

} // namespace tolma::personmatch
