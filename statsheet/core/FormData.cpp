/*
 * Reads the organisation list and the registry-segment flag straight from the database. Each
 * function runs its own query and keeps no state.
 */
#include "FormData.h"

#include "core/Error.h"
#include "db/Database.h"

#include <QSqlQuery>

namespace tolma::statsheet {

QList<Organisation> listOrganisations(db::Database& db)
{
    // UNION drops pairs found in both tables with the same name and identifier, and ORDER BY 1
    // sorts by name.
    QSqlQuery rows = db.query(QStringLiteral(
        "SELECT \"Название организации\", \"Идентификатор организации\" FROM \"Собственные данные\" "
        "UNION SELECT \"Название организации\", \"Идентификатор организации\" FROM \"Подчинённые организации\" "
        "ORDER BY 1"));
    QList<Organisation> organisations;
    while (rows.next())
        organisations.append({rows.value(0).toString(), rows.value(1).toLongLong()});
    return organisations;
}

bool isRegistrySegment(db::Database& db)
{
    try {
        QSqlQuery rows = db.query(QStringLiteral("SELECT \"Идентификатор организации\" FROM \"Собственные данные\""));
        QList<qint64> ids;
        while (rows.next())
            ids << rows.value(0).toLongLong();
        // True only for exactly one own-data row whose identifier is 0, so no rows or several rows
        // give false.
        return ids.size() == 1 && ids.first() == 0;
    } catch (const Error&) {
        return false;
    }
}

} // namespace tolma::statsheet
