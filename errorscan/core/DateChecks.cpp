/*
 * Builds two date checks: stored dates that cannot exist, and documents dated before the person's
 * birth. allStoredDates turns each storedDates entry into one SELECT of the document key, the form
 * type and that date's year, month and day, joined to checked_person so only persons in that table
 * are read, and unions them. The first check filters the union with ImpossibleDate and picks the
 * error from the form type; the second compares sql::documentDate with p.birth.
 */
#include "Check.h"
#include "CheckSql.h"

#include "db/Dialect.h"

#include <QStringList>

namespace tolma::errorscan {

namespace {

/// A date kept in three columns: the rows it is read from, where o is the
/// row that carries the document key and the alias names the row with the date.
struct StoredDate {
    // FROM clause text, pasted unchanged; it must bind o with "Идентификатор человека" and "Тип
    // обследования", which every branch reads.
    const char* from;
    const char* alias;
    // Column prefix: " Год", " Месяц" and " День" are appended to it to name the three columns.
    const char* base;
};

const QList<StoredDate>& storedDates()
{
    // Built once on first call and returned by reference, so every caller shares one list.
    static const QList<StoredDate> list{
        {"\"Обследование\" o", "o", "Дата обследования"},
        {"\"Заболевание\" o", "o", "Дата выявления"},
        {"\"Доза\" o", "o", "Дата начала временного интервала"},
        {"\"Доза\" o", "o", "Дата окончания временного интервала"},
        {"\"Удостоверение личности\" o", "o", "Дата выдачи"},
        {"\"Обследование\" o JOIN \"Медицинское обследование\" r ON r.\"Идентификатор\" = o.\"Идентификатор МО\"", "r",
         "Дата исключения"},
        {"\"Обследование\" o JOIN \"Осмотр\" r ON r.\"Идентификатор МО\" = o.\"Идентификатор МО\"", "r", "Дата осмотра"},
        {"\"Заболевание\" o JOIN \"Клиника опухоли\" r ON r.\"Идентификатор заболевания\" = o.\"Идентификатор\"", "r",
         "Дата морфологического исследования"},
        {"\"Заболевание\" o JOIN \"Лечение опухоли\" r ON r.\"Идентификатор заболевания\" = o.\"Идентификатор\"", "r",
         "Дата начала"},
        {"\"Заболевание\" o JOIN \"Лечение опухоли\" r ON r.\"Идентификатор заболевания\" = o.\"Идентификатор\"", "r",
         "Дата окончания"},
    };
    return list;
}

QString allStoredDates()
{
    QStringList selects;
    for (const StoredDate& date : storedDates()) {
        const QString alias = QString::fromUtf8(date.alias);
        const QString base = QString::fromUtf8(date.base);
        // For alias r and base "Дата осмотра", part("Год") gives r. followed by the quoted name
        // "Дата осмотра Год".
        const auto part = [&](const char* name) {
            return alias + QLatin1Char('.') + db::quoted(base + QLatin1Char(' ') + QString::fromUtf8(name));
        };
        selects << QStringLiteral("SELECT %1, o.\"Тип обследования\" AS form, %2 AS yy, %3 AS mm, %4 AS dd FROM %5 "
                                  "JOIN checked_person p ON p.id = o.\"Идентификатор человека\"")
                       .arg(sql::keyOf(QStringLiteral("o")), part("Год"), part("Месяц"), part("День"),
                            QString::fromUtf8(date.from));
    }
    // Every branch has the same column list, as UNION ALL needs; duplicate rows are kept.
    return selects.join(QStringLiteral(" UNION ALL "));
}

// A month outside 1-12, a day past the end of its month, or a day without its month.
const QString ImpossibleDate = QStringLiteral(
    "(mm IS NOT NULL AND (mm < 1 OR mm > 12)) OR (dd IS NOT NULL AND (mm IS NULL OR dd < 1 OR dd > "
    "CASE WHEN mm = 2 THEN CASE WHEN yy % 4 = 0 AND (yy % 100 <> 0 OR yy % 400 = 0) THEN 29 ELSE 28 END "
    "WHEN mm IN (4, 6, 9, 11) THEN 30 ELSE 31 END))");

} // namespace

QList<Check> dateChecks()
{
    // For the first check, mm 2, dd 29 and yy 1900 give a limit of 28, because 1900 divides by 100
    // but not 400, so the date is flagged; yy 2000 gives 29. With yy NULL the leap test is not
    // true, so 29 February with an unknown year is flagged too.
    return {
        {QStringLiteral("Несуществующие даты"),
         QStringLiteral("SELECT person, y, m, d, form, %1 AS error FROM (%2) dates WHERE %3")
             .arg(sql::errorBy(QStringLiteral("form"), {{1, 1054}, {2, 2054}, {4, 4034}, {5, 5040}}), allStoredDates(),
                  ImpossibleDate)},
        {QStringLiteral("Формы, заполненные ранее даты рождения"),
         QStringLiteral("SELECT %1, o.\"Тип обследования\" AS form, %2 AS error")
                 .arg(sql::keyOf(QStringLiteral("o")),
                      sql::errorBy(QStringLiteral("o.\"Тип обследования\""), {{1, 1004}, {2, 2052}, {4, 4032}, {5, 5039}}))
             + sql::documentsOfChecked() + QStringLiteral("WHERE %1 < p.birth").arg(sql::documentDate(QStringLiteral("o")))},
    };
}

} // namespace tolma::errorscan
