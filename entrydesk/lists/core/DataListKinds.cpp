/*
 * Describes the ten kinds of per-person data list and builds the SQL and bound values for each.
 * dataListKinds holds the numbered titles with their extra criteria, and dataListKind checks a
 * number against them. dataListQuery picks a statement by that number; every statement is bound to
 * :person, and some add code bounds or error types. The disease lists share one column list and
 * append their own condition.
 */
#include "DataListKinds.h"

#include "core/Error.h"
#include "db/Dialect.h"

namespace tolma::entry::lists {

namespace {

QString sql(const char* text) { return QString::fromUtf8(text); }

// %1 is the year column, filled by diseases. A condition appended by the caller continues this
// WHERE on the person.
const char* const DiseaseColumns = R"(SELECT D."Дата обследования Год" AS "Заполн форма Год",
 D."Дата обследования Месяц" AS "Заполн форма Мес", D."Дата обследования День" AS "Заполн форма День",
 T."Форма КВИЛ" AS "Форма КВИЛ", F."Описание" AS "Раздел формы", %1 AS "Год забол",
 D."Код заболевания" AS "Код МКБ", SUBSTR(D."Текст диагноза", 1, 70) AS "Текст диагноза"
FROM "Заболевание" D
 INNER JOIN "Тип обследования" T ON T."Тип обследования" = D."Тип обследования"
 INNER JOIN "Источник медицинской информации" F ON F."Тип обследования" = D."Тип обследования"
  AND F."Подтип обследования" = D."Подтип обследования"
WHERE D."Идентификатор человека" = :person)";

// The year is cast to text so that COALESCE can put a fixed label in the same column where the
// year is null.
const char* const YearOrBefore = R"(COALESCE(CAST(D."Дата выявления Год" AS VARCHAR(17)), 'до возд. радиации'))";

// condition must begin with " AND" because it is appended to the WHERE clause. yearAsStored keeps
// the year numeric and leaves it null where it is unknown.
QString diseases(const QString& condition, bool yearAsStored = false)
{
    return sql(DiseaseColumns).arg(yearAsStored ? sql(R"(D."Дата выявления Год")") : sql(YearOrBefore)) + condition;
}

/// Codes compare character by character on both engines, whatever the server's locale.
QString code(const db::Dialect& dialect)
{
    // The collation applies only to the code column that the BETWEEN ranges of kinds 5 and 6
    // compare.
    return sql(R"(D."Код заболевания" COLLATE )") + dialect.bytewiseCollation();
}

// Lists only documents of type 2, each with every inspection of its medical examination. The
// specialist is left-joined so that inspections without one still appear.
const char* const Examinations = R"(SELECT E."Дата обследования Год" AS "Заполн СИСЗ Год",
 E."Дата обследования Месяц" AS "Заполн СИСЗ Мес", E."Дата обследования День" AS "Заполн СИСЗ День",
 M."Отчётный год" AS "Отч год", S."Наименование" AS "Специалист", ME."Дата осмотра Год" AS "Осмотр Год",
 ME."Дата осмотра Месяц" AS "Осмотр Мес", ME."Дата осмотра День" AS "Осмотр День"
FROM "Обследование" E
 INNER JOIN "Медицинское обследование" M ON M."Идентификатор" = E."Идентификатор МО"
 INNER JOIN "Осмотр" ME ON ME."Идентификатор МО" = M."Идентификатор"
 LEFT OUTER JOIN "Специалист" S ON S."Идентификатор" = ME."Идентификатор специалиста"
WHERE E."Идентификатор человека" = :person AND E."Тип обследования" = 2)";

// Lists health groups of type 2 states only, skipping rows with no group.
const char* const HealthGroups = R"(SELECT P."Дата обследования Год" AS "Заполн СИСЗ Год",
 P."Дата обследования Месяц" AS "Заполн СИСЗ Мес", P."Дата обследования День" AS "Заполн СИСЗ День",
 P."Отчётный год" AS "Отч год", P."Группа здоровья" AS "Группа здоровья"
FROM "Физ состояние" P
WHERE P."Идентификатор человека" = :person AND P."Тип обследования" = 2 AND P."Группа здоровья" IS NOT NULL)";

// Each disability row takes the diagnosis of the same person, document date and type whose
// combined code is 207 or 601. If none matches, the diagnosis columns stay null; if several match,
// the row repeats.
const char* const Disability = R"(SELECT P."Дата обследования Год" AS "Заполн форма Год",
 P."Дата обследования Месяц" AS "Заполн форма Мес", P."Дата обследования День" AS "Заполн форма День",
 T."Форма КВИЛ" AS "Форма КВИЛ", P."Отчётный год" AS "Отч год", P."Идентификатор группы инвалидности" AS "Группа инв",
 D."Дата выявления Год" AS "Год инв", D."Код заболевания" AS "Диаг инв"
FROM "Физ состояние" P
 INNER JOIN "Тип обследования" T ON T."Тип обследования" = P."Тип обследования"
 LEFT OUTER JOIN "Заболевание" D ON D."Идентификатор человека" = P."Идентификатор человека"
  AND D."Дата обследования Год" = P."Дата обследования Год" AND D."Дата обследования Месяц" = P."Дата обследования Месяц"
  AND D."Дата обследования День" = P."Дата обследования День" AND D."Тип обследования" = P."Тип обследования"
  AND D."Тип обследования" * 100 + D."Подтип обследования" IN (207, 601)
WHERE P."Идентификатор человека" = :person AND P."Идентификатор группы инвалидности" IS NOT NULL)";

