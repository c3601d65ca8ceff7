#pragma once

#include <QString>

namespace tolma::demo {

/// The two check digits of a СНИЛС from its nine-digit number.
int snilsCheckNumber(int number);

/// "123-456-789 01": the form of the card's edit mask, with a valid check number.
QString formatSnils(int number);

/// Whether the text is a СНИЛС in that form whose check number is right.
bool isValidSnils(const QString& text);

/// A СНИЛС of its own for every person identifier of one regional centre
/// (distinct up to 900 000 persons per organisation), so that two demo
/// persons never share one by chance.
QString snilsForPerson(qint64 personId);

} // namespace tolma::demo
