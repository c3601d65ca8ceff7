/*
 * Produces and checks СНИЛС numbers for demo data. snilsForPerson maps a person's organisation and
 * sequence through a modular affine map onto the nine-digit range. formatSnils then adds the two
 * check digits, which isValidSnils recomputes from the three digit groups.
 */
#include "Snils.h"

#include "Identifiers.h"

#include <QRegularExpression>

namespace tolma::demo {

namespace {

// A multiplier prime to the range makes the mapping from identifiers one to one.
constexpr qint64 SnilsRange = 900'000'000;
constexpr qint64 SnilsMultiplier = 282'475'249;
constexpr qint64 SnilsOffset = 123'456'789;
constexpr qint64 LowestSnils = 100'000'000;
constexpr qint64 PerOrganisation = SnilsRange / 1000;

/// The two check digits of a СНИЛС from its nine-digit number.
int snilsCheckNumber(int number)
{
    // Weights run from 1 on the last digit to 9 on the first. For 123456789 the sum is
    // 9·1+8·2+…+1·9 = 165, and 165 % 101 = 64, so the check is 64. Sums of 100 and 101 both give
    // 0.
    int sum = 0;
    for (int weight = 1; weight <= 9; ++weight, number /= 10)
        sum += number % 10 * weight;
    if (sum < 100)
        return sum;
    return sum % 101 % 100;
}

QString formatSnils(int number)
{
    const QString digits = QStringLiteral("%1").arg(number, 9, 10, QLatin1Char('0'));
    return QStringLiteral("%1-%2-%3 %4")
        .arg(digits.left(3), digits.mid(3, 3), digits.mid(6, 3))
        .arg(snilsCheckNumber(number), 2, 10, QLatin1Char('0'));
}

} // namespace

bool isValidSnils(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{3})-(\\d{3})-(\\d{3}) (\\d{2})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    const int number = (match.captured(1) + match.captured(2) + match.captured(3)).toInt();
    return match.captured(4).toInt() == snilsCheckNumber(number);
}

QString snilsForPerson(qint64 personId)
{
    // For a non-negative key the mapped value lies from 100 000 000 to 999 999 999, so the int
    // cast keeps it and the formatting yields nine digits.
    const qint64 sequence = personId % schema::OrganisationFactor % PerOrganisation;
    const qint64 key = schema::organisationOf(personId) * PerOrganisation + sequence;
    return formatSnils(int(LowestSnils + (key * SnilsMultiplier + SnilsOffset) % SnilsRange));
}

} // namespace tolma::demo
