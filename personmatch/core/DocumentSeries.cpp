#include "DocumentSeries.h"

#include <array>
#include <cstring>

namespace tolma::personmatch {

namespace {

struct Numeral {
    const char* text;
    int value;
};

// Kept in ascending value: toRoman walks the table from its end, and romanValue walks it from its
// largest index downwards.
constexpr std::array<Numeral, 13> Numerals{{{"I", 1},
                                            {"IV", 4},
                                            {"V", 5},
                                            {"IX", 9},
                                            {"X", 10},
                                            {"XL", 40},
                                            {"L", 50},
                                            {"XC", 90},
                                            {"C", 100},
                                            {"CD", 400},
                                            {"D", 500},
                                            {"CM", 900},
                                            {"M", 1000}}};

QString toRoman(int value)
{
    QString text;
    for (auto entry = Numerals.rbegin(); entry != Numerals.rend(); ++entry) {
        while (value >= entry->value) {
            text += QLatin1String(entry->text);
            value -= entry->value;
        }
    }
    return text;
}

/// Characters a Roman numeral is typed with, and the letter each stands for.
QChar romanLetter(QChar c)
{
    switch (c.unicode()) {
    case u'1':
    case u'I':
        return QLatin1Char('I');
    case u'V':
    case u'Y':
    case u'У':
        return QLatin1Char('V');
    case u'X':
    case u'Х':
        return QLatin1Char('X');
    default:
        return QChar();
    }
}

} // namespace

int romanValue(QStringView numeral)
{
    int sum = 0;
    qsizetype position = 0;
    auto entry = Numerals.size();
    while (position < numeral.size()) {
        // The largest entry that matches here, never larger than the one before.
        while (entry > 0 && !numeral.mid(position).startsWith(QLatin1String(Numerals[entry - 1].text)))
            --entry;
        // An entry never rises again, so "VX" runs out of entries at X and is rejected.
        if (entry == 0)
            return -1;
        sum += Numerals[entry - 1].value;
        position += qsizetype(std::strlen(Numerals[entry - 1].text));
    }
    // Example: "XIV" takes X (10), then IV (4), for a sum of 14, and toRoman(14) gives "XIV" back.
    // "IIII" sums to 4 but writes back as "IV", so the result is -1.
    return sum > 0 && toRoman(sum) == numeral ? sum : -1;
}

QString normaliseSeries(const QString& series)
{
    QString text;
    const QString trimmed = series.trimmed();
    for (qsizetype at = 0; at < trimmed.size(); ++at) {
        const QChar c = trimmed.at(at);
        // '!', '[', ']' and '|' stand for I; the pair \/ stands for V, and both of its characters
        // are consumed.
        if (c == QLatin1Char('!') || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('|')) {
            text += QLatin1Char('I');
        } else if (c == QLatin1Char('\\') && at + 1 < trimmed.size() && trimmed.at(at + 1) == QLatin1Char('/')) {
            text += QLatin1Char('V');
            ++at;
        } else {
            text += c;
        }
    }
    qsizetype start = 0;
    while (start < text.size() && romanLetter(text.at(start)).isNull())
        ++start;
    // Only the first run is converted: "1V-АБ" gives the run "IV" and then "4-АБ", and the
    // punctuation pass leaves "4АБ".
    if (start < text.size()) {
        QString numeral;
        qsizetype end = start;
        for (; end < text.size() && !romanLetter(text.at(end)).isNull(); ++end)
            numeral += romanLetter(text.at(end));
        text = text.left(start) + QString::number(romanValue(numeral)) + text.mid(end);
    }
    if (!text.isEmpty()) {
        static const QString punctuation = QStringLiteral(" \"%*+,-./:;<=>?\\_`{|}");
        text.removeIf([](QChar c) { return punctuation.contains(c); });
    }
    // At most one zero goes, and never the last character: "00" becomes "0".
    if (text.size() > 1 && text.startsWith(QLatin1Char('0')))
        text.remove(0, 1);
    return text;
}

} // namespace tolma::personmatch