// The IN list is left open; warningsQuery appends one placeholder per error type and the closing
// parenthesis.
const char* const Warnings = R"(SELECT T."Форма КВИЛ" AS "Форма КВИЛ", W."Дата обследования Год" AS "Заполн форма Год",
 W."Дата обследования Месяц" AS "Заполн форма Мес", W."Дата обследования День" AS "Заполн форма День",
 E."Наименование" AS "Ошибка", W."Число ошибок" AS "Ошибок"
FROM "Предупреждение" W
 INNER JOIN "Тип обследования" T ON T."Тип обследования" = W."Идентификатор типа обследования"
 INNER JOIN "Ошибка" E ON E."Идентификатор" = W."Идентификатор ошибки"
WHERE W."Идентификатор человека" = :person AND W."Идентификатор ошибки" IN ()";

// Example: errorTypes {3, 7} append ":error0, :error1)", with error0 bound to 3 and error1 to 7.
Condition warningsQuery(qint64 person, const QList<int>& errorTypes)
{
    // An empty selection throws here instead of producing an empty IN list, which would be invalid
    // SQL.
    if (errorTypes.isEmpty())
        throw Error(QStringLiteral("Не выбран ни один тип ошибок."));
    Condition query{sql(Warnings), {{QStringLiteral("person"), person}}};
    for (int i = 0; i < errorTypes.size(); ++i) {
        const QString name = QStringLiteral("error%1").arg(i);
        query.sql += (i ? QStringLiteral(", :") : QStringLiteral(":")) + name;
        query.binds.insert(name, errorTypes.at(i));
    }
    query.sql += QLatin1Char(')');
    return query;
}

} // namespace

const QList<DataListKind>& dataListKinds()
{
    using E = ExtraCriteria;
    // Built once on the first call. Each kind's number equals its position plus one, which
    // dataListKind relies on when it indexes.
    static const QList<DataListKind> kinds{
        {1, sql("а) список осмотров лица по годам"), E::None, true},
        {2, sql("б) список выявленных диагнозов на лицо по годам")},
        {3, sql("в) список выявленных диагнозов, относящихся к причинам смерти, на зарегистрированное лицо по годам")},
        {4, sql("г) список выявленных диагнозов, относящихся по коду МКБ-10 к ЗНО, на зарегистрированное лицо по годам")},
        {5, sql("д) список выявленных диагнозов, относящихся по коду МКБ-10 к гемобластозам, на зарегистрированное лицо "
                "по годам")},
        {6, sql("е) список выявленных диагнозов, относящихся по коду МКБ-10 к какой-либо группе, на зарегистрированное "
                "лицо по годам"),
         E::DiagnosisRange},
        {7, sql("ж) список групп здоровья лица по годам"), E::None, true},
        {8, sql("з) список данных об инвалидности на лицо по годам")},
        {9, sql("и) список ошибок выбранных типов для лица"), E::ErrorTypes},
        {10, sql("к) список сомнительных диагнозов")},
    };
    return kinds;
}

const DataListKind& dataListKind(int number)
{
    // Example: number 11 throws, and number 10 returns the element at index 9.
    if (number < 1 || number > dataListKinds().size())
        throw Error(QStringLiteral("Неизвестный вид списка: %1.").arg(number));
    return dataListKinds().at(number - 1);
}

Condition dataListQuery(const db::Dialect& dialect, int kind, qint64 person, const DataListCriteria& criteria)
{
    const db::Binds byPerson{{QStringLiteral("person"), person}};
    // Switches on the checked kind's number, so an unknown kind throws before any statement is
    // built.
    switch (dataListKind(kind).number) {
    case 1:
        return {sql(Examinations), byPerson};
    case 2:
        return {diseases({}), byPerson};
    case 3:
        // Kind 3 keeps the year as stored instead of the text label.
        return {diseases(sql(R"( AND D."Тип обследования" * 100 + D."Подтип обследования" IN )"
                             "(201, 402, 403, 501, 502, 503, 505, 506, 507, 509, 510, 511, 512, 513, 514)"),
                         true),
                byPerson};
    case 4:
        // Keeps only diagnosis codes whose first character is C.
        return {diseases(sql(R"( AND SUBSTR(D."Код заболевания", 1, 1) = 'C')")), byPerson};
    case 5:
        // Compared bytewise, "C81" to "C96.9" includes "C90.0" and "C96.2" but excludes "C97".
        return {diseases(QStringLiteral(" AND (%1 BETWEEN 'C81' AND 'C96.9' OR %1 BETWEEN 'D45' AND 'D47.9')")
                             .arg(code(dialect))),
                byPerson};
    case 6: {
        db::Binds binds = byPerson;
        // The bounds are trimmed so that spaces around a typed code do not shift the bytewise
        // range. A low bound above the high bound yields no rows.
        binds.insert(QStringLiteral("low"), criteria.lowCode.trimmed());
        binds.insert(QStringLiteral("high"), criteria.highCode.trimmed());
        return {diseases(QStringLiteral(" AND %1 BETWEEN :low AND :high").arg(code(dialect))), binds};
    }
    case 7:
        return {sql(HealthGroups), byPerson};
    case 8:
        return {sql(Disability), byPerson};
    case 9:
        // Kind 9 builds its own binds, one per selected error type, plus the person.
        return warningsQuery(person, criteria.errorTypes);
    default:
        // Only kind 10 reaches this branch, since dataListKind rejects numbers outside 1 to 10.
        return doubtfulDiagnosesQuery(dialect, person);
    }
}

Condition formTypeQuery(const QString& formName)
{
    // Builds the lookup of the examination type for a form name; the statement is only returned
    // here, not run.
    return {sql(R"(SELECT "Тип обследования" FROM "Тип обследования" WHERE "Форма КВИЛ" = :form)"),
            {{QStringLiteral("form"), formName}}};
}

} // namespace tolma::entry::lists
