#pragma once

#include "FieldGrade.h"

#include <QtGlobal>
#include <optional>

namespace tolma::personmatch {

/// Registration and document numbers of the two rows, when they are numbers.
struct PairNumbers {
    std::optional<qint64> registration1, registration2;
    std::optional<qint64> document1, document2;
};

/// Whether two rows of different persons are the same person, by the rules
/// in their order: consecutive registrations (no), strong identity (yes),
/// conflicting numbers (no), personal data and an address that confirms it.
bool samePerson(const Grades& grades, const PairNumbers& numbers);

/// The rules one by one, for the tests and the figures.
bool consecutiveRegistrations(const Grades& grades, const PairNumbers& numbers);
bool strongIdentity(const Grades& grades);
bool conflictingNumbers(const Grades& grades);
bool personalDataAgree(const Grades& grades);
bool addressConfirms(const Grades& grades);

} // namespace tolma::personmatch
