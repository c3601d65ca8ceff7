/*
 * Names the database for messages: the SQLite file, otherwise a postgresql URL with no login.
 */
#include "db/ConnectionParams.h"

namespace tolma::db {

QString describe(const ConnectionParams& params)
{
    return params.engine == Engine::Sqlite
        ? params.sqliteFile
        : QStringLiteral("postgresql://%1:%2/%3").arg(params.host).arg(params.port).arg(params.database);
}

} // namespace tolma::db
