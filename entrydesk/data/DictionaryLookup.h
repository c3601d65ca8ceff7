#pragma once

#include <QList>
#include <QStringList>
#include <optional>

namespace tolma::entry {

class SqlSession;

struct DictionaryEntry {
    QString code;
    QString name;
};

/// What the lookup window tells the operator when SearchDictionary finds nothing.
inline const QString NothingFoundMessage =
    QStringLiteral("Записей, удовлетворяющих критериям поиска, в справочнике не найдено!");

/// The dictionaries the lookup window searches by code and name.
const QStringList& lookupDictionaries();
/// Throws tolma::Error unless @p table is one of lookupDictionaries().
void requireLookupDictionary(const QString& table);

/// Searches of the coded dictionaries and the pick lists of the grids.
class DictionaryLookup {
public:
    explicit DictionaryLookup(SqlSession& session) : m_session(session) {}

    /// Rows of @p table whose code, as text, starts with @p code and whose
    /// name contains @p text, ordered by code; letter case and ё/е do not
    /// matter. Both are taken literally: '%' and '_' typed by the operator
    /// match only themselves, not any text, since the window promises a
    /// prefix and a fragment. An empty list means nothing was found.
    QList<DictionaryEntry> SearchDictionary(const QString& table, const QString& code, const QString& text);

    /// The names a grid's dictionary column may offer: the entries no row of
    /// @p workTable uses, plus @p currentName, the current row's own entry.
    QStringList FillPickList(const QString& dictionary, const QString& workTable, const QString& currentName);

    /// The identifier of the entry named exactly @p name; none when there is
    /// no such entry or the lookup fails.
    std::optional<qint64> ResolveDictionaryName(const QString& dictionary, const QString& name);

private:
    SqlSession& m_session;
};

} // namespace tolma::entry
