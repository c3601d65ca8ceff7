#pragma once

#include <QString>

namespace tolma::demo {

/// Whether the text is a СНИЛС in the form of the card's edit mask, "123-456-789 01",
/// whose check number is right.
bool isValidSnils(const QString& text);

/// A СНИЛС of its own for every person identifier of one regional centre
/// (distinct up to 900 000 persons per organisation), so that two demo
/// persons never share one by chance.
QString snilsForPerson(qint64 personId);

} // namespace tolma::demo
