/*
 * Searches the coded dictionaries by code prefix and name fragment, fills grid pick lists with
 * unused entries, and maps a picked name back to its identifier, all through the session's
 * database. Table names are checked against fixed lists before they are quoted into SQL. Operator
 * text goes in only as bound values, with LIKE wildcards escaped.
 */
#include "DictionaryLookup.h"

#include "SqlSession.h"
#include "WorkTables.h"

#include "core/Error.h"

namespace tolma::entry {

namespace {

// '!' has no meaning in SQL string literals of either engine, unlike '\'.
constexpr char16_t LikeEscape = u'!';

// Prefixes each '!', '%' and '_' with '!'. Typed "5%_" becomes "5!%!_", which ESCAPE '!' reads as
// three literal characters.
QString literalPattern(const QString& text)
{
    // Never null: a null string is bound as NULL, which matches nothing.
    QString escaped = QStringLiteral("");
    for (const QChar ch : text) {
        if (ch == LikeEscape || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            escaped += LikeEscape;
        escaped += ch;
    }
    return escaped;
}

void requirePickListDictionary(const QString& dictionary)
{
    if (!pickListDictionaries().contains(dictionary))
        throw Error(QStringLiteral("«%1» не является справочником таблицы карты.").arg(dictionary));
}

} // namespace

const QStringList& lookupDictionaries()
{
    static const QStringList tables{QStringLiteral("Код МКБ"), QStringLiteral("Код МКБ-О"),
                                    QStringLiteral("Код ТЕРСОН"), QStringLiteral("Код ОКТМО")};
    return tables;
}

void requireLookupDictionary(const QString& table)
{
    if (!lookupDictionaries().contains(table))
        throw Error(QStringLiteral("«%1» не является справочником кодов.").arg(table));
}

QList<DictionaryEntry> DictionaryLookup::SearchDictionary(const QString& table, const QString& code,
                                                          const QString& text)
{
    // The table name is checked before it is quoted into the statement; an unknown one throws
    // Error before any query runs.
    requireLookupDictionary(table);
    // The code is cast to text so that numeric codes match by prefix. The '%' wildcards are added
    // in SQL after escaping, so only they act as patterns; ci is applied to both sides of each
    // LIKE.
    QSqlQuery rows = m_session.db().query(
        QStringLiteral("SELECT CAST(\"Код\" AS VARCHAR(13)), \"Наименование\" FROM %1 "
                       "WHERE ci(CAST(\"Код\" AS VARCHAR(13))) LIKE ci(:code) || '%' ESCAPE '!' "
                       "AND ci(\"Наименование\") LIKE '%' || ci(:text) || '%' ESCAPE '!' ORDER BY \"Код\"")
            .arg(db::quoted(table)),
        {{QStringLiteral("code"), literalPattern(code)}, {QStringLiteral("text"), literalPattern(text)}});
    QList<DictionaryEntry> entries;
    while (rows.next())
        entries << DictionaryEntry{rows.value(0).toString(), rows.value(1).toString()};
    return entries;
}

QStringList DictionaryLookup::FillPickList(const QString& dictionary, const QString& workTableName,
                                           const QString& currentName)
{
    // The work table's column must draw on this very dictionary; otherwise Error is thrown and no
    // query runs.
    if (workTable(workTableName).dictionary != dictionary)
        throw Error(QStringLiteral("Столбец таблицы «%1» не берёт значения из справочника «%2».")
                        .arg(workTableName, dictionary));
    // The left join keeps the entries that no work-table row refers to through its StrNum column,
    // plus the entry named @p currentName. GROUP BY folds the repeats the join yields when several
    // rows use that entry.
    QSqlQuery rows = m_session.db().query(
        QStringLiteral("SELECT D.\"Идентификатор\", D.\"Наименование\" FROM %1 D LEFT OUTER JOIN %2 T "
                       "ON D.\"Идентификатор\" = T.%3 WHERE T.%3 IS NULL OR D.\"Наименование\" = :current "
                       "GROUP BY D.\"Идентификатор\", D.\"Наименование\" ORDER BY D.\"Идентификатор\"")
            .arg(db::quoted(dictionary), db::quoted(workTableName), db::quoted(work::column::StrNum)),
        {{QStringLiteral("current"), currentName}});
    QStringList names;
    while (rows.next())
        names << rows.value(1).toString();
    return names;
}

std::optional<qint64> DictionaryLookup::ResolveDictionaryName(const QString& dictionary, const QString& name)
{
    // An unknown dictionary throws Error here, outside the try block, so only a db::DbError from
    // the query turns into no value.
    requirePickListDictionary(dictionary);
    try {
        const qint64 id = m_session.db()
                              .scalar(QStringLiteral("SELECT \"Идентификатор\" FROM %1 WHERE \"Наименование\" = :name")
                                          .arg(db::quoted(dictionary)),
                                      {{QStringLiteral("name"), name}})
                              .toLongLong();
        // A result that converts to 0 or less also gives no value.
        return id > 0 ? std::optional<qint64>(id) : std::nullopt;
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

} // namespace tolma::entry
