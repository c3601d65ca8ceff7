/*
 * Builds the WHERE fragments of a search from what the operator typed. Each criterion is appended
 * to m_parts, and its values are bound under names made from the prefix and a running count. Plain
 * numbers and text without wildcards become equality tests. Patterns become LIKE tests, with "!"
 * doubled so it can serve as the escape character. birthDate turns a plain year, month and day
 * into a half-open date range. name puts a range on the literal prefix before its LIKE, and
 * andClauses joins the parts for appending to an existing WHERE.
 */
#include "SearchConditions.h"

#include "db/Dialect.h"
#include "db/TextFunctions.h"

#include <QDate>
#include <QRegularExpression>

namespace tolma::entry {

namespace {

/// The number a pattern without wildcards or a leading zero stands for.
std::optional<int> plainNumber(const QString& pattern)
{
    // Admits "0" or one to nine digits without a leading zero, so the value always fits an int;
    // "007" or "1%" give nullopt and go through LIKE instead.
    static const QRegularExpression plain(QStringLiteral("^(0|[1-9][0-9]{0,8})$"));
    return plain.match(pattern).hasMatch() ? std::optional<int>(pattern.toInt()) : std::nullopt;
}

// "a!b%" becomes "a!!b%", so a typed "!" stays literal under ESCAPE '!' while "%" and "_" keep
// their wildcard meaning.
QString likePattern(const QString& pattern) { return QString(pattern).replace(QLatin1Char('!'), QStringLiteral("!!")); }

QString literalPrefix(const QString& pattern)
{
    // "Ив%ов" gives "Ив"; a pattern without wildcards comes back whole, which callers use as the
    // test for "no wildcards".
    const qsizetype wildcard = pattern.indexOf(QRegularExpression(QStringLiteral("[%_]")));
    return wildcard < 0 ? pattern : pattern.left(wildcard);
}

/// The least text above every text starting with @p prefix.
QString prefixEnd(QString prefix)
{
    // Needs a non-empty prefix; "Ив" becomes "Иг", so key >= "Ив" AND key < "Иг" spans every key
    // starting with "Ив" in code-point order.
    prefix.back() = QChar(prefix.back().unicode() + 1);
    return prefix;
}

} // namespace

QString SearchConditions::bind(const QVariant& value)
{
    // With prefix "p" the names run p0, p1, p2…; nothing removes a bind, so names never repeat.
    const QString key = m_prefix + QString::number(m_binds.size());
    m_binds.insert(key, value);
    return QLatin1Char(':') + key;
}

void SearchConditions::like(const QString& column, const QString& pattern)
{
    // "%" would still exclude NULL rows, so no criterion is written at all.
    if (pattern == QLatin1String("%"))
        return;
    m_parts << column + QStringLiteral(" LIKE ") + bind(likePattern(pattern)) + QStringLiteral(" ESCAPE '!'");
}

void SearchConditions::text(const QString& column, const QString& pattern)
{
    if (literalPrefix(pattern) == pattern)
        m_parts << column + QStringLiteral(" = ") + bind(pattern);
    else
        like(column, pattern);
}

void SearchConditions::number(const QString& column, const QString& pattern, int width)
{
    if (const std::optional<int> value = plainNumber(pattern))
        m_parts << column + QStringLiteral(" = ") + bind(*value);
    else
        like(QStringLiteral("CAST(%1 AS VARCHAR(%2))").arg(column).arg(width), pattern);
}

void SearchConditions::birthDate(const QString& column, const QString& year, const QString& month, const QString& day)
{
    const std::optional<int> y = plainNumber(year), m = plainNumber(month), d = plainNumber(day);
    bool monthSettled = false;
    bool daySettled = false;
    // Year "1980", month "5", day "%": range 1980-05-01 to 1980-06-01, month settled; the day goes
    // to number() with "%", which adds nothing.
    if (y && *y >= 1 && *y <= 9999) {
        QDate from(*y, 1, 1);
        QDate to = from.addYears(1);
        if (m && *m >= 1 && *m <= 12) {
            from = QDate(*y, *m, 1);
            to = from.addMonths(1);
            monthSettled = true;
            if (d && QDate(*y, *m, *d).isValid()) {
                from = QDate(*y, *m, *d);
                to = from.addDays(1);
                daySettled = true;
            }
        }
        m_parts << QStringLiteral("%1 >= %2 AND %1 < %3").arg(column, bind(from), bind(to));
    } else {
        // An unsettled year leaves both flags false, so month and day are also compared by part.
        number(m_dialect.datePart(db::DatePart::Year, column), year, 4);
    }
    if (!monthSettled)
        number(m_dialect.datePart(db::DatePart::Month, column), month, 2);
    if (!daySettled)
        number(m_dialect.datePart(db::DatePart::Day, column), day, 2);
}

void SearchConditions::name(const QStringList& columns, const QString& typed)
{
    const QString pattern = db::caseInsensitiveKey(typed);
    if (pattern == QLatin1String("%"))
        return;
    const QString prefix = literalPrefix(pattern);
    QStringList alternatives;
    for (const QString& column : columns) {
        const QString key = QStringLiteral("ci(%1) COLLATE %2").arg(column, m_dialect.bytewiseCollation());
        // Each column binds its own copy of the value, so two columns use two names.
        if (prefix == pattern) {
            alternatives << key + QStringLiteral(" = ") + bind(pattern);
            continue;
        }
        QString test = key + QStringLiteral(" LIKE ") + bind(likePattern(pattern)) + QStringLiteral(" ESCAPE '!'");
        // A pattern starting with a wildcard ("%ов") has an empty prefix and gets only the LIKE
        // test, which also keeps prefixEnd from an empty string.
        if (!prefix.isEmpty())
            test = QStringLiteral("%1 >= %2 AND %1 < %3 AND ").arg(key, bind(prefix), bind(prefixEnd(prefix))) + test;
        alternatives << test;
    }
    // Parentheses keep the OR of the columns from mixing with the surrounding ANDs.
    m_parts << QStringLiteral("((") + alternatives.join(QStringLiteral(") OR (")) + QStringLiteral("))");
}

bool SearchConditions::isWholeName(const QString& typed)
{
    const QString pattern = db::caseInsensitiveKey(typed);
    return pattern != QLatin1String("%") && literalPrefix(pattern) == pattern;
}

void SearchConditions::notName(const QString& column, const QString& typed)
{
    const QString key = QStringLiteral("ci(%1) COLLATE %2").arg(column, m_dialect.bytewiseCollation());
    // The explicit IS NULL is needed because NULL <> x is not true and would drop the row.
    m_parts << QStringLiteral("(%1 IS NULL OR %1 <> %2)").arg(key, bind(db::caseInsensitiveKey(typed)));
}

QString SearchConditions::andClauses() const
{
    // Empty when nothing was added; otherwise every part carries a leading " AND ".
    QString text;
    for (const QString& part : m_parts)
        text += QStringLiteral(" AND ") + part;
    return text;
}

} // namespace tolma::entry
