/*
 * Keeps a user's choice of error types in two temporary tables of the connection: the chosen types
 * and a dictionary of the other types, built from "Ошибка" joined to "Тип обследования". open
 * creates the chosen table and builds the dictionary only when that creation succeeds. add copies
 * rows from the dictionary into the chosen table and remove deletes them; both then rebuild the
 * dictionary so it again holds only types not chosen. chosen and dictionary read either table in
 * one shared order, and drop removes both tables.
 */
#include "ErrorTypeChoice.h"

#include "data/TdmData.h"

namespace tolma::entry::lists {

namespace {

/// ":id0, :id1, …" and their values.
std::pair<QString, db::Binds> idList(const QStringList& ids)
{
    // Builds the placeholder list and its binds together. For example, {"12 ", "7"} gives ":id0,
    // :id1" with id0 = "12" and id1 = "7". Values are trimmed before they are bound.
    QStringList names;
    db::Binds binds;
    for (int i = 0; i < ids.size(); ++i) {
        names << QStringLiteral(":id%1").arg(i);
        binds.insert(QStringLiteral("id%1").arg(i), ids.at(i).trimmed());
    }
    return {names.join(QStringLiteral(", ")), binds};
}

} // namespace

ErrorTypeChoice::ErrorTypeChoice(TdmData& data, const QString& tableSuffix)
    : m_data(data),
      m_chosen(data.withSuffix(QStringLiteral("_Temp_WarningsForList") + tableSuffix)),
      m_dictionary(data.withSuffix(QStringLiteral("_Temp_WarningDict") + tableSuffix))
{
}

void ErrorTypeChoice::open()
{
    // The CREATE fails when the table already exists, and then the earlier choice and the
    // dictionary are left as they are.
    const bool created = m_data.database().tryExec(
        QStringLiteral("CREATE TEMPORARY TABLE %1 (ErrId VARCHAR(4), SrcDoc VARCHAR(30), ErrText VARCHAR(150))")
            .arg(m_chosen));
    if (created)
        rebuildDictionary();
}

void ErrorTypeChoice::rebuildDictionary()
{
    // tryExec lets the rebuild go on when there is no dictionary table yet. The new dictionary
    // casts each identifier to VARCHAR(4) so that it compares with the text ErrId kept in the
    // chosen table.
    m_data.database().tryExec(QStringLiteral("DROP TABLE %1").arg(m_dictionary));
    m_data.ExecMyQuery(
        QStringLiteral("CREATE TEMPORARY TABLE %1 AS SELECT CAST(E.\"Идентификатор\" AS VARCHAR(4)) AS ErrId, "
                       "SUBSTR(T.\"Форма КВИЛ\", 1, 30) AS SrcDoc, E.\"Наименование\" AS ErrText FROM \"Ошибка\" E "
                       "INNER JOIN \"Тип обследования\" T ON E.\"Идентификатор типа обследования\" = "
                       "T.\"Тип обследования\" WHERE CAST(E.\"Идентификатор\" AS VARCHAR(4)) NOT IN "
                       "(SELECT ErrId FROM %2)")
            .arg(m_dictionary, m_chosen));
}

void ErrorTypeChoice::add(const QStringList& ids)
{
    if (ids.isEmpty())
        return;
    const auto [list, binds] = idList(ids);
    // Only rows still in the dictionary are copied, so an identifier that is already chosen or
    // unknown adds nothing.
    m_data.ExecMyQuery(QStringLiteral("INSERT INTO %1 (ErrId, SrcDoc, ErrText) SELECT ErrId, SrcDoc, ErrText FROM %2 "
                                      "WHERE ErrId IN (%3)")
                           .arg(m_chosen, m_dictionary, list),
                       binds);
    // The dictionary is rebuilt so the moved types leave it.
    rebuildDictionary();
}

void ErrorTypeChoice::remove(const QStringList& ids)
{
    if (ids.isEmpty())
        return;
    const auto [list, binds] = idList(ids);
    m_data.ExecMyQuery(QStringLiteral("DELETE FROM %1 WHERE ErrId IN (%2)").arg(m_chosen, list), binds);
    // The dictionary is rebuilt so the removed types return to it.
    rebuildDictionary();
}

// The join to "Ошибка" supplies the ordering column and drops any row whose ErrId no longer
// matches an error.
QList<ErrorType> ErrorTypeChoice::read(const QString& table)
{
    // Both grids list the types by the form they check, then by name.
    const QList<QVariantList> rows = m_data.SelectRows(
        QStringLiteral("SELECT W.ErrId, W.SrcDoc, W.ErrText FROM %1 W INNER JOIN \"Ошибка\" E ON "
                       "CAST(E.\"Идентификатор\" AS VARCHAR(4)) = W.ErrId ORDER BY "
                       "E.\"Идентификатор типа обследования\", W.ErrText, W.ErrId")
            .arg(table),
        {}, 3);
    QList<ErrorType> types;
    for (const QVariantList& row : rows)
        types.append({row.at(0).toString().trimmed(), row.at(1).toString(), row.at(2).toString()});
    return types;
}

QList<ErrorType> ErrorTypeChoice::chosen() { return read(m_chosen); }
QList<ErrorType> ErrorTypeChoice::dictionary() { return read(m_dictionary); }

QList<int> ErrorTypeChoice::chosenIds()
{
    QList<int> ids;
    // A non-numeric id becomes 0 through toInt.
    for (const ErrorType& type : chosen())
        ids << type.id.toInt();
    return ids;
}

bool ErrorTypeChoice::hasChosen()
{
    return m_data.CountRows(QStringLiteral("SELECT ErrId FROM %1").arg(m_chosen)) > 0;
}

void ErrorTypeChoice::drop()
{
    // The dictionary is dropped first. Each DROP goes through tryExec, so a missing table does not
    // stop the other.
    m_data.database().tryExec(QStringLiteral("DROP TABLE %1").arg(m_dictionary));
    m_data.database().tryExec(QStringLiteral("DROP TABLE %1").arg(m_chosen));
}

} // namespace tolma::entry::lists
