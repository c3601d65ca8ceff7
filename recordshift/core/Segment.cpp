/*
 * Finds the own regional centre and the document rules of one organisation of that centre.
 * documentRules reads the two edit flags of a subordinate organisation from "Подчинённые
 * организации". The segment itself skips the query and keeps everything.
 */
#include "Segment.h"

#include "core/Error.h"
#include "db/Database.h"

namespace tolma::recordshift {

int ownCentre(db::Database& db)
{
    // Integer division drops the prefix's lowest five decimal digits, so a prefix of 4700123 gives
    // centre 47.
    return int(schema::ownAllocationPrefix(db) / 100000);
}

DocumentRules documentRules(db::Database& db, int centre, int organisation)
{
    // Default-initialised rules have both flags true, so the segment keeps all its documents
    // without a query.
    if (organisation == SegmentOrganisation)
        return {};
    QSqlQuery row = db.query(QStringLiteral("SELECT \"Редактирование формы СОЗ\", \"Редактирование формы СПС\" "
                                            "FROM \"Подчинённые организации\" WHERE \"Идентификатор РЦ\" = :centre "
                                            "AND \"Идентификатор организации\" = :organisation"),
                             {{QStringLiteral("centre"), centre}, {QStringLiteral("organisation"), organisation}});
    if (!row.next())
        throw Error(QStringLiteral("Организация № %1 не найдена в таблице «Подчинённые организации».").arg(organisation));
    // Only a stored 1 counts as editing. A 0, a NULL (toInt gives 0) or any other number sends
    // those documents to the segment.
    return {row.value(0).toInt() == 1, row.value(1).toInt() == 1};
}

} // namespace tolma::recordshift
