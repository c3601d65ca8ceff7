#pragma once

#include "db/Database.h"

#include <QStringList>
#include <optional>

namespace tolma::db {
class Dialect;
}

namespace tolma::entry {

/// A conjunction of search criteria and its bound values. Each criterion is a
/// LIKE pattern with "!" as escape character, so that no character the
/// operator types but "%" and "_" has a meaning of its own on either engine.
/// Bound names start with the prefix, so that several conjunctions can share
/// one statement.
class SearchConditions {
public:
    SearchConditions(const db::Dialect& dialect, const QString& prefix) : m_dialect(dialect), m_prefix(prefix) {}

    /// column LIKE pattern; nothing for "%", which also admits NULL.
    void like(const QString& column, const QString& pattern);
    /// A text column: equality for a pattern without wildcards, so its index serves.
    void text(const QString& column, const QString& pattern);
    /// A number column: equality for a plain number, so its index serves;
    /// otherwise the number's digits LIKE the pattern.
    void number(const QString& column, const QString& pattern, int width);
    /// The birth date: a range on the stored value for a plain year, narrowed
    /// by a plain month and day, so the date's index serves it; the parts the
    /// range does not settle are compared one by one.
    void birthDate(const QString& column, const QString& year, const QString& month, const QString& day);
    /// A name compared by its search key: equal to a pattern without
    /// wildcards, else LIKE it, a literal prefix also bounding the key's
    /// index. Either of @p columns may match.
    void name(const QStringList& columns, const QString& typed);
    /// Whether a name is typed whole, without wildcards: name() compares
    /// its key by equality then.
    static bool isWholeName(const QString& typed);
    /// The column's search key is not that of a name typed whole; a NULL
    /// column passes.
    void notName(const QString& column, const QString& typed);
    /// A condition written by the program itself.
    void add(const QString& condition) { m_parts << condition; }

    /// The conditions joined by AND, each preceded by " AND ".
    QString andClauses() const;
    const db::Binds& binds() const { return m_binds; }

private:
    QString bind(const QVariant& value);

    const db::Dialect& m_dialect;
    QString m_prefix;
    QStringList m_parts;
    db::Binds m_binds;
};

} // namespace tolma::entry
