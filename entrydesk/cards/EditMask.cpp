/*
 * Turns a registry mask "body;saveLiterals;blank" into per-character positions, each holding a
 * mask character, a literal flag and the case switch in force. inputMask rewrites the positions in
 * QLineEdit mask syntax. takes pre-checks a typed character against the next editable position.
 * emptyText gives the all-blank display, and valueOf drops literals for storage unless literals
 * are saved.
 */
#include "cards/EditMask.h"

#include "core/Error.h"

#include <algorithm>

namespace tolma::entry {

namespace {

// Registry mask characters and their Qt counterparts.
QChar qtMaskChar(QChar maskChar)
{
    // The two digit classes swap letters: registry '9' becomes Qt '0' and '0' becomes '9'. Any
    // other character gives a null QChar, which parse takes as a literal.
    switch (maskChar.unicode()) {
    case '9': return QLatin1Char('0');
    case '0': return QLatin1Char('9');
    case 'l': return QLatin1Char('a');
    case 'L': return QLatin1Char('A');
    case 'a': return QLatin1Char('n');
    case 'A': return QLatin1Char('N');
    case 'c': return QLatin1Char('x');
    case 'C': return QLatin1Char('X');
    case '#': return QLatin1Char('#');
    default: return {};
    }
}

bool isQtMaskSyntax(QChar c) { return QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\").contains(c); }

} // namespace

EditMask EditMask::parse(const QString& mask)
{
    const QStringList parts = mask.split(QLatin1Char(';'));
    // Splitting an empty mask still yields one empty part, so first() is valid and the empty body
    // throws here.
    if (parts.first().isEmpty())
        throw Error(QStringLiteral("Пустая маска ввода"), mask);
    EditMask result;
    if (parts.size() > 1)
        result.m_saveLiterals = parts[1] != QLatin1String("0");
    if (parts.size() > 2 && !parts[2].isEmpty())
        result.m_blank = parts[2].front();

    QChar caseSwitch;
    const QString& body = parts.first();
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
            // "<>" switches case conversion off again.
            const bool off = c == QLatin1Char('<') && i + 1 < body.size() && body[i + 1] == QLatin1Char('>');
            // "<>" is consumed as two characters and clears the switch.
            caseSwitch = off ? QChar() : c;
            i += off ? 1 : 0;
        } else if (c == QLatin1Char('!')) {
            // Qt fills from the left anyway.
        } else if (c == QLatin1Char('\\') && i + 1 < body.size()) {
            // A backslash makes the next character a literal. A trailing lone backslash falls to
            // the last branch instead.
            result.m_positions << Position{body[++i], true, caseSwitch};
        } else {
            result.m_positions << Position{c, qtMaskChar(c).isNull(), caseSwitch};
        }
    }
    return result;
}

QString EditMask::inputMask() const
{
    QString mask;
    QChar caseInForce;
    for (const Position& position : m_positions) {
        // A case marker is written only where it changes. ">LL<>99" becomes ">AA!00;" followed by
        // the blank character.
        if (position.caseSwitch != caseInForce) {
            mask += position.caseSwitch.isNull() ? QLatin1Char('!') : position.caseSwitch;
            caseInForce = position.caseSwitch;
        }
        if (!position.literal)
            mask += qtMaskChar(position.maskChar);
        else if (isQtMaskSyntax(position.maskChar))
            mask += QLatin1Char('\\') + position.maskChar;
        else
            mask += position.maskChar;
    }
    return mask + QLatin1Char(';') + m_blank;
}

bool EditMask::takes(int cursor, QChar c) const
{
    // A negative cursor is treated as the first position.
    int at = std::max(cursor, 0);
    // A separator typed ahead jumps past the mask's literal, as in "12,5" for a dose.
    for (int next = at; next < m_positions.size(); ++next) {
        // Any literal further on that matches the typed character accepts it.
        if (m_positions[next].literal && m_positions[next].maskChar == c)
            return true;
    }
    while (at < m_positions.size() && m_positions[at].literal)
        ++at;
    // Typing past the last position, or a space, is always accepted.
    if (at >= m_positions.size() || c == QLatin1Char(' '))
        return true;
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool latin = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    switch (m_positions[at].maskChar.unicode()) {
    case '9':
    case '0': return digit;
    case '#': return digit || c == QLatin1Char('+') || c == QLatin1Char('-');
    case 'l':
    case 'L': return latin;
    case 'a':
    case 'A': return latin || digit;
    // Other mask characters, 'c' and 'C' among them, accept anything.
    default: return true;
    }
}

QString EditMask::emptyText() const
{
    QString text;
    for (const Position& position : m_positions)
        text += position.literal ? position.maskChar : m_blank;
    return text;
}

QString EditMask::valueOf(const QString& displayText) const
{
    // Here the display text is stored whole; otherwise it must line up one-to-one with the
    // positions.
    if (m_saveLiterals)
        return displayText;
    QString value;
    for (qsizetype i = 0; i < displayText.size() && i < m_positions.size(); ++i) {
        if (!m_positions[i].literal)
            value += displayText[i];
    }
    return value;
}

} // namespace tolma::entry
