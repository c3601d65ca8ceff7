/*
 * Gives the server engine's answers to the dialect: connection settings, session setup, the shared
 * SQL functions created in a new database, type mapping, catalogue queries, maintenance statements
 * and parsing of constraint errors. Every statement runs through Database's exec, scalar and
 * query. The SqlText helpers fit long names both when statements are adapted and when a table's
 * columns are looked up, so both sides agree on the stored form.
 */
#include "db/PostgresDialect.h"

#include "db/Database.h"
#include "db/SqlText.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace tolma::db {

namespace {

// Connection time-out of the data module, in seconds.
constexpr int ConnectTimeoutSeconds = 10;

// ci() must not depend on the server's locale, so the case mapping is spelled out.
const char CiDefinition[] =
    "CREATE OR REPLACE FUNCTION ci(x text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ "
    "SELECT rtrim(translate(x, "
    "'abcdefghijklmnopqrstuvwxyzабвгдеёжзийклмнопрстуфхцчшщъыьэюяЁ', "
    "'ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЕ'), ' ') $$";

// dmy builds DD.MM.YYYY from parts. A missing day or month becomes two spaces, and a missing year
// makes the whole result NULL. For example, dmy(5, 3, NULL) gives '  .03.0005'.
const char DmyDefinition[] =
    "CREATE OR REPLACE FUNCTION dmy(y integer, m integer, d integer) RETURNS text "
    "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ "
    "SELECT CASE WHEN y IS NULL THEN NULL ELSE "
    "COALESCE(lpad(d::text, 2, '0'), '  ') || '.' || COALESCE(lpad(m::text, 2, '0'), '  ') || '.' "
    "|| lpad(y::text, 4, '0') END $$";

} // namespace

// Host, port, database, user and password come from the params; the connection time-out is fixed
// here.
void PostgresDialect::configure(QSqlDatabase& connection, const ConnectionParams& params) const
{
    connection.setHostName(params.host);
    connection.setPort(params.port);
    connection.setDatabaseName(params.database);
    connection.setUserName(params.user);
    connection.setPassword(params.password);
    connection.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(ConnectTimeoutSeconds));
}

// Notices below warning level are not sent to this session.
void PostgresDialect::prepareConnection(Database& db) const
{
    db.exec(QStringLiteral("SET client_min_messages = warning"));
}

// Reads one setting and changes nothing. The thrown error carries the setting as its driver text,
// with the ReadOnly class.
void PostgresDialect::verifyAccess(Database& db) const
{
    // A standby server, or a database set to read-only transactions, lets
    // the login in and refuses every change later.
    if (db.scalar(QStringLiteral("SELECT current_setting('transaction_read_only')")).toString() == QLatin1String("on"))
        throw DbError(QStringLiteral("transaction_read_only = on"), QString(), QString(), AccessFailure::ReadOnly);
}

// Tiny and one-digit kinds share SMALLINT with SmallInt. Width and scale count only for Text and
// Decimal, e.g. Decimal with 10 and 2 gives NUMERIC(10,2).
QString PostgresDialect::columnType(ColumnKind kind, int width, int scale) const
{
    switch (kind) {
    case ColumnKind::Id64:
        return QStringLiteral("BIGINT");
    case ColumnKind::Int:
        return QStringLiteral("INTEGER");
    case ColumnKind::SmallInt:
    case ColumnKind::TinyInt:
    case ColumnKind::Digit:
        return QStringLiteral("SMALLINT");
    case ColumnKind::Text:
        return QStringLiteral("VARCHAR(%1)").arg(width);
    case ColumnKind::LongText:
        return QStringLiteral("TEXT");
    case ColumnKind::DateTime:
        return QStringLiteral("TIMESTAMP");
    case ColumnKind::Decimal:
        return QStringLiteral("NUMERIC(%1,%2)").arg(width).arg(scale);
    }
    // Reached only for a value outside the enumeration; such a column falls back to TEXT.
    return QStringLiteral("TEXT");
}

// Both definitions use CREATE OR REPLACE, so running the list on a database that already has the
// functions overwrites them instead of failing.
QStringList PostgresDialect::functionDefinitions() const
{
    return {QString::fromUtf8(CiDefinition), QString::fromUtf8(DmyDefinition)};
}

