/*
 * Checks that an unpacked image can replace the working registry. It opens the file on the
 * embedded engine, runs the engine's quick integrity check, compares the schema version, then
 * compares each registry table's columns with the expected schema. Each failed check throws
 * tolma::Error through refuse, which puts a common lead-in before the reason.
 */
#include "BackupCheck.h"

#include "RegistrySchema.h"
#include "core/Error.h"
#include "db/Database.h"

namespace tolma::archivekeeper {

namespace {

[[noreturn]] void refuse(const QString& reason, const QString& details = {})
{
    throw Error(QStringLiteral("Восстановление невозможно: %1").arg(reason), details);
}

std::unique_ptr<db::Database> openBackup(const QString& file)
{
    db::ConnectionParams params;
    params.engine = db::Engine::Sqlite;
    params.sqliteFile = file;
    try {
        auto backup = db::Database::open(params);
        // Opening alone can succeed on a file that is not a database. Reading sqlite_master forces
        // the engine to read the file, so a foreign file fails here.
        backup->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        return backup;
    } catch (const Error& error) {
        // The engine's own error text is kept as the details of the refusal.
        refuse(QStringLiteral("файл резервной копии не является базой данных или повреждён."), error.details());
    }
}

void checkStructure(db::Database& backup)
{
    QSqlQuery check = backup.query(QStringLiteral("PRAGMA quick_check"));
    // quick_check returns the single row ok when the file is sound, and otherwise the problems
    // found, which become the refusal's details. No row at all also counts as a failure.
    const QString verdict = check.next() ? check.value(0).toString() : QString();
    if (verdict != QLatin1String("ok"))
        refuse(QStringLiteral("файл резервной копии повреждён."), verdict);
}

void checkTables(db::Database& backup)
{
    const QStringList present = backup.tables();
    for (const schema::Table& table : schema::registryTables()) {
        // A table must both exist and have exactly the schema's column names; an extra, missing or
        // renamed column refuses the file.
        if (!present.contains(table.name) || backup.columns(table.name) != table.columnNames())
            refuse(QStringLiteral("в резервной копии нет таблицы «%1» в нужном виде; это не резервная копия "
                                  "базы данных регистра.")
                       .arg(table.name));
    }
}

void checkVersion(db::Database& backup)
{
    // Checked before the version query, so a file without the table gets a clear refusal instead
    // of a query error.
    if (!backup.tableExists(QStringLiteral("Версия")))
        refuse(QStringLiteral("в файле нет таблиц базы данных регистра."));
    const QString version = backup.scalar(QStringLiteral("SELECT \"БД\" FROM \"Версия\"")).toString();
    if (version != schema::schemaVersion())
        refuse(QStringLiteral("резервная копия сделана для версии базы данных «%1», а программа работает с "
                              "версией «%2».")
                   .arg(version, schema::schemaVersion()));
}

} // namespace

void checkBackupFile(const QString& file)
{
    // Structure comes first, before any table is read. The version comes before the tables, so a
    // copy of another schema version is reported as such rather than as a wrong table.
    const auto backup = openBackup(file);
    checkStructure(*backup);
    checkVersion(*backup);
    checkTables(*backup);
}

} // namespace tolma::archivekeeper
