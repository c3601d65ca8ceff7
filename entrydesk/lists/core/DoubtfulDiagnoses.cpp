/*
 * Builds the single SQL statement of a person's doubtful diagnoses: fourteen SELECT parts that
 * share one column list and base joins, joined by UNION. A WITH clause first defines a one-row
 * param table holding the bound person, then four warning tables whose (error, type, subtype) rows
 * are written out as VALUES. Parts that join a warning table keep only the warnings whose error
 * belongs to the disease's section. The person is the only bound value; every other number is
 * written into the text.
 */
#include "DataListKinds.h"

#include "db/Dialect.h"

#include <QStringList>

namespace tolma::entry::lists {

namespace {

QString sql(const char* text) { return QString::fromUtf8(text); }

// One warning-table row: the error a disease of examination type and subtype is expected to carry.
struct WarningRow {
    int error;
    int type;
    int subtype;
};

/// (error, type, subtype) for each subtype from @p first to @p last.
QList<WarningRow> subtypes(int error, int type, int first, int last)
{
    QList<WarningRow> rows;
    // For example, subtypes(459, 5, 9, 14) yields six rows, (459, 5, 9) through (459, 5, 14); with
    // first greater than last it yields none.
    for (int subtype = first; subtype <= last; ++subtype)
        rows.append({error, type, subtype});
    return rows;
}

/// Which warning a disease section draws when its code is missing from the ICD dictionary,
/// excluded from it, dependent, or doubtful otherwise.
const QList<WarningRow>& absentCode()
{
    // Built once, on the first call, and kept for the life of the program; the same holds for the
    // other three tables.
    static const QList<WarningRow> rows = QList<WarningRow>{
        {194, 1, 1}, {195, 2, 1}, {196, 2, 2}, {196, 2, 3}, {197, 2, 4}, {197, 2, 5}, {197, 2, 6}, {198, 2, 7},
        {199, 2, 8}, {265, 4, 1}, {266, 4, 2}, {267, 4, 3}, {454, 5, 4}, {455, 5, 5}, {456, 5, 6}, {457, 5, 7},
        {458, 5, 8}} + subtypes(459, 5, 9, 14);
    return rows;
}

const QList<WarningRow>& excludedCode()
{
    static const QList<WarningRow> rows = QList<WarningRow>{{514, 2, 1}, {515, 2, 2}, {515, 2, 3}}
                                          + subtypes(516, 2, 4, 6)
                                          + QList<WarningRow>{{517, 2, 7}, {518, 2, 8}, {270, 4, 1}, {271, 4, 2},
                                                              {272, 4, 3}, {464, 5, 4}, {465, 5, 5}, {466, 5, 6},
                                                              {467, 5, 7}, {468, 5, 8}}
                                          + subtypes(469, 5, 9, 14);
    return rows;
}

const QList<WarningRow>& dependentCode()
{
    static const QList<WarningRow> rows =
        QList<WarningRow>{{521, 2, 1}, {522, 2, 7}, {523, 2, 8}, {273, 4, 1}, {274, 4, 2}, {275, 4, 3}}
        + subtypes(471, 5, 9, 14);
    return rows;
}

const QList<WarningRow>& otherDoubts()
{
    // Section (5, 8) appears twice, so a warning of either error 443 or 444 matches it.
    static const QList<WarningRow> rows = subtypes(440, 5, 9, 14) + QList<WarningRow>{{443, 5, 8}, {444, 5, 8}};
    return rows;
}

QString table(const char* name, const QList<WarningRow>& rows)
{
    QStringList values;
    for (const WarningRow& row : rows)
        values << QStringLiteral("(%1, %2, %3)").arg(row.error).arg(row.type).arg(row.subtype);
    // Renders, for example, warn_absent(err, typ, sub) AS (VALUES (194, 1, 1), (195, 2, 1), ...),
    // one CTE ready to be joined by name.
    return sql(name) + QStringLiteral("(err, typ, sub) AS (VALUES ") + values.join(QStringLiteral(", ")) + u')';
}

// Every part starts from the person's warnings and the disease of the same examination.
const char* const PartColumns = R"(SELECT T."Форма КВИЛ" AS "Форма КВИЛ", W."Дата обследования Год" AS "Заполн форма Год",
 W."Дата обследования Месяц" AS "Заполн форма Мес", W."Дата обследования День" AS "Заполн форма День",
 F."Описание" AS "Раздел формы",
 COALESCE(CAST(D."Дата выявления Год" AS VARCHAR(17)), 'до возд. радиации') AS "Год забол",
 D."Код заболевания" AS "Код МКБ", E."Наименование" AS "Ошибка"
FROM param P
 INNER JOIN "Предупреждение" W ON W."Идентификатор человека" = P.id
 INNER JOIN "Заболевание" D ON D."Идентификатор человека" = W."Идентификатор человека"
  AND D."Дата обследования Год" = W."Дата обследования Год" AND D."Дата обследования Месяц" = W."Дата обследования Месяц"
  AND D."Дата обследования День" = W."Дата обследования День" AND D."Тип обследования" = W."Идентификатор типа обследования"
 INNER JOIN "Тип обследования" T ON T."Тип обследования" = D."Тип обследования"
 INNER JOIN "Источник медицинской информации" F ON F."Тип обследования" = D."Тип обследования"
  AND F."Подтип обследования" = D."Подтип обследования"
 INNER JOIN "Ошибка" E ON E."Идентификатор" = W."Идентификатор ошибки")";

QString listedIn(const char* warnings)
{
    // The warning's examination type, the disease's type and the disease's subtype must all match
    // the same row, so a warning counts only for the section the table assigns it to; each part is
    // its own SELECT, so the alias X never clashes.
    return QStringLiteral(" INNER JOIN %1 X ON X.err = W.\"Идентификатор ошибки\" AND X.typ = W.\"Идентификатор типа "
                          "обследования\" AND X.typ = D.\"Тип обследования\" AND X.sub = D.\"Подтип обследования\"")
        .arg(sql(warnings));
}

QString section(int type, int subtype)
{
    // Fragments begin with a space so they can be glued directly after " WHERE" or " AND".
    return QStringLiteral(" D.\"Тип обследования\" = %1 AND D.\"Подтип обследования\" = %2").arg(type).arg(subtype);
}

const char* const Treatment = R"( INNER JOIN "Лечение" L ON L."Идентификатор заболевания" = D."Идентификатор")";
const char* const IcdCode = R"( INNER JOIN "Код МКБ" K ON K."Код" = D."Код заболевания")";
const char* const NotInIcd = R"( D."Код заболевания" NOT IN (SELECT "Код" FROM "Код МКБ"))";
// Refers to K, so it needs the IcdCode join; a diagnosis counts as excluded only if it was
// detected in or after the exclusion year.
const char* const Excluded = R"( K."Год исключения" IS NOT NULL AND D."Дата выявления Год" >= K."Год исключения")";
const char* const Dependent = R"( K."Самостоятельный" = 0)";

/// The same examination has no disease of section (5, @p subtype).
QString withoutSection(int subtype)
{
    return QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM \"Заболевание\" D2 WHERE D2.\"Идентификатор человека\" = "
                          "D.\"Идентификатор человека\" AND D2.\"Дата обследования Год\" = D.\"Дата обследования Год\" "
                          "AND D2.\"Дата обследования Месяц\" = D.\"Дата обследования Месяц\" AND "
                          "D2.\"Дата обследования День\" = D.\"Дата обследования День\" AND D2.\"Тип обследования\" = "
                          "D.\"Тип обследования\" AND D2.\"Подтип обследования\" = %1)")
        .arg(subtype);
}

