/*
 * Builds SQL fragments for the checks by splicing constants into text with QString::arg. It covers
 * document keys, key equality, dates composed as yyyymmdd numbers, blank and code-range tests,
 * FROM clauses joined to checked_person, and the SELECT head every check starts with.
 */
#include "CheckSql.h"

#include "db/Dialect.h"

#include <QStringList>

namespace tolma::errorscan::sql {

namespace {

QString datePart(const QString& alias, const QString& base, const char* part)
{
    // The alias "z", the base "Дата выявления" and the part "Год" give z."Дата выявления Год" with
    // the column name quoted.
    return alias + QLatin1Char('.') + db::quoted(base + QLatin1Char(' ') + QString::fromUtf8(part));
}

QString composedDate(const QString& alias, const QString& base, int month, int day)
{
    // A NULL month or day is replaced by the given default, but a NULL year makes the whole value
    // NULL. For the year 2020 with no month or day, the defaults 1, 1 give 20200101 and 12, 31
    // give 20201231.
    return QStringLiteral("(%1 * 10000 + COALESCE(%2, %3) * 100 + COALESCE(%4, %5))")
        .arg(datePart(alias, base, "Год"), datePart(alias, base, "Месяц"))
        .arg(month)
        .arg(datePart(alias, base, "День"))
        .arg(day);
}

} // namespace

QString errorBy(const QString& expression, const CodeMap& map)
{
    QString text = QStringLiteral("CASE ") + expression;
    // The map {{1, 2001}} on x gives "CASE x WHEN 1 THEN 2001 END". A value without a WHEN yields
    // NULL.
    for (const auto& [value, error] : map)
        text += QStringLiteral(" WHEN %1 THEN %2").arg(value).arg(error);
    return text + QStringLiteral(" END");
}

QString keyOf(const QString& alias)
{
    return QStringLiteral("%1.\"Идентификатор человека\" AS person, %1.\"Дата обследования Год\" AS y, "
                          "%1.\"Дата обследования Месяц\" AS m, %1.\"Дата обследования День\" AS d")
        .arg(alias);
}

QString sameDocument(const QString& left, const QString& right)
{
    QStringList terms;
    // The five columns that together identify a document.
    for (const char* column : {"Идентификатор человека", "Дата обследования Год", "Дата обследования Месяц",
                               "Дата обследования День", "Тип обследования"}) {
        const QString name = db::quoted(QString::fromUtf8(column));
        terms << left + QLatin1Char('.') + name + QStringLiteral(" = ") + right + QLatin1Char('.') + name;
    }
    return QLatin1Char('(') + terms.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

QString sectionOf(const QString& alias)
{
    // Type 2 with subtype 1 gives 201, the form used with IN lists such as (201, 402, 507).
    return QStringLiteral("(%1.\"Тип обследования\" * 100 + %1.\"Подтип обследования\")").arg(alias);
}

QString earliestDate(const QString& alias, const QString& base)
{
    return composedDate(alias, base, 1, 1);
}

QString latestDate(const QString& alias, const QString& base)
{
    return composedDate(alias, base, 12, 31);
}

QString documentDate(const QString& alias)
{
    return earliestDate(alias, QStringLiteral("Дата обследования"));
}

QString blank(const QString& expression)
{
    // NULL, empty text and text of spaces only all count as blank.
    return QStringLiteral("COALESCE(TRIM(%1), '') = ''").arg(expression);
}

QString codeIn(const QString& code, const QList<CodeRange>& ranges)
{
    QStringList terms;
    for (const CodeRange& range : ranges) {
        // The comparison is on text, so with the range "C00" to "C97" the code "C50.1" matches
        // through its first three characters "C50".
        terms << QStringLiteral("SUBSTR(%1, 1, 3) BETWEEN '%2' AND '%3'")
                     .arg(code, QString::fromUtf8(range.first), QString::fromUtf8(range.last));
    }
    return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString diagnosesOfChecked()
{
    // The trailing space lets callers append "JOIN" or "WHERE" directly.
    return QStringLiteral(" FROM \"Заболевание\" z JOIN checked_person p ON p.id = z.\"Идентификатор человека\" ");
}

QString documentsOfChecked()
{
    return QStringLiteral(" FROM \"Обследование\" o JOIN checked_person p ON p.id = o.\"Идентификатор человека\" ");
}

QString fired(const QString& alias, int error)
{
    // The form column is the document's "Тип обследования", so every fired row names its form.
    return QStringLiteral("SELECT %1, %2.\"Тип обследования\" AS form, %3 AS error ").arg(keyOf(alias), alias).arg(error);
}

} // namespace tolma::errorscan::sql
