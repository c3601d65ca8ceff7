/*
 * Accepts input only when every character is a digit, %, _ or one of the given separators. No
 * input is ever Intermediate, and an empty string is Acceptable.
 */
#include "search/PatternValidator.h"

namespace tolma::entry {

PatternValidator::PatternValidator(QString separators, QObject* parent)
    : QValidator(parent), m_accepted(QStringLiteral("%_") + separators)
{
}

QValidator::State PatternValidator::validate(QString& input, int&) const
{
    for (const QChar c : std::as_const(input))
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !m_accepted.contains(c))
            return Invalid;
    return Acceptable;
}

} // namespace tolma::entry
