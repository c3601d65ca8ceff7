#include "HouseNumber.h"

namespace tolma::personmatch {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isCapital(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QChar(u'А') && c <= QChar(u'Я'));
}

/// A text read with positions counted from 1, as the rules count them.
class Positions {
public:
    explicit Positions(const QString& text) : m_text(text) {}
    qsizetype length() const { return m_text.size(); }
    QChar at(qsizetype position) const { return m_text.at(position - 1); }
    bool digitAt(qsizetype position) const { return position >= 1 && position <= length() && isDigit(at(position)); }

private:
    const QString& m_text;
};

/// Digits from @p position on; leaves @p position after the last one.
QString digitsForward(const Positions& text, qsizetype& position)
{
    QString digits;
    while (text.digitAt(position))
        digits.append(text.at(position++));
    return digits;
}

void skipNonDigitsForward(const Positions& text, qsizetype& position)
{
    while (position <= text.length() && !text.digitAt(position))
        ++position;
}

/// Digits backwards from @p position, each in front; @p cut becomes the first digit taken.
QString digitsBackward(const Positions& text, qsizetype& position, qsizetype& cut)
{
    QString digits;
    while (text.digitAt(position)) {
        digits.prepend(text.at(position));
        cut = position--;
    }
    return digits;
}

/// Counts the non-digits backwards; true when a digit is reached within @p most of them.
bool digitWithin(const Positions& text, qsizetype& position, int most)
{
    int count = 0;
    while (position >= 1 && !text.digitAt(position)) {
        ++count;
        --position;
    }
    return position >= 1 && count <= most;
}

} // namespace

QString HouseParts::composed() const
{
    QString text;
    if (!house.isEmpty())
        text += QStringLiteral("Д") + house;
    if (!fraction.isEmpty())
        text += QLatin1Char('/') + fraction;
    if (!building.isEmpty())
        text += QStringLiteral("КР") + building;
    if (!flat.isEmpty())
        text += QStringLiteral("КВ") + flat;
    return text;
}

HouseParts houseFromText(const QString& house)
{
    HouseParts parts;
    const Positions text(house);
    const qsizetype length = text.length();
    // The last position is never taken for the start of the house number.
    qsizetype i = 1;
    while (i <= length - 1 && !text.digitAt(i))
        ++i;
    if (i > length - 1)
        return parts;
    parts.house = digitsForward(text, i);
    if (i <= length) {
        if (i < length && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('_')) && isCapital(text.at(i + 1))) {
            parts.house.append(text.at(i + 1));
            i += 2;
        }
        if (i < length - 1 && (text.at(i) == QLatin1Char('/') || text.at(i) == QLatin1Char('\\')) && text.digitAt(i + 1)) {
            parts.fraction = text.at(i + 1);
            i += 2;
            parts.fraction += digitsForward(text, i);
        }
        if (i <= length - 1) {
            skipNonDigitsForward(text, i);
            parts.building = digitsForward(text, i);
            skipNonDigitsForward(text, i);
            parts.flat = digitsForward(text, i);
        }
    }
    if (parts.flat.isEmpty())
        std::swap(parts.flat, parts.building);
    if (parts.flat.isEmpty())
        std::swap(parts.flat, parts.fraction);
    return parts;
}

HouseParts houseFromStreet(QString& street)
{
    HouseParts parts;
    const Positions text(street);
    qsizetype position = text.length();
    // The first position is never taken: a street does not start with its house.
    while (position >= 2 && !text.digitAt(position))
        --position;
    if (position < 2)
        return parts;
    qsizetype cut = position;
    parts.flat = digitsBackward(text, position, cut);
    if (position >= 2 && digitWithin(text, position, 5)) {
        parts.building = digitsBackward(text, position, cut);
        if (digitWithin(text, position, 7)) {
            QString candidate = digitsBackward(text, position, cut);
            const bool slash = position >= 1 && (text.at(position) == QLatin1Char('/') || text.at(position) == QLatin1Char('\\'));
            if (slash) {
                parts.fraction = candidate;
                --position;
                // A letter of the house before the fraction: "12-А/3".
                const qsizetype mark = position - 1;
                if (mark >= 2 && (text.at(mark) == QLatin1Char('-') || text.at(mark) == QLatin1Char('_'))
                    && isCapital(text.at(position)) && text.digitAt(mark - 1)) {
                    parts.house = text.at(position);
                    cut = mark;
                    position = mark - 1;
                }
                parts.house.prepend(digitsBackward(text, position, cut));
            } else {
                parts.house = candidate;
            }
        }
    }
    if (parts.house.isEmpty())
        std::swap(parts.house, parts.building);
    if (parts.house.isEmpty())
        std::swap(parts.house, parts.flat);
    street.truncate(cut - 1);
    return parts;
}

void normaliseHouse(QString& street, QString& house)
{
    const HouseParts parts = house.trimmed().isEmpty() ? houseFromStreet(street) : houseFromText(house.trimmed());
    // The work list keeps 20 characters of the house.
    house = parts.composed().left(20);
}

} // namespace tolma::personmatch
