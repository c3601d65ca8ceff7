/*
 * Sets up the program's database entry point and forwards most calls to the members it owns. The
 * constructor initialises members in header declaration order: connection string, session, the
 * helpers bound to the session, the version, then the work-table suffix. Work tables are emptied
 * only when they carry this run's suffix. Rollback is skipped when no transaction is open.
 */
#include "TdmData.h"

#include "WorkTableSuffix.h"

#include "Identifiers.h"
#include "RegistryOpen.h"
#include "config/ConnectionString.h"
#include "ini/IniFile.h"

namespace tolma::entry {

namespace {

// The start-up window reports every failure to connect alike, so unreadable
// settings arrive as a DbError too.
[[noreturn]] void failToConnect(const Error& error)
{
    // The settings' message becomes a DbError with both extra fields empty.
    throw db::DbError(error.message(), QString(), QString());
}

QString connectionStringFor(const QString& programDir, const QString& databaseOverride)
{
    try {
        return config::buildConnectionString(IniFile::load(config::iniPathBeside(programDir)), databaseOverride);
    } catch (const Error& error) {
        // failToConnect never returns, so the function needs no return after the catch.
        failToConnect(error);
    }
}

std::unique_ptr<db::Database> openDatabase(const QString& connectionString)
{
    db::ConnectionParams params;
    try {
        params = config::parseConnectionString(connectionString);
    } catch (const Error& error) {
        failToConnect(error);
    }
    return schema::openRegistry(params);
}

QString readVersion(SqlSession& session)
{
    try {
        // Any database error while reading the version yields an empty string instead of stopping
        // start-up.
        return session.Select1Value(QStringLiteral("SELECT SUBSTR(\"БД\", 1, 20) FROM \"Версия\""));
    } catch (const db::DbError&) {
        return {};
    }
}

} // namespace

// The header declares m_session before m_databaseVersion and m_workTableSuffix, so both are read
// through an open session; reordering the members would break this.
TdmData::TdmData(const QString& programDir, const QString& databaseOverride)
    : m_connectionString(connectionStringFor(programDir, databaseOverride)),
      m_session(openDatabase(m_connectionString)),
      m_databaseVersion(readVersion(m_session)),
      m_workTableSuffix(drawWorkTableSuffix(m_session.db().tables()))
{
}

QString TdmData::withSuffix(const QString& sql) const
{
    return applySuffix(sql, m_workTableSuffix);
}

void TdmData::TruncateTable(const QString& name)
{
    // A name without this run's suffix throws before anything is emptied.
    if (!isWorkTable(name, m_workTableSuffix))
        throw Error(QStringLiteral("Таблица «%1» не является рабочей таблицей программы.").arg(name));
    db::Database& db = m_session.db();
    db.exec(db.dialect().emptyTableSql(name));
}

qint64 TdmData::NextIdentifier(const QString& table)
{
    return schema::nextIdentifier(m_session.db(), table);
}

void TdmData::RollbackWork()
{
    db::Database& db = m_session.db();
    if (db.inTransaction())
        db.rollback();
}

void TdmData::SetDictionaryTable(const QString& table)
{
    // The table is checked before it is stored, so m_state never holds a rejected dictionary.
    requireLookupDictionary(table);
    m_state.DictionaryTable = table;
}

} // namespace tolma::entry
