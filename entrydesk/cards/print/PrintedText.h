#pragma once

#include "data/WorkTables.h"

#include <QString>

namespace tolma::entry::print {

/// What a field prints: its text as displayed, except the registration
/// card's codes, which print without their padding blanks, and its summed
/// dose and dates, which print nothing while empty.
QString printedText(Card card, const QString& field, const QString& shown);

} // namespace tolma::entry::print
