/*
 * Builds the checks of registration cards, form type 1, on their record, categories, doses and
 * filler, plus checks that span all forms of a person. registrationCards joins each card's record
 * u and ends in an open WHERE on form type 1, so conditions follow "AND ". Dose checks go through
 * doses, whose text ends in "AND " and still holds a %2 marker for the error number, which
 * doseCheck fills before appending the condition.
 */
#include "Check.h"
#include "CheckSql.h"

namespace tolma::errorscan {

namespace {

// Alias of the document row that sql::fired, sql::keyOf and sql::sameDocument are given
// throughout.
const QString O = QStringLiteral("o");

/// Registration cards of the checked persons with their registration record u.
QString registrationCards()
{
    return sql::documentsOfChecked()
        + QStringLiteral("JOIN \"Учёт\" u ON u.\"Идентификатор\" = o.\"Идентификатор учёта\" "
                         "WHERE o.\"Тип обследования\" = 1 ");
}

/// Dose rows of the checked persons' registration cards.
QString doses()
{
    // arg with one value replaces only the lowest marker, %1, so %2 is left for doseCheck.
    return QStringLiteral("SELECT %1, o.\"Тип обследования\" AS form, %2 AS error FROM \"Доза\" o "
                          "JOIN checked_person p ON p.id = o.\"Идентификатор человека\" WHERE o.\"Тип обследования\" = 1 AND ")
        .arg(sql::keyOf(O));
}

QString doseCheck(int error, const QString& condition)
{
    // For example doseCheck(1031, c) yields the dose select with 1031 AS error, followed by c.
    return doses().arg(error) + condition;
}

// Descendants hold no certificate of their own.
const QString DescendantCategories = QStringLiteral("(12, 20, 23)");

} // namespace

// For 1055, unit code 3 with value 12000 exceeds 10000 and fires, and unit code 1 with 1200
// exceeds 1000 and fires; a text unit starting with м or М takes the 10000 limit; a negative value
// always fires and a NULL value never does. 1025 fires for a category outside the descendant ones
// whose certificate series is blank or number is NULL.
QList<Check> registrationChecks()
{
    // Base names of the dose interval dates, given with alias o to sql::earliestDate and
    // sql::latestDate; 1033 fires when the start lies after the end.
    const QString start = QStringLiteral("Дата начала временного интервала");
    const QString end = QStringLiteral("Дата окончания временного интервала");
    // The check for persons without form СЗЛ reads every document of a registered person who has
    // no form type 1 document, so its error map needs no entry for form 1. 1051 flags each form-1
    // card of a person who has another one, and 1050 needs the same number and ОКПО code on a
    // form-1 card of a different person.
    return {
        {QStringLiteral("Лица без даты рождения"),
         sql::fired(O, 1001) + sql::documentsOfChecked() + QStringLiteral("WHERE o.\"Тип обследования\" = 1 AND p.birth IS NULL")},
        {QStringLiteral("Лица без формы СЗЛ"),
         QStringLiteral("SELECT %1, o.\"Тип обследования\" AS form, %2 AS error")
                 .arg(sql::keyOf(O), sql::errorBy(QStringLiteral("o.\"Тип обследования\""), {{2, 2055}, {4, 4035}, {5, 5041}}))
             + sql::documentsOfChecked()
             + QStringLiteral("WHERE p.registered = 1 AND NOT EXISTS (SELECT 1 FROM \"Обследование\" c "
                              "WHERE c.\"Идентификатор человека\" = o.\"Идентификатор человека\" AND c.\"Тип обследования\" = 1)")},
        {QStringLiteral("Лица с несколькими формами СЗЛ"),
         sql::fired(O, 1051) + sql::documentsOfChecked()
             + QStringLiteral("WHERE o.\"Тип обследования\" = 1 AND EXISTS (SELECT 1 FROM \"Обследование\" c "
                              "WHERE c.\"Идентификатор человека\" = o.\"Идентификатор человека\" AND c.\"Тип обследования\" = 1 "
                              "AND NOT %1)")
                   .arg(sql::sameDocument(O, QStringLiteral("c")))},
        {QStringLiteral("Регистрационные номера"),
         sql::fired(O, 1007) + registrationCards() + QStringLiteral("AND u.\"Регистрационный номер\" IS NULL")},
        {QStringLiteral("Коды ОКПО"), sql::fired(O, 1008) + registrationCards() + QStringLiteral("AND u.\"Код ОКПО\" IS NULL")},
        // "+" keeps the embedded engine, which has no statistics, from searching by the
        // few ОКПО codes: the registration number is by far the more selective.
        {QStringLiteral("Повторные регистрационные номера"),
         sql::fired(O, 1050) + registrationCards()
             + QStringLiteral("AND EXISTS (SELECT 1 FROM \"Учёт\" u2 JOIN \"Обследование\" o2 "
                              "ON o2.\"Идентификатор учёта\" = u2.\"Идентификатор\" AND o2.\"Тип обследования\" = 1 "
                              "WHERE u2.\"Регистрационный номер\" = u.\"Регистрационный номер\" "
                              "AND +u2.\"Код ОКПО\" = u.\"Код ОКПО\" "
                              "AND o2.\"Идентификатор человека\" <> o.\"Идентификатор человека\")")},
        {QStringLiteral("Категории учёта"),
         sql::fired(O, 1024) + sql::documentsOfChecked()
             + QStringLiteral("WHERE o.\"Тип обследования\" = 1 AND NOT EXISTS (SELECT 1 FROM \"Категоризация\" k "
                              "WHERE k.\"Идентификатор учёта\" = o.\"Идентификатор учёта\")")},
        {QStringLiteral("Удостоверения категорий учёта"),
         sql::fired(O, 1025) + registrationCards()
             + QStringLiteral("AND EXISTS (SELECT 1 FROM \"Категоризация\" k WHERE k.\"Идентификатор учёта\" = u.\"Идентификатор\" "
                              "AND k.\"Идентификатор категории\" NOT IN %1 AND (%2 OR k.\"Номер удостоверения\" IS NULL))")
                   .arg(DescendantCategories, sql::blank(QStringLiteral("k.\"Серия удостоверения\"")))},
        {QStringLiteral("Поколения потомков"),
         sql::fired(O, 1027) + registrationCards()
             + QStringLiteral("AND EXISTS (SELECT 1 FROM \"Категоризация\" k WHERE k.\"Идентификатор учёта\" = u.\"Идентификатор\" "
                              "AND k.\"Идентификатор категории\" IN (12, 20) AND k.\"Идентификатор поколения\" IS NULL)")},
        {QStringLiteral("Дозы без единицы измерения"),
         doseCheck(1030, QStringLiteral("o.\"Значение дозы\" IS NOT NULL AND o.\"Идентификатор кода единицы измерения\" IS NULL AND %1")
                             .arg(sql::blank(QStringLiteral("o.\"Единица измерения текстом\""))))},
        {QStringLiteral("Коды единиц измерения дозы"),
         doseCheck(1031, QStringLiteral("o.\"Идентификатор кода единицы измерения\" NOT BETWEEN 1 AND 4"))},
        // Up to 10 Гр in centi-units (рад, бэр, сЗв, Р), ten times that in milli-units.
        {QStringLiteral("Неправдоподобные дозы"),
         doseCheck(1055, QStringLiteral("(o.\"Значение дозы\" < 0 OR o.\"Значение дозы\" > CASE WHEN "
                                        "o.\"Идентификатор кода единицы измерения\" IN (3, 4) "
                                        "OR o.\"Единица измерения текстом\" LIKE 'м%' "
                                        "OR o.\"Единица измерения текстом\" LIKE 'М%' THEN 10000 ELSE 1000 END)"))},
        {QStringLiteral("Периоды облучения"),
         doseCheck(1033, QStringLiteral("%1 > %2").arg(sql::earliestDate(O, start), sql::latestDate(O, end)))},
        {QStringLiteral("Облучение до рождения"),
         doseCheck(1034, QStringLiteral("%1 < p.birth").arg(sql::latestDate(O, start)))},
        {QStringLiteral("Ответственные за заполнение"),
         QStringLiteral("SELECT %1, o.\"Тип обследования\" AS form, %2 AS error")
                 .arg(sql::keyOf(O), sql::errorBy(QStringLiteral("o.\"Тип обследования\""), {{1, 1052}, {2, 2048}, {5, 5025}}))
             + sql::documentsOfChecked() + QStringLiteral("WHERE %1").arg(sql::blank(QStringLiteral("o.\"ФИО заполнившего\"")))},
    };
}

} // namespace tolma::errorscan
