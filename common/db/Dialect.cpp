/*
 * Chooses the dialect object for an engine and quotes SQL identifiers.
 */
#include "db/Dialect.h"

#include "db/PostgresDialect.h"
#include "db/SqliteDialect.h"

namespace tolma::db {

// Any engine other than the server engine gets the embedded dialect.
std::unique_ptr<Dialect> makeDialect(Engine engine)
{
    if (engine == Engine::Postgres)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

// Inner double quotes are doubled, so a"b becomes "a""b".
QString quoted(const QString& identifier)
{
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace tolma::db