void PostgresDialect::lockForAllocation(Database& db, const QString& table) const
{
    // EXCLUSIVE lets readers through but keeps every other allocator waiting.
    db.exec(QStringLiteral("LOCK TABLE ") + quoted(table) + QStringLiteral(" IN EXCLUSIVE MODE"));
}

// Lists ordinary tables of the current schema together with the session's temporary tables, sorted
// by name. pg_my_temp_schema() yields no schema until the session has a temporary table, and the
// comparison then matches nothing.
QStringList PostgresDialect::tables(Database& db) const
{
    QStringList names;
    QSqlQuery query = db.query(QStringLiteral(
        "SELECT table_name FROM information_schema.tables "
        "WHERE table_type IN ('BASE TABLE', 'LOCAL TEMPORARY') "
        "AND (table_schema = current_schema() "
        "OR table_schema = (SELECT nspname FROM pg_namespace WHERE oid = pg_my_temp_schema())) ORDER BY 1"));
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// The name is fitted and quoted as the lookup expects, so a long or mixed-case name resolves to
// the stored table. to_regclass gives NULL for an unknown table, which yields an empty list rather
// than an error. attnum > 0 skips system columns, and dropped columns are left out.
QStringList PostgresDialect::columns(Database& db, const QString& table) const
{
    QStringList names;
    QSqlQuery query = db.query(QStringLiteral(
        "SELECT a.attname FROM pg_attribute a "
        "WHERE a.attrelid = to_regclass(:table) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
        {{QStringLiteral("table"), quoted(fittedName(table))}});
    while (query.next())
        names << query.value(0).toString();
    return names;
}

qint64 PostgresDialect::databaseSize(Database& db) const
{
    return db.scalar(QStringLiteral("SELECT pg_database_size(current_database())")).toLongLong();
}

// Plain VACUUM frees space for reuse inside the database and cannot run inside a transaction
// block.
void PostgresDialect::compact(Database& db) const
{
    db.exec(QStringLiteral("VACUUM"));
}

void PostgresDialect::reindex(Database& db) const
{
    // Rebuilds the indexes of the database named in the connection parameters; it too cannot run
    // inside a transaction block.
    db.exec(QStringLiteral("REINDEX DATABASE ") + quoted(db.params().database));
}

// Matches the server's wording: 'violates foreign key constraint "fk_x"' yields ForeignKey named
// fk_x. Without a quoted name, the name stays empty. A text without the phrase yields kind None.
ConstraintViolation PostgresDialect::parseConstraint(const QString& errorText) const
{
    static const QRegularExpression pattern(
        QStringLiteral("violates (check|foreign key|unique|not-null) constraint(?: \"([^\"]*)\")?"));
    const QRegularExpressionMatch match = pattern.match(errorText);
    if (!match.hasMatch())
        return {};
    const QString kind = match.captured(1);
    // The pattern admits only four words, so the last branch is reached only by not-null.
    const ConstraintKind parsed = kind == QLatin1String("check") ? ConstraintKind::Check
        : kind == QLatin1String("foreign key")                   ? ConstraintKind::ForeignKey
        : kind == QLatin1String("unique")                        ? ConstraintKind::Unique
                                                                 : ConstraintKind::NotNull;
    return {parsed, match.captured(2)};
}

QString PostgresDialect::adapt(const QString& sql) const
{
    return fitLongNames(sql);
}

void PostgresDialect::execBatch(Database& db, const QString& sql) const
{
    // The driver reports only the first result of a multi-statement text, so
    // a later failure would pass unnoticed: each statement goes on its own.
    for (const QString& statement : splitStatements(sql)) {
        QSqlQuery query(db.connection());
        if (!query.exec(statement))
            throw db.failure(query.lastError(), statement);
    }
}

// EXTRACT does not return an integer type, hence the cast. datePart(Month, "d") gives
// CAST(EXTRACT(MONTH FROM d) AS INTEGER).
QString PostgresDialect::datePart(DatePart part, const QString& expression) const
{
    const char* field = part == DatePart::Year ? "YEAR" : part == DatePart::Month ? "MONTH" : "DAY";
    return QStringLiteral("CAST(EXTRACT(%1 FROM %2) AS INTEGER)").arg(QLatin1String(field), expression);
}

// The name is quoted because unquoted it would fold to lower case and not be found. The C
// collation compares bytes, which in UTF-8 follows code-point order.
QString PostgresDialect::bytewiseCollation() const { return QStringLiteral("\"C\""); }

} // namespace tolma::db
