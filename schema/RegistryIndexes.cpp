/*
 * Compares the indexes the schema declares with those the database holds, and builds the missing
 * ones. missingIndexes reads the stored index names once, then checks each registry table that
 * exists. createMissingIndexes runs that check and builds each index in its own transaction.
 */
#include "RegistryIndexes.h"

#include "core/Error.h"
#include "core/Progress.h"
#include "db/SqlText.h"
#include "db/Transaction.h"

#include <QSet>

namespace tolma::schema {

namespace {

/// The names of the database's own indexes as the engine stores them.
QSet<QString> storedIndexes(db::Database& db)
{
    // On the server only the current schema is read, so same-named indexes in other schemas are
    // not counted as present.
    QSqlQuery rows = db.query(db.engine() == db::Engine::Postgres
                                  ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()")
                                  : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    QSet<QString> names;
    while (rows.next())
        names.insert(rows.value(0).toString());
    return names;
}

} // namespace

QList<IndexSql> missingIndexes(db::Database& db)
{
    const QSet<QString> stored = storedIndexes(db);
    const QStringList tables = db.tables();
    QList<IndexSql> missing;
    for (const Table& table : registryTables()) {
        // A registry table the database lacks is skipped, so none of its indexes are reported. The
        // server stores long names shortened by db::fittedName, so both table and index names are
        // fitted before lookup.
        if (!tables.contains(db.engine() == db::Engine::Postgres ? db::fittedName(table.name) : table.name))
            continue;
        for (const IndexSql& index : indexesOf(table, db.dialect())) {
            const QString storedName = db.engine() == db::Engine::Postgres ? db::fittedName(index.name) : index.name;
            if (!stored.contains(storedName))
                missing.append(index);
        }
    }
    return missing;
}

QStringList createMissingIndexes(db::Database& db, Progress& progress)
{
    QStringList created;
    for (const IndexSql& index : missingIndexes(db)) {
        // A total of 0 is passed because each index is reported as a single step, whose length is
        // not known beforehand.
        progress.begin(QStringLiteral("Создание индекса «%1»").arg(index.name), 0);
        db::Transaction transaction(db);
        db.exec(index.sql);
        transaction.commit();
        created << index.name;
        // The check comes after commit, so a cancel keeps the index just built and only the ones
        // not yet started are lost.
        if (!progress.update(1))
            throw Cancelled();
    }
    return created;
}

} // namespace tolma::schema