QString part(const QString& joins, const QString& condition)
{
    // The condition must start with a space, because it is appended directly after " WHERE".
    return sql(PartColumns) + joins + QStringLiteral(" WHERE") + condition;
}

// Ends in "AND", so another predicate must always follow it.
QString error(int number) { return QStringLiteral(" W.\"Идентификатор ошибки\" = %1 AND").arg(number); }
QString errorByTreatment(int number)
{
    // The expected error depends on the treatment value: with 502 and a treatment value of 1, only
    // error 501 matches.
    return QStringLiteral(" W.\"Идентификатор ошибки\" = %1 - L.\"Проведение лечения\" AND").arg(number);
}

/// Parts 7 to 12: one error for the latest of sections 7, 6 and 5 of a coupon.
QStringList latestSection(int number, const QString& joins, const QString& condition)
{
    // Empty when there is no condition, so the parts do not end in a dangling "AND".
    const QString suffix = condition.isEmpty() ? QString() : QStringLiteral(" AND") + condition;
    // Only the latest section present in the examination gets the error: section 6 counts only
    // without a 7, and section 5 only without a 6 or a 7.
    return {part(joins, error(number) + section(5, 7) + suffix),
            part(joins, error(number) + section(5, 6) + withoutSection(7) + suffix),
            part(joins, error(number) + section(5, 5) + withoutSection(6) + withoutSection(7) + suffix)};
}

} // namespace

