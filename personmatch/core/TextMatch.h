#pragma once

#include <QString>
#include <QStringList>

namespace tolma::personmatch {

// Text comparisons as the database server makes them: trailing blanks do not count.

bool sameText(QStringView a, QStringView b);
bool startsAs(const QString& text, QStringView prefix);
bool endsAs(const QString& text, QStringView suffix);
bool isOneOf(const QString& text, const QStringList& values);

/// Patterns that share what a match does: drop that many characters.
struct DropRule {
    int drop;
    QStringList patterns;
};

/// The text without its first characters, as told by the first rule whose
/// pattern starts it; true when one matched.
bool dropFirstByRules(QString& text, const QList<DropRule>& rules);
/// The same for the end of the text.
bool dropLastByRules(QString& text, const QList<DropRule>& rules);

/// Upper-cased, without any of @p characters.
QString upperWithout(const QString& text, QStringView characters);

} // namespace tolma::personmatch
