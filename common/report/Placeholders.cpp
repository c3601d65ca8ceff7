/*
 * Expands "{name}" placeholders by scanning for each '{' and checking that a valid name and a
 * closing brace follow; text between placeholders is copied in one piece using from. Braces that
 * do not open a name are copied as plain text.
 */
#include "report/Placeholders.h"

#include "core/Error.h"

using namespace Qt::StringLiterals;

namespace tolma::report {

namespace {

// Only ASCII Latin letters start a name.
bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

// The end of the name that starts after the brace at @p open, or -1 when none does.
qsizetype nameEnd(const QString& text, qsizetype open)
{
    qsizetype end = open + 1;
    if (end >= text.size() || !isNameStart(text.at(end)))
        return -1;
    while (end < text.size() && isNamePart(text.at(end)))
        ++end;
    return end < text.size() && text.at(end) == u'}' ? end : -1;
}

} // namespace

// For "a{x}b{" with x = 1 the result is "a1b{"; in "{{x}" the first brace opens no name, so the
// output is "{1".
QString fillPlaceholders(const QString& text, const Lookup& lookup, const QString& cell)
{
    if (!text.contains(u'{'))
        return text;
    QString result;
    qsizetype from = 0;
    for (qsizetype open = text.indexOf(u'{'); open >= 0; open = text.indexOf(u'{', open + 1)) {
        const qsizetype end = nameEnd(text, open);
        if (end < 0)
            continue;
        const QString name = text.mid(open + 1, end - open - 1);
        const std::optional<QString> value = lookup(name);
        if (!value)
            throw Error(u"Печатная форма не может быть построена: неизвестное поле «%1»."_s.arg(name),
                        u"cell '%1', text '%2'"_s.arg(cell, text));
        result += text.mid(from, open - from) + *value;
        from = end + 1;
        // The next search starts after the closing brace, so the value's own text is never
        // scanned.
        open = end;
    }
    return result + text.mid(from);
}

} // namespace tolma::report
