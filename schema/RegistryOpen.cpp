#include "RegistryOpen.h"

namespace tolma::schema {

std::unique_ptr<db::Database> openRegistry(const db::ConnectionParams& params)
{
    auto db = db::Database::open(params);
    for (const QString& table : {QStringLiteral("Человек"), QStringLiteral("Собственные данные")}) {
        if (!db->tableExists(table))
            throw db::DbError(QStringLiteral("нет таблицы «%1»").arg(table), QString(), QString(),
                              db::AccessFailure::Damaged, db::accessFailureText(db::AccessFailure::Damaged, params));
    }
    // A file cut short still lists its tables; reading one finds the gap.
    db->scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM \"Человек\" LIMIT 1) AS first_row"));
    return db;
}

} // namespace tolma::schema
