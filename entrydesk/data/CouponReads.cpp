/*
 * Reads the coding coupon's record, inspections, physical state, diagnoses and medical care,
 * mostly through document-key conditions narrowed by subtype. Stored values are reshaped into what
 * the card's fields and grids show: NULL as empty text, date parts as one text, decimals with a
 * comma and padding. Diagnosis rows of different sections share diagnosisRows and differ only in
 * subtype range and one extra column.
 */
#include "CouponReads.h"

#include "RegistrationCardReads.h"
#include "TdmData.h"

#include <QSqlQuery>

namespace tolma::entry::coupon {

namespace {

QString plain(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

/// A stored decimal as a "!99,99"-style field shows it: the whole part
/// right-aligned in @p wholeDigits, a comma, @p fractionDigits digits.
QString decimalText(const QVariant& value, int wholeDigits, int fractionDigits)
{
    if (value.isNull())
        return {};
    // Formats with exactly fractionDigits decimals and swaps the point for a comma. For example,
    // 5.12 with (2, 2) becomes "5,12" and is padded to 2 + 1 + 2 = 5 characters as " 5,12"; 75.5
    // with (3, 1) gives " 75,5". rightJustified does not cut longer text.
    const QString text = QString::number(value.toDouble(), 'f', fractionDigits).replace(QLatin1Char('.'), QLatin1Char(','));
    return text.rightJustified(wholeDigits + 1 + fractionDigits, QLatin1Char(' '));
}

QList<QVariantList> diagnosisRows(TdmData& data, const DocumentKey& key, int first, int last, const QString& extra)
{
    const Condition where = SubtypesCondition(key, first, last);
    // @p extra is pasted into the SQL as a column expression; both callers pass fixed text.
    const QList<QVariantList> stored = data.SelectRows(QStringLiteral("SELECT \"Код заболевания\", \"Подтип обследования\", \"Текст диагноза\", %1, \"Идентификатор\" "
                       "FROM \"Заболевание\" WHERE ")
                .arg(extra)
            + where.sql + QStringLiteral(" ORDER BY \"Идентификатор\""),
        where.binds, 5);
    QList<QVariantList> rows;
    // Each row starts with an empty slot for the grid's row number, then the code, the subtype
    // renumbered from 1 within the range, the text, the @p extra column and the identifier. With
    // first 4, subtype 6 becomes 3.
    for (const QVariantList& r : stored)
        rows << QVariantList{QVariant(), r[0], r[1].toInt() - (first - 1), r[2], r[3], r[4]};
    return rows;
}

} // namespace

Condition SubtypesCondition(const DocumentKey& key, int first, int last)
{
    Condition condition = DocumentKeyCondition(key);
    // BETWEEN is inclusive at both ends, so a range of 9 to 9 selects subtype 9 alone.
    condition.sql += QStringLiteral(" AND \"Подтип обследования\" BETWEEN :firstSubtype AND :lastSubtype");
    condition.binds.insert(QStringLiteral("firstSubtype"), first);
    condition.binds.insert(QStringLiteral("lastSubtype"), last);
    return condition;
}

std::optional<QStringList> readCouponRecord(TdmData& data, qint64 record)
{
    const QList<QVariantList> rows = data.SelectRows(QStringLiteral("SELECT \"Отчётный год\", \"Изменение места жительства\", \"Проведение обследования\", "
                       "\"Идентификатор причины снятия с учёта\", \"Дата исключения Год\", \"Дата исключения Месяц\", "
                       "\"Дата исключения День\", \"Основание исключения из регистра\" "
                       "FROM \"Медицинское обследование\" WHERE \"Идентификатор\" = :id"),
        {{QStringLiteral("id"), record}}, 8);
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList& r = rows.first();
    // Eight columns become six texts, because the three exclusion-date parts merge into one.
    return QStringList{plain(r[0]), plain(r[1]), plain(r[2]), plain(r[3]), regcard::dateText(r[4], r[5], r[6]),
                       plain(r[7])};
}

QList<QVariantList> readInspections(TdmData& data, qint64 record)
{
    // The inner join drops inspections whose specialist has no row in "Специалист".
    const QList<QVariantList> stored = data.SelectRows(QStringLiteral("SELECT o.\"Идентификатор специалиста\", s.\"Наименование\", o.\"Дата осмотра Год\", "
                       "o.\"Дата осмотра Месяц\", o.\"Дата осмотра День\" FROM \"Осмотр\" o JOIN \"Специалист\" s "
                       "ON s.\"Идентификатор\" = o.\"Идентификатор специалиста\" WHERE o.\"Идентификатор МО\" = :record "
                       "ORDER BY o.\"Идентификатор специалиста\""),
        {{QStringLiteral("record"), record}}, 5);
    QList<QVariantList> rows;
    for (const QVariantList& r : stored)
        rows << QVariantList{r[0].toString(), r[1], regcard::dateText(r[2], r[3], r[4])};
    return rows;
}

std::optional<QStringList> readPhysicalState(TdmData& data, const DocumentKey& key, int reportingYear)
{
    // The reporting year is bound next to the document key, and only the first matching row is
    // read.
    Condition where = DocumentKeyCondition(key);
    where.sql += QStringLiteral(" AND \"Отчётный год\" = :reportingYear");
    where.binds.insert(QStringLiteral("reportingYear"), reportingYear);
    const QList<QVariantList> rows = data.SelectRows(QStringLiteral("SELECT \"Уровень холестерина\", \"Рост\", \"Вес\", \"Идентификатор курения\", "
                       "\"Идентификатор употребления алкоголя\", \"Группа здоровья\", "
                       "\"Идентификатор группы инвалидности\" FROM \"Физ состояние\" WHERE ")
            + where.sql,
        where.binds, 7);
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList& r = rows.first();
    return QStringList{decimalText(r[0], 2, 2), plain(r[1]), decimalText(r[2], 3, 1), plain(r[3]),
                       plain(r[4]),             plain(r[5]), plain(r[6])};
}

QList<QVariantList> readYearDiagnoses(TdmData& data, const DocumentKey& key)
{
    // Subtypes 2 and 3 carry no removal year, so NULL fills the extra column and is removed again
    // below, leaving five entries per row.
    QList<QVariantList> rows = diagnosisRows(data, key, 2, 3, QStringLiteral("NULL"));
    for (QVariantList& row : rows)
        row.removeAt(4);  // no year removed in section VI
    return rows;
}

QList<QVariantList> readRemovedDiagnoses(TdmData& data, const DocumentKey& key)
{
    return diagnosisRows(data, key, 4, 6, QStringLiteral("\"Год снятия\""));
}

QList<QVariantList> readMedicalCare(TdmData& data, const DocumentKey& key, bool given)
{
    // The subtype condition is used inside the IN subquery, while "given" belongs to the outer
    // WHERE; both draw on the one bind map.
    Condition where = SubtypesCondition(key, 9, 9);
    where.binds.insert(QStringLiteral("given"), given ? 1 : 0);
    const QList<QVariantList> stored = data.SelectRows(QStringLiteral("SELECT z.\"Код заболевания\", l.\"Идентификатор типа учреждения\", "
                       "l.\"Идентификатор уровня учреждения\", l.\"Идентификатор типа лечения\", l.\"Длительность\", "
                       "z.\"Идентификатор\" FROM \"Заболевание\" z JOIN \"Лечение\" l "
                       "ON l.\"Идентификатор заболевания\" = z.\"Идентификатор\" WHERE l.\"Проведение лечения\" = :given "
                       "AND z.\"Идентификатор\" IN (SELECT \"Идентификатор\" FROM \"Заболевание\" WHERE ")
            + where.sql + QStringLiteral(") ORDER BY z.\"Идентификатор\""),
        where.binds, 6);
    QList<QVariantList> rows;
    for (const QVariantList& r : stored) {
        QVariantList row{QVariant(), r[0], r[1], r[2], r[3]};
        // Rows of given care hold six entries, with the duration before the identifier; other rows
        // hold five.
        if (given)
            row << r[4];
        rows << (row << r[5]);
    }
    return rows;
}

} // namespace tolma::entry::coupon
