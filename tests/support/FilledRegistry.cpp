/*
 * Builds the shared filled test registry: a fresh schema filled by the demo generator with 150
 * persons from a fixed seed, then one warning row and one identity link added by hand so that
 * those two tables hold rows too.
 */
#include "FilledRegistry.h"

#include "TestDatabases.h"
#include "demo/DemoGenerator.h"

namespace tolma::test {

std::unique_ptr<db::Database> filledRegistry(const QString& backend, db::ConnectionParams* params)
{
    auto db = freshRegistry(backend, params);
    demo::DemoOptions options;
    options.persons = 150;
    options.seed = 19;
    NoProgress progress;
    demo::generateDemo(*db, options, progress);
    // The largest identifier picks one demo person to attach the warning and the link to.
    const qint64 person = db->scalar(QStringLiteral("SELECT MAX(\"Идентификатор\") FROM \"Человек\"")).toLongLong();
    db->exec(QStringLiteral("INSERT INTO \"Предупреждение\" VALUES (:person, 2024, 2, 29, 1, 1053, 2)"),
             {{QStringLiteral("person"), person}});
    db->exec(QStringLiteral("INSERT INTO \"Идентификационная связь\" VALUES (:person, :other)"),
             {{QStringLiteral("person"), person}, {QStringLiteral("other"), person - 1}});
    return db;
}

} // namespace tolma::test
