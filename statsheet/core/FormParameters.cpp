/*
 * Reads and writes the rows of "ФС Отчёт" through the Database held by ParameterStore. loadHeader
 * and value read, store updates one existing row, and storeAll chains store calls.
 */
#include "FormParameters.h"

#include "core/Error.h"
#include "db/Database.h"

#include <QSqlQuery>

namespace tolma::statsheet {

QStringList ParameterStore::loadHeader()
{
    // The list is pre-sized to 14 empty strings, so a missing row stays empty and each value lands
    // at its id minus one.
    QStringList values(HeaderParameterCount);
    QSqlQuery rows = m_db.query(QStringLiteral("SELECT \"Идентификатор\", \"Параметр\" FROM \"ФС Отчёт\" "
                                               "WHERE \"Идентификатор\" BETWEEN 1 AND :last"),
                                {{QStringLiteral("last"), HeaderParameterCount}});
    while (rows.next())
        values[rows.value(0).toInt() - 1] = rows.value(1).toString().trimmed();
    return values;
}

QString ParameterStore::value(int id)
{
    return m_db
        .scalar(QStringLiteral("SELECT \"Параметр\" FROM \"ФС Отчёт\" WHERE \"Идентификатор\" = :id"),
                {{QStringLiteral("id"), id}})
        .toString()
        .trimmed();
}

void ParameterStore::store(int id, const QString& value)
{
    const QString message = QStringLiteral("Не выполнен запрос на сохранение значения параметра с идентификатором: %1").arg(id);
    int changed = 0;
    try {
        changed = m_db.exec(QStringLiteral("UPDATE \"ФС Отчёт\" SET \"Параметр\" = :value WHERE \"Идентификатор\" = :id"),
                            {{QStringLiteral("value"), value.trimmed()}, {QStringLiteral("id"), id}});
    } catch (const Error& error) {
        // Rewraps the database error under the message naming the id, keeping its details or, when
        // it has none, its message.
        throw Error(message, error.details().isEmpty() ? error.message() : error.details());
    }
    // UPDATE never inserts, so zero changed rows means the id has no row. More than one changed
    // row also fails.
    if (changed != 1)
        throw Error(message, QStringLiteral("В таблице \"ФС Отчёт\" нет строки с этим идентификатором."));
}

void ParameterStore::storeAll(const ParameterValues& values)
{
    for (const auto& [id, value] : values)
        store(id, value);
}

} // namespace tolma::statsheet
