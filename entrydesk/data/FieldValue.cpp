/*
 * Turns the text of a masked edit field into the value to store, chosen by a one-letter type:
 * plain text, masked text, date or number. Blank or mask-only input becomes NULL. storedDate reads
 * a stored date back whether it holds a date or a date-time.
 */
#include "FieldValue.h"

#include "core/Error.h"

#include <QDate>
#include <QRegularExpression>

namespace tolma::entry {

namespace {

// The parts sit where the edit mask "99.99.9999" puts them.
QDate dateValue(const QString& column, const QString& text)
{
    bool dayOk = false, monthOk = false, yearOk = false;
    // Reads the untrimmed text at fixed positions 0, 3 and 6. A blank part fails toInt, and an
    // impossible date such as day 31 of month 2 fails isValid; both throw Error.
    const int day = text.mid(0, 2).trimmed().toInt(&dayOk);
    const int month = text.mid(3, 2).trimmed().toInt(&monthOk);
    const int year = text.mid(6, 4).trimmed().toInt(&yearOk);
    const QDate date(year, month, day);
    if (!dayOk || !monthOk || !yearOk || !date.isValid())
        throw Error(QStringLiteral("Поле «%1»: даты «%2» не существует.").arg(column, text.trimmed()));
    return date;
}

QString numberValue(const QString& column, const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    QString value;
    for (const QChar ch : text) {
        // Drops every space and turns a decimal comma into a point, so "1 234,5" yields "1234.5",
        // which is returned as text.
        if (!ch.isSpace())
            value += ch == QLatin1Char(',') ? QLatin1Char('.') : ch;
    }
    if (!number.match(value).hasMatch())
        throw Error(QStringLiteral("Поле «%1»: «%2» не является числом.").arg(column, text.trimmed()));
    return value;
}

} // namespace

QVariant fieldValue(const QString& column, const QString& text, const QString& type)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (type == QLatin1String("c"))
        return trimmed;
    // "-   -", ".  ." and "," are the mask separators left when nothing was typed; they give NULL
    // instead of an error.
    if (type == QLatin1String("s"))
        return trimmed == QLatin1String("-   -") ? QVariant() : QVariant(trimmed);
    if (type == QLatin1String("d"))
        return trimmed == QLatin1String(".  .") ? QVariant() : QVariant(dateValue(column, text));
    if (type == QLatin1String("n"))
        return trimmed == QLatin1String(",") ? QVariant() : QVariant(numberValue(column, text));
    throw Error(QStringLiteral("Поле «%1»: неизвестный тип значения «%2».").arg(column, type));
}

QDate storedDate(const QVariant& value)
{
    const QDate date = value.toDate();
    // Falls back to the date part when the value holds a date-time.
    return date.isValid() ? date : value.toDateTime().date();
}

} // namespace tolma::entry
