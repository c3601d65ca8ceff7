/*
 * Reads what the registration card shows of a stored document through TdmData::SelectRows, and
 * turns stored date parts and doses into the card's text layouts. Each query builds its WHERE
 * clause from DocumentKeyCondition or SectionCondition and passes the number of columns it
 * selects. The dose and disease reads return rows in the column order the card's tables take, with
 * an empty first column for the row number. dateText, doseText and doseFieldText format these
 * columns.
 */
#include "RegistrationCardReads.h"

#include "TdmData.h"

#include <QSqlQuery>

namespace tolma::entry::regcard {

namespace {

// A null part becomes width blanks so the date keeps its positions; otherwise the part is
// zero-padded, e.g. month 3 at width 2 gives "03" and year 986 at width 4 gives "0986".
QString part(const QVariant& value, int width)
{
    return value.isNull() ? QString(width, QLatin1Char(' '))
                          : QStringLiteral("%1").arg(value.toInt(), width, 10, QLatin1Char('0'));
}

// The seven leading columns of every dose read, in this order: start year, month and day, end
// year, month and day, and the dose value. The readers index them as r[0] to r[6].
const QString DoseColumns = QStringLiteral(
    "\"Дата начала временного интервала Год\", \"Дата начала временного интервала Месяц\", "
    "\"Дата начала временного интервала День\", \"Дата окончания временного интервала Год\", "
    "\"Дата окончания временного интервала Месяц\", \"Дата окончания временного интервала День\", "
    "\"Значение дозы\"");

} // namespace

// Day first: day null, month 5 and year 1986 give "  .05.1986".
QString dateText(const QVariant& year, const QVariant& month, const QVariant& day)
{
    return part(day, 2) + QLatin1Char('.') + part(month, 2) + QLatin1Char('.') + part(year, 4);
}

QString doseText(const QVariant& dose)
{
    if (dose.isNull())
        return {};
    // Up to 12 significant digits, then the point becomes a comma and the text is cut to 12
    // characters: 12.3456 gives "12,3456".
    return QString::number(dose.toDouble(), 'g', 12).replace(QLatin1Char('.'), QLatin1Char(',')).left(12);
}

QString doseFieldText(const QVariant& dose)
{
    if (dose.isNull())
        return {};
    // Fixed four decimals, with trailing zeros removed from the fraction. Example: 12.5 gives
    // "12.5000" and fraction "5", so the result is "12" padded to 7, a comma, then "5" padded to
    // 4: "12     ,5   ".
    const QStringList parts = QString::number(dose.toDouble(), 'f', 4).split(QLatin1Char('.'));
    QString fraction = parts.value(1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return parts.value(0).leftJustified(7, QLatin1Char(' ')) + QLatin1Char(',') + fraction.leftJustified(4, QLatin1Char(' '));
}

std::optional<qint64> readRegistrationRecord(TdmData& data, qint64 person)
{
    // Only type-1 documents that carry a registration record count, earliest examination date
    // first; the first row returned is taken.
    const QList<QVariantList> rows = data.SelectRows(QStringLiteral("SELECT \"Идентификатор учёта\" FROM \"Обследование\" WHERE \"Идентификатор человека\" = :person "
                       "AND \"Тип обследования\" = 1 AND \"Идентификатор учёта\" IS NOT NULL "
                       "ORDER BY \"Дата обследования Год\", \"Дата обследования Месяц\", \"Дата обследования День\""),
        {{QStringLiteral("person"), person}}, 1);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().first().toLongLong();
}

std::optional<IdentityDocument> readIdentityDocument(TdmData& data, const DocumentKey& key)
{
    const Condition where = DocumentKeyCondition(key);
    const QList<QVariantList> rows = data.SelectRows(QStringLiteral("SELECT \"Идентификатор типа удостоверения\", \"Серия\", \"Номер\", \"Выдавший орган\", "
                       "\"Дата выдачи Год\", \"Дата выдачи Месяц\", \"Дата выдачи День\" "
                       "FROM \"Удостоверение личности\" WHERE ")
            + where.sql,
        where.binds, 7);
    // No match and several matches both give nothing, so an ambiguous key never shows an arbitrary
    // document.
    if (rows.size() != 1)
        return std::nullopt;
    const QVariantList& row = rows.first();
    IdentityDocument document{row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString(), {}};
    // The issue date stays empty only when all three parts are null; a partial date gets blanks
    // for its missing parts.
    if (!row[4].isNull() || !row[5].isNull() || !row[6].isNull())
        document.issueDate = dateText(row[4], row[5], row[6]);
    return document;
}

QList<QVariantList> readCategories(TdmData& data, qint64 registration)
{
    return data.SelectRows(QStringLiteral("SELECT k.\"Идентификатор категории\", d.\"Наименование\", k.\"Серия удостоверения\", "
                                  "k.\"Номер удостоверения\", k.\"Идентификатор поколения\" "
                                  "FROM \"Категоризация\" k JOIN \"Категория учёта\" d "
                                  "ON d.\"Идентификатор\" = k.\"Идентификатор категории\" "
                                  "WHERE k.\"Идентификатор учёта\" = :record ORDER BY k.\"Идентификатор категории\""),
                   {{QStringLiteral("record"), registration}}, 5);
}

QList<QVariantList> readDoseRows(TdmData& data, const DocumentKey& key, int subtype)
{
    const Condition where = SectionCondition(key, subtype);
    // The tenth column, r[9], holds the category for subtype 3 and the assessment method
    // otherwise.
    const QString last = subtype == 3 ? QStringLiteral("\"Идентификатор категории\"")
                                      : QStringLiteral("\"Идентификатор типа метода оценки\"");
    const QList<QVariantList> stored = data.SelectRows(QStringLiteral("SELECT %1, \"Единица измерения текстом\", \"Оценившая организация\", %2 FROM \"Доза\" WHERE ")
                .arg(DoseColumns, last)
            + where.sql,
        where.binds, 10);
    QList<QVariantList> rows;
    for (const QVariantList& r : stored) {
        const QString start = dateText(r[0], r[1], r[2]);
        const QString finish = dateText(r[3], r[4], r[5]);
        // Subtype 3 rows are laid out as empty, category, start, finish, dose, unit text,
        // organisation. Other rows are empty, start, finish, dose, unit text, method,
        // organisation.
        if (subtype == 3)
            rows << QVariantList{QVariant(), r[9], start, finish, doseText(r[6]), r[7], r[8]};
        else
            rows << QVariantList{QVariant(), start, finish, doseText(r[6]), r[7], r[9], r[8]};
    }
    return rows;
}

std::optional<QStringList> readTotalDose(TdmData& data, const DocumentKey& key)
{
    const Condition where = SectionCondition(key, 2);
    const QList<QVariantList> rows = data.SelectRows(QStringLiteral("SELECT %1, \"Идентификатор кода единицы измерения\" FROM \"Доза\" WHERE ").arg(DoseColumns)
            + where.sql,
        where.binds, 8);
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList& r = rows.first();
    // Only the first row is used; the dose takes the masked field layout, and a null unit code
    // gives empty text.
    return QStringList{dateText(r[0], r[1], r[2]), dateText(r[3], r[4], r[5]), doseFieldText(r[6]),
                       r[7].isNull() ? QString() : r[7].toString()};
}

QList<QVariantList> readDiseases(TdmData& data, const DocumentKey& key)
{
    const Condition where = SectionCondition(key, 1);
    // The leading NULL fills the row-number column, which the table numbers itself.
    return data.SelectRows(QStringLiteral("SELECT NULL, \"Код заболевания\", \"Идентификатор\" FROM \"Заболевание\" WHERE ") + where.sql
                       + QStringLiteral(" ORDER BY \"Идентификатор\""),
                   where.binds, 3);
}

} // namespace tolma::entry::regcard
