/*
 * Implements `tolma init`. It validates the settings, picks the engine-specific NewDatabase and
 * finds out what the target holds. From that and WhenExists it decides whether to stop, keep or
 * build, and if it builds, it fills the new database and publishes it. inspect() separates a
 * target that cannot be reached, which aborts with the target untouched, from one that opens but
 * is no registry, which only Replace may overwrite.
 */
#include "DatabaseSetup.h"

#include "DataEntryRights.h"
#include "Dictionaries.h"
#include "Identifiers.h"
#include "NewDatabase.h"
#include "PostgresNewDatabase.h"
#include "RegistryOpen.h"
#include "SchemaBuilder.h"
#include "SqliteNewDatabase.h"
#include "core/Error.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace tolma::schema {

namespace {

enum class TargetState { Missing, Registry, NotRegistry };

// Returns true as soon as one dictionary file is present. The others may be missing, since
// importDictionaryFolder skips them.
bool hasDictionaries(const QString& folder)
{
    for (const QString& table : dictionaryTables()) {
        if (QFileInfo::exists(QDir(folder).filePath(table + QStringLiteral(".csv"))))
            return true;
    }
    return false;
}

/// What the target holds. A database that cannot be reached throws: nothing
/// may be done to it. One that opens but is no registry is only reported, so
/// that --replace can still put a registry in its place.
TargetState inspect(NewDatabase& target, const db::ConnectionParams& params, std::optional<db::DbError>& reason)
{
    if (!target.targetExists())
        return TargetState::Missing;
    try {
        // The connection opened here is only a probe and is dropped at once; success means the
        // target is a registry.
        openRegistry(params);
        return TargetState::Registry;
    } catch (const db::DbError& error) {
        // Only Damaged counts as "not a registry". Any other failure is rethrown, so the caller
        // leaves the target alone.
        if (error.failure() != db::AccessFailure::Damaged)
            throw;
        reason = error;
        return TargetState::NotRegistry;
    }
}

void build(NewDatabase& target, const RegistrySetup& setup, Progress& progress)
{
    // Rights come last because the server grants on all tables, sequences and functions cover only
    // objects that already exist.
    auto db = target.create();
    createRegistry(*db);
    setOwnOrganisation(*db, setup.centre, setup.organisation, setup.name, setup.code);
    importDictionaryFolder(*db, setup.dictionaryFolder, progress);
    grantDataEntryRights(*db, setup.dataEntryLogin);
}

} // namespace

std::unique_ptr<NewDatabase> NewDatabase::forSetup(const RegistrySetup& setup)
{
    // Any engine other than Postgres takes the file-based path. Only that path gets the file
    // access settings, and only the server path gets the login.
    if (setup.target.engine == db::Engine::Postgres)
        return std::make_unique<PostgresNewDatabase>(setup.target, setup.dataEntryLogin);
    return std::make_unique<SqliteNewDatabase>(setup.target, setup.fileAccess);
}

void checkSetup(const RegistrySetup& setup)
{
    if (!validCentre(setup.centre))
        throw Error(QStringLiteral("Номер регионального центра (--centre) должен быть от 0 до %1, а не %2.")
                        .arg(MaxCentre)
                        .arg(setup.centre));
    if (!validOrganisation(setup.organisation))
        throw Error(QStringLiteral("Номер организации (--organisation) должен быть от 0 до %1, а не %2.")
                        .arg(MaxOrganisation)
                        .arg(setup.organisation));
    if (setup.name.trimmed().isEmpty())
        throw Error(QStringLiteral("Укажите название своей организации (--name)."));
    // size() counts UTF-16 units, so "AB" passes and "ABC" fails. A code made only of spaces is
    // refused by the trim test.
    if (setup.code.trimmed().isEmpty() || setup.code.size() > 2)
        throw Error(QStringLiteral("Код своей организации (--code) — один или два знака, а не «%1».").arg(setup.code));
    if (!QFileInfo(setup.dictionaryFolder).isDir())
        throw Error(QStringLiteral("Папка справочников (--dictionaries) не найдена: %1.").arg(setup.dictionaryFolder));
    if (!hasDictionaries(setup.dictionaryFolder))
        throw Error(QStringLiteral("В папке справочников %1 нет ни одного справочника («Код МКБ.csv» и других).")
                        .arg(setup.dictionaryFolder));
    // The file access settings are checked only for the embedded engine, which uses them.
    if (setup.target.engine == db::Engine::Sqlite)
        setup.fileAccess.check();
}

SetupReport setUpRegistry(const RegistrySetup& setup, WhenExists whenExists, Progress& progress)
{
    checkSetup(setup);
    const std::unique_ptr<NewDatabase> target = NewDatabase::forSetup(setup);
    std::optional<db::DbError> reason;
    TargetState state = TargetState::Missing;
    // A target that cannot be reached is reported as a tolma::Error whose details say the database
    // was left as it was.
    try {
        state = inspect(*target, setup.target, reason);
    } catch (const db::DbError& error) {
        throw Error(error.message(), QStringLiteral("База данных оставлена как есть."));
    }
    // Decision table: Missing always builds (Created). Registry is kept with Keep, fails with
    // Refuse and is rebuilt with Replace. NotRegistry is rebuilt only with Replace and otherwise
    // fails with the reason from inspect().
    if (state == TargetState::Registry && whenExists == WhenExists::Keep)
        return {SetupReport::Result::Kept, {}};
    if (state == TargetState::Registry && whenExists == WhenExists::Refuse)
        throw Error(QStringLiteral("База данных регистра уже существует: %1. Чтобы создать её заново (все её данные "
                                   "будут потеряны), укажите --replace.")
                        .arg(db::describe(setup.target)));
    if (state == TargetState::NotRegistry && whenExists != WhenExists::Replace)
        throw Error(reason->message(), QStringLiteral("База данных оставлена как есть."));
    build(*target, setup, progress);
    // The argument tells publish whether a database already occupies the target. Its returned note
    // goes into the report.
    const QString note = target->publish(state != TargetState::Missing);
    return {state == TargetState::Missing ? SetupReport::Result::Created : SetupReport::Result::Replaced, note};
}

void setOwnOrganisation(db::Database& db, int centre, int organisation, const QString& name, const QString& code)
{
    // The delete and the insert are committed together, leaving the table with this single row.
    db::Transaction transaction(db);
    db.exec(QStringLiteral("DELETE FROM \"Собственные данные\""));
    // The values are matched to columns by position, and the last two columns each get the literal
    // 1.
    db.exec(QStringLiteral("INSERT INTO \"Собственные данные\" VALUES (:centre, :organisation, :name, :code, 1, 1)"),
            {{QStringLiteral("centre"), centre},
             {QStringLiteral("organisation"), organisation},
             {QStringLiteral("name"), name},
             {QStringLiteral("code"), code}});
    transaction.commit();
}

} // namespace tolma::schema
