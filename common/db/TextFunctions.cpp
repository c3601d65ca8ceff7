/*
 * String helpers behind ci() and dmy(), so every caller computes keys and dates the same way.
 */
#include "db/TextFunctions.h"

namespace tolma::db {

QString caseInsensitiveKey(const QString& text)
{
    QString key = text.toUpper();
    key.replace(QChar(0x0401), QChar(0x0415)); // Ё → Е
    qsizetype end = key.size();
    // Only trailing spaces are cut; tabs and leading blanks stay. For example, "ёлка  " gives
    // "ЕЛКА".
    while (end > 0 && key.at(end - 1) == QLatin1Char(' '))
        --end;
    key.truncate(end);
    return key;
}

QString dateText(std::optional<int> year, std::optional<int> month, std::optional<int> day)
{
    if (!year)
        return {};
    const auto twoDigits = [](std::optional<int> part) {
        // Zero-padded: day 5 gives "05", and year 987 gives "0987".
        return part ? QStringLiteral("%1").arg(*part, 2, 10, QLatin1Char('0')) : QStringLiteral("  ");
    };
    return twoDigits(day) + QLatin1Char('.') + twoDigits(month) + QLatin1Char('.')
        + QStringLiteral("%1").arg(*year, 4, 10, QLatin1Char('0'));
}

} // namespace tolma::db
