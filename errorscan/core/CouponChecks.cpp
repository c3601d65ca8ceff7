/*
 * Defines the checks on documents of form type 2. Each check is the SELECT head from sql::fired
 * with a constant error number, followed by a FROM clause and conditions. Most start from
 * coupons(), which joins each document to its record mo. Others start from diagnosis rows or from
 * the "Физ состояние" rows of the checked persons. Local helpers build the repeated pieces: the
 * coupon join, the test for a death in the same document, and the range checks on state values.
 */
#include "Check.h"
#include "CheckSql.h"

#include "db/Dialect.h"

namespace tolma::errorscan {

namespace {

// The alias of "Обследование" that documentsOfChecked() uses, so conditions on o line up with that
// FROM clause.
const QString O = QStringLiteral("o");

/// Coupons of the checked persons with their record mo.
QString coupons()
{
    // Ends inside a WHERE, so each check appends "AND ..." terms. The JOIN needs no leading space
    // because the FROM clause ends with one.
    return sql::documentsOfChecked()
        + QStringLiteral("JOIN \"Медицинское обследование\" mo ON mo.\"Идентификатор\" = o.\"Идентификатор МО\" "
                         "WHERE o.\"Тип обследования\" = 2 ");
}

/// The coupon's death (section III): its date and cause.
QString deathOfCoupon(bool withDate)
{
    // Looks for a diagnosis row of subtype 1 in the same document. With withDate the row must also
    // have a year. The 2012 check therefore fires on a removal for reason 3 with no dated death,
    // while 2013 accepts any death row.
    return QStringLiteral("EXISTS (SELECT 1 FROM \"Заболевание\" z WHERE %1 AND z.\"Подтип обследования\" = 1%2)")
        .arg(sql::sameDocument(O, QStringLiteral("z")),
             withDate ? QStringLiteral(" AND z.\"Дата выявления Год\" IS NOT NULL") : QString());
}

/// A value of the year-end state of health outside its range.
Check stateOutOfRange(const QString& name, int error, const char* column, const char* low, const char* high)
{
    const QString value = QStringLiteral("f.") + db::quoted(QString::fromUtf8(column));
    // A NULL value makes NOT BETWEEN yield NULL, so only stored values fire. For "Рост" a value of
    // 25 fires 2023, while 30 and 250 pass.
    return {name, sql::fired(QStringLiteral("f"), error)
                      + QStringLiteral("FROM \"Физ состояние\" f JOIN checked_person p ON p.id = f.\"Идентификатор человека\" "
                                       "WHERE f.\"Тип обследования\" = 2 AND %1 NOT BETWEEN %2 AND %3")
                            .arg(value, QString::fromUtf8(low), QString::fromUtf8(high))};
}

} // namespace

// The error numbers are constants written into the SQL. The scanner counts the fired rows per
// document and error.
QList<Check> couponChecks()
{
    // For 2056 the death's latest possible date is compared with the diagnosis's earliest possible
    // one, so the check fires only when the order is certain. A death in 2019 with no month or day
    // is taken as 20191231. A diagnosis in 2020 with no month or day is taken as 20200101 and
    // fires, while any diagnosis of 2019 does not. For 2034 each row of a duplicated pair fires,
    // so one repeated code in a document gives a count of 2.
    return {
        {QStringLiteral("Отчётный год"),
         sql::fired(O, 2001) + coupons() + QStringLiteral("AND mo.\"Отчётный год\" IS NULL")},
        {QStringLiteral("Отчётный год позже оформления"),
         sql::fired(O, 2003) + coupons() + QStringLiteral("AND mo.\"Отчётный год\" > o.\"Дата обследования Год\"")},
        {QStringLiteral("Признак проведения обследования"),
         sql::fired(O, 2007) + coupons() + QStringLiteral("AND COALESCE(mo.\"Проведение обследования\", 0) NOT IN (1, 2)")},
        {QStringLiteral("Обследования без осмотров"),
         sql::fired(O, 2008) + coupons()
             + QStringLiteral("AND mo.\"Проведение обследования\" = 2 AND NOT EXISTS "
                              "(SELECT 1 FROM \"Осмотр\" i WHERE i.\"Идентификатор МО\" = mo.\"Идентификатор\")")},
        {QStringLiteral("Осмотры вне отчётного года"),
         sql::fired(O, 2010) + coupons()
             + QStringLiteral("AND EXISTS (SELECT 1 FROM \"Осмотр\" i WHERE i.\"Идентификатор МО\" = mo.\"Идентификатор\" "
                              "AND i.\"Дата осмотра Год\" <> mo.\"Отчётный год\")")},
        {QStringLiteral("Снятие с учёта по смерти без даты смерти"),
         sql::fired(O, 2012) + coupons()
             + QStringLiteral("AND mo.\"Идентификатор причины снятия с учёта\" = 3 AND NOT %1").arg(deathOfCoupon(true))},
        {QStringLiteral("Смерть без снятия с учёта"),
         sql::fired(O, 2013) + coupons()
             + QStringLiteral("AND COALESCE(mo.\"Идентификатор причины снятия с учёта\", 0) <> 3 AND %1").arg(deathOfCoupon(false))},
        {QStringLiteral("Формы СИСЗ после снятия с учёта по смерти"),
         sql::fired(O, 2019) + coupons()
             + QStringLiteral("AND EXISTS (SELECT 1 FROM \"Обследование\" o2 JOIN \"Медицинское обследование\" mo2 "
                              "ON mo2.\"Идентификатор\" = o2.\"Идентификатор МО\" "
                              "WHERE o2.\"Идентификатор человека\" = o.\"Идентификатор человека\" AND o2.\"Тип обследования\" = 2 "
                              "AND mo2.\"Идентификатор причины снятия с учёта\" = 3 AND %1 < %2)")
                   .arg(sql::documentDate(QStringLiteral("o2")), sql::documentDate(O))},
        // The death as any form records it: the coupon (III), the oncology card (V), the death-cause card (VIII.3).
        {QStringLiteral("Заболевания, выявленные после смерти"),
         sql::fired(QStringLiteral("z"), 2056) + sql::diagnosesOfChecked()
             + QStringLiteral("WHERE z.\"Тип обследования\" = 2 AND z.\"Подтип обследования\" BETWEEN 2 AND 9 AND EXISTS "
                              "(SELECT 1 FROM \"Заболевание\" dz WHERE dz.\"Идентификатор человека\" = z.\"Идентификатор человека\" "
                              "AND %1 IN (201, 402, 507) AND %2 < %3)")
                   .arg(sql::sectionOf(QStringLiteral("dz")),
                        sql::latestDate(QStringLiteral("dz"), QStringLiteral("Дата выявления")),
                        sql::earliestDate(QStringLiteral("z"), QStringLiteral("Дата выявления")))},
        stateOutOfRange(QStringLiteral("Рост"), 2023, "Рост", "30", "250"),
        stateOutOfRange(QStringLiteral("Вес"), 2024, "Вес", "1", "300"),
        stateOutOfRange(QStringLiteral("Холестерин"), 2025, "Уровень холестерина", "1", "20"),
        stateOutOfRange(QStringLiteral("Курение"), 2026, "Идентификатор курения", "1", "3"),
        stateOutOfRange(QStringLiteral("Алкоголь"), 2027, "Идентификатор употребления алкоголя", "1", "3"),
        {QStringLiteral("Повторные диагнозы за отчётный год"),
         sql::fired(QStringLiteral("z"), 2034) + sql::diagnosesOfChecked()
             + QStringLiteral("WHERE z.\"Тип обследования\" = 2 AND z.\"Подтип обследования\" IN (2, 3) AND EXISTS "
                              "(SELECT 1 FROM \"Заболевание\" z2 WHERE %1 AND z2.\"Подтип обследования\" IN (2, 3) "
                              "AND z2.\"Код заболевания\" = z.\"Код заболевания\" AND z2.\"Идентификатор\" <> z.\"Идентификатор\")")
                   .arg(sql::sameDocument(QStringLiteral("z"), QStringLiteral("z2")))},
        {QStringLiteral("Длительность медицинской помощи"),
         sql::fired(QStringLiteral("z"), 2044) + sql::diagnosesOfChecked()
             + QStringLiteral("JOIN \"Лечение\" l ON l.\"Идентификатор заболевания\" = z.\"Идентификатор\" "
                              "WHERE z.\"Тип обследования\" = 2 AND l.\"Длительность\" > 366")},
    };
}

} // namespace tolma::errorscan
