/*
 * Scans SQL text into consecutive parts (single code characters, string literals, double-quoted
 * names, comments, dollar-quoted bodies). The same scanner serves both shortening over-long quoted
 * names and splitting a batch at semicolons. scan passes each part's bounds to a visitor.
 * fitLongNames copies every part and rewrites only quoted names that are too long. splitStatements
 * cuts only at semicolons that arrive as code parts, so a semicolon inside a literal, name,
 * comment or body never splits.
 */
#include "db/SqlText.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace tolma::db {

namespace {

// Eight hex digits are the first four bytes of the MD5 digest.
constexpr int HashHexDigits = 8;

enum class Part { Code, Literal, QuotedName, Comment, DollarQuoted };

/// Index just past a part quoted with `quote` that starts at `start`
/// (a doubled quote stands for itself).
qsizetype quotedEnd(const QString& sql, qsizetype start, QChar quote)
{
    // A doubled quote is skipped as a pair: in 'it''s' the scan passes both quotes and stops after
    // the final one. An unclosed quote runs to the end of the text.
    qsizetype i = start + 1;
    while (i < sql.size()) {
        if (sql.at(i) == quote) {
            if (i + 1 < sql.size() && sql.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

qsizetype endOf(const QString& sql, qsizetype from, QLatin1String marker, bool includeMarker)
{
    const qsizetype at = sql.indexOf(marker, from);
    if (at < 0)
        return sql.size();
    return includeMarker ? at + marker.size() : at;
}

/// Calls visit(part, begin, end) for each consecutive part of the text.
template <typename Visit>
void scan(const QString& sql, Visit visit)
{
    // \G anchors the match at the offset passed to match(), so only a tag starting exactly at i
    // counts, e.g. $$ or $body$.
    static const QRegularExpression dollarTag(QStringLiteral("\\G\\$[A-Za-z_]*\\$"));
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('\'')) {
            const qsizetype end = quotedEnd(sql, i, c);
            visit(Part::Literal, i, end);
            i = end;
        } else if (c == QLatin1Char('"')) {
            const qsizetype end = quotedEnd(sql, i, c);
            visit(Part::QuotedName, i, end);
            i = end;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = endOf(sql, i, QLatin1String("\n"), false);
            visit(Part::Comment, i, end);
            i = end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = endOf(sql, i + 2, QLatin1String("*/"), true);
            visit(Part::Comment, i, end);
            i = end;
        } else if (const auto tag = dollarTag.match(sql, i); c == QLatin1Char('$') && tag.hasMatch()) {
            // The body ends at the next copy of the same tag. Without one, it runs to the end of
            // the text.
            const qsizetype close = sql.indexOf(tag.captured(), i + tag.capturedLength());
            const qsizetype end = close < 0 ? sql.size() : close + tag.capturedLength();
            visit(Part::DollarQuoted, i, end);
            i = end;
        } else {
            // Each plain character is a separate part, so visitors see every ';' and every blank
            // on its own.
            visit(Part::Code, i, i + 1);
            ++i;
        }
    }
}

} // namespace

QString fittedName(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    if (utf8.size() <= ServerNameBytes)
        return name;
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(utf8, QCryptographicHash::Md5).toHex().left(HashHexDigits));
    // 63 − 8 − 1 = 54 bytes remain for the head. In the header's example, 26 Cyrillic letters of 2
    // bytes plus 2 spaces make exactly 54 bytes, and the result is 54 + 1 + 8 = 63 bytes.
    const int budget = ServerNameBytes - HashHexDigits - 1;
    QString head;
    int bytes = 0;
    for (const QChar c : name) {
        const int size = QString(c).toUtf8().size();
        // Whole characters are kept, so the head never ends inside a multi-byte UTF-8 sequence.
        if (bytes + size > budget)
            break;
        head += c;
        bytes += size;
    }
    return head + QLatin1Char('_') + hash;
}

QString fitLongNames(const QString& sql)
{
    QString result;
    result.reserve(sql.size());
    scan(sql, [&](Part part, qsizetype begin, qsizetype end) {
        const QStringView text = QStringView(sql).mid(begin, end - begin);
        // The +2 accounts for the surrounding quotes. The name is unescaped before fitting and
        // escaped again afterwards, so embedded quotes survive.
        if (part == Part::QuotedName && text.toUtf8().size() > ServerNameBytes + 2) {
            const QString name = text.mid(1, text.size() - 2).toString().replace(QLatin1String("\"\""), QLatin1String("\""));
            result += QLatin1Char('"') + fittedName(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        } else {
            result += text;
        }
    });
    return result;
}

QStringList splitStatements(const QString& sql)
{
    QStringList statements;
    qsizetype start = 0;
    bool hasContent = false;  // a piece of only comments is no statement
    const auto take = [&](qsizetype end) {
        if (hasContent)
            statements << sql.mid(start, end - start).trimmed();
        hasContent = false;
    };
    scan(sql, [&](Part part, qsizetype begin, qsizetype end) {
        if (part == Part::Code && sql.at(begin) == QLatin1Char(';')) {
            take(begin);
            start = end;
        } else if (part != Part::Comment && !(part == Part::Code && sql.at(begin).isSpace())) {
            hasContent = true;
        }
    });
    // Takes the last piece, which needs no closing semicolon.
    take(sql.size());
    return statements;
}

} // namespace tolma::db
