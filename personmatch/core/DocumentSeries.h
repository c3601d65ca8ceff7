#pragma once

#include <QString>

namespace tolma::personmatch {

/// The value of a Roman numeral written in its one proper form (XIV is 14);
/// -1 for anything else (IIII, VX).
int romanValue(QStringView numeral);

/// A document series in one spelling: a Roman numeral typed with look-alike
/// characters ("УШ", "1V") becomes its number, punctuation goes, one leading
/// zero goes ("IV-АБ" → "4АБ", "0123" → "123").
QString normaliseSeries(const QString& series);

} // namespace tolma::personmatch
