/*
 * Text tests that ignore trailing blanks, together with rule-driven trimming of a text's start or
 * end and upper-casing with chosen characters removed.
 */
#include "TextMatch.h"

namespace tolma::personmatch {

namespace {

QStringView withoutTrailingBlanks(QStringView text)
{
    qsizetype size = text.size();
    // Only spaces count as blanks here, and leading spaces still matter.
    while (size > 0 && text.at(size - 1) == QLatin1Char(' '))
        --size;
    return text.first(size);
}

} // namespace

bool sameText(QStringView a, QStringView b)
{
    return withoutTrailingBlanks(a) == withoutTrailingBlanks(b);
}

bool startsAs(const QString& text, QStringView prefix)
{
    // A text shorter than the prefix is compared whole, so "AB" starts as "AB  " once trailing
    // blanks are dropped; an empty text never matches.
    return !text.isEmpty() && sameText(QStringView(text).left(prefix.size()), prefix);
}

bool endsAs(const QString& text, QStringView suffix)
{
    return !text.isEmpty() && sameText(QStringView(text).right(suffix.size()), suffix);
}

bool isOneOf(const QString& text, const QStringList& values)
{
    for (const QString& value : values) {
        if (sameText(text, value))
            return true;
    }
    return false;
}

bool dropFirstByRules(QString& text, const QList<DropRule>& rules)
{
    // Rules are tried in list order, and the patterns of each rule in their own order; only the
    // first match drops characters.
    for (const DropRule& rule : rules) {
        for (const QString& pattern : rule.patterns) {
            if (startsAs(text, pattern)) {
                // Dropping past the end leaves an empty text.
                text = text.mid(rule.drop);
                return true;
            }
        }
    }
    return false;
}

bool dropLastByRules(QString& text, const QList<DropRule>& rules)
{
    for (const DropRule& rule : rules) {
        for (const QString& pattern : rule.patterns) {
            if (endsAs(text, pattern)) {
                // The drop is clamped to the text's length.
                text.chop(std::min<qsizetype>(rule.drop, text.size()));
                return true;
            }
        }
    }
    return false;
}

QString upperWithout(const QString& text, QStringView characters)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        // Characters are removed before upper-casing, so this test is case-sensitive against the
        // original text.
        if (!characters.contains(c))
            result.append(c);
    }
    return result.toUpper();
}

} // namespace tolma::personmatch