Condition doubtfulDiagnosesQuery(const db::Dialect& dialect, qint64 person)
{
    // The dialect supplies the engine's own expression for the year of the birth date.
    const QString birthYear = dialect.datePart(db::DatePart::Year, QStringLiteral("H.\"Дата рождения\""));
    // Keeps a diagnosis only if the same examination has no disease of subtype 2 or 3 with the
    // same code.
    const QString noTwinCode = sql(
        R"( AND NOT EXISTS (SELECT 1 FROM "Заболевание" D2 WHERE D2."Идентификатор человека" = D."Идентификатор человека"
 AND D2."Дата обследования Год" = D."Дата обследования Год" AND D2."Дата обследования Месяц" = D."Дата обследования Месяц"
 AND D2."Дата обследования День" = D."Дата обследования День" AND D2."Тип обследования" = D."Тип обследования"
 AND D2."Подтип обследования" IN (2, 3) AND D2."Код заболевания" = D."Код заболевания"))");

    QStringList parts;
    parts << part(listedIn("warn_absent"), sql(NotInIcd))
          << part(sql(Treatment), errorByTreatment(502) + section(2, 9) + QStringLiteral(" AND") + sql(NotInIcd))
          << part(listedIn("warn_excluded") + sql(IcdCode), sql(Excluded))
          << part(sql(IcdCode) + sql(R"( INNER JOIN "Человек" H ON H."Идентификатор" = D."Идентификатор человека")"),
                  error(513) + section(1, 1)
                      + QStringLiteral(" AND K.\"Год исключения\" IS NOT NULL AND %1 >= K.\"Год исключения\"").arg(birthYear))
          << part(sql(Treatment) + sql(IcdCode),
                  errorByTreatment(520) + section(2, 9) + QStringLiteral(" AND") + sql(Excluded))
          << part(listedIn("warn_dependent") + sql(IcdCode), sql(Dependent));
    // Parts 7 to 9: error 470 for dependent ICD codes in the latest coupon section.
    parts += latestSection(470, sql(IcdCode), sql(Dependent));
    // Parts 10 to 12: error 439 on the latest section, with no extra join or condition.
    parts += latestSection(439, {}, {});
    // " 1 = 1" fills the WHERE that part always writes; the warn_other join alone does the
    // filtering.
    parts << part(listedIn("warn_other"), QStringLiteral(" 1 = 1"))
          << part(sql(Treatment), errorByTreatment(191) + section(2, 9) + noTwinCode);

    // The cast fixes the type of the bound person, so every part compares it to a BIGINT through
    // P.id.
    const QString tables = QStringLiteral("WITH param(id) AS (SELECT CAST(:person AS BIGINT)), ")
                           + QStringList{table("warn_absent", absentCode()), table("warn_excluded", excludedCode()),
                                         table("warn_dependent", dependentCode()), table("warn_other", otherDoubts())}
                                 .join(QStringLiteral(", "));
    // UNION rather than UNION ALL, so a row matched by several parts appears once.
    return {tables + u'\n' + parts.join(QStringLiteral("\nUNION\n")), {{QStringLiteral("person"), person}}};
}

} // namespace tolma::entry::lists
