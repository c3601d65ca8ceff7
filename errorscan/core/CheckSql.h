#pragma once

// Pieces of SQL the checks are written with. Every value they put into the
// text is a constant of the check catalogue, never an outside value.

#include <QList>
#include <QPair>
#include <QString>

namespace tolma::errorscan::sql {

/// Error number by the value of an expression: CASE expr WHEN k THEN id ... END.
using CodeMap = QList<QPair<int, int>>;
QString errorBy(const QString& expression, const CodeMap& map);

/// The document key of a row that carries one, as person, y, m, d.
QString keyOf(const QString& alias);
/// The key columns of two rows are equal (the same document).
QString sameDocument(const QString& left, const QString& right);
/// The form type of the section a diagnosis row belongs to, as type * 100 + subtype.
QString sectionOf(const QString& alias);

/// A date kept in three columns "<base> Год/Месяц/День" as yyyymmdd, taking the
/// unknown parts as early as possible or as late as possible.
QString earliestDate(const QString& alias, const QString& base);
QString latestDate(const QString& alias, const QString& base);
/// The filling date of the document of a row, as yyyymmdd.
QString documentDate(const QString& alias);

/// A text column holds nothing.
QString blank(const QString& expression);

/// Three-character ICD-10 categories from first to last, inclusive.
struct CodeRange {
    const char* first;
    const char* last;
};
/// The category (first three characters) of the code lies in one of the ranges.
QString codeIn(const QString& code, const QList<CodeRange>& ranges);

/// FROM clause of diagnosis rows of the checked persons: "Заболевание" z, person p.
QString diagnosesOfChecked();
/// FROM clause of documents of the checked persons: "Обследование" o, person p.
QString documentsOfChecked();

/// The select of a check whose rows carry the key of alias and a constant error.
QString fired(const QString& alias, int error);

} // namespace tolma::errorscan::sql
