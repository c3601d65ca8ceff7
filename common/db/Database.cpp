/*
 * Wraps one named Qt SQL connection per Database and routes engine-specific work through its
 * Dialect. open() builds the object, lets the dialect create the target in Create mode, and
 * connect() checks, opens, prepares and verifies access, turning each failure into a DbError with
 * an access class. Every statement is adapted by the dialect, shown to the installed observer,
 * bound and executed, and throws on failure. m_inTransaction tracks begin, commit and rollback, so
 * tryExec can choose savepoints and the destructor can roll back.
 */
#include "db/Database.h"
#include "db/StatementObserver.h"

#include <QAtomicInt>
#include <QSqlError>
#include <optional>

namespace tolma::db {

namespace {

// Every library loaded into a program carries its own copy of this counter
// while Qt keeps one table of connection names per process, so a name must
// also tell the copies apart: the counter's address does.
QString nextConnectionName()
{
    // The counter is static and atomic, so names stay distinct across threads and repeated opens
    // within one library copy.
    static QAtomicInt counter;
    return QStringLiteral("tolma-%1-%2")
        .arg(reinterpret_cast<quintptr>(&counter), 0, 16)
        .arg(counter.fetchAndAddRelaxed(1));
}

StatementObserver& observer()
{
    // observe() calls the observer only when it converts to true, so an empty one turns
    // observation off.
    static StatementObserver installed;
    return installed;
}

void observe(const QString& sql, const Binds& binds)
{
    if (observer())
        observer()(sql, binds);
}

void bindAll(QSqlQuery& query, const Binds& binds)
{
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
}

} // namespace

void setStatementObserver(StatementObserver replacement) { observer() = std::move(replacement); }

Statement::Statement(QSqlQuery query, QString sql, const Database& db)
    : m_query(std::move(query)), m_sql(std::move(sql)), m_db(&db)
{
}

int Statement::exec(const Binds& binds)
{
    // The observer sees the statement before binding, even when execution then fails.
    observe(m_sql, binds);
    bindAll(m_query, binds);
    if (!m_query.exec())
        throw m_db->failure(m_query.lastError(), m_sql);
    return m_query.numRowsAffected();
}

Database::Database(ConnectionParams params, std::unique_ptr<Dialect> dialect)
    : m_params(std::move(params)), m_dialect(std::move(dialect)), m_connectionName(nextConnectionName())
{
}

std::unique_ptr<Database> Database::open(const ConnectionParams& params, OpenMode mode, const FileAccess& access)
{
    std::unique_ptr<Database> db(new Database(params, makeDialect(params.engine)));
    // Create mode makes the target before connecting and fills the new database only once the
    // connection is ready.
    if (mode == OpenMode::Create)
        db->m_dialect->createTarget(params, access);
    db->connect();
    if (mode == OpenMode::Create)
        db->m_dialect->initialiseNew(*db);
    return db;
}

Database::~Database()
{
    {
        // The inner block lets the QSqlDatabase handle go out of scope before removeDatabase,
        // which expects no copies of the connection to remain.
        QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
        if (connection.isOpen()) {
            // The query's result is ignored here, since the destructor does not throw.
            if (m_inTransaction)
                QSqlQuery(QStringLiteral("ROLLBACK"), connection);
            connection.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::connect()
{
    // The dialect can refuse the target before any connection is made; that throws with the
    // dialect's own class and text.
    if (const std::optional<TargetProblem> problem = m_dialect->checkTarget(m_params))
        throw openFailure(problem->failure, problem->text);
    std::optional<DbError> refused;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connectionName);
        m_dialect->configure(connection, m_params);
        if (!connection.open()) {
            const QSqlError error = connection.lastError();
            // The exception is only recorded inside the block, so the handle is released before
            // removeDatabase and the throw.
            refused = openFailure(m_dialect->classify(error.nativeErrorCode(), errorText(error)), errorText(error));
        }
    }
    if (refused) {
        QSqlDatabase::removeDatabase(m_connectionName);
        throw *refused;
    }
    try {
        // Failures after the connection opens keep their class but are rethrown as open failures,
        // so None becomes Other.
        m_dialect->prepareConnection(*this);
        m_dialect->verifyAccess(*this);
    } catch (const DbError& error) {
        // The destructor closes the connection.
        throw openFailure(error.failure(), error.driverText());
    }
}

DbError Database::openFailure(AccessFailure failure, const QString& text) const
{
    // Whatever keeps a database from opening is a failure of its own class.
    const AccessFailure known = failure == AccessFailure::None ? AccessFailure::Other : failure;
    // No statement of the caller failed, so the SQL and constraint parts are left empty.
    return DbError(text, QString(), QString(), known, accessFailureText(known, m_params));
}

void Database::reconnect()
{
    {
        // The handle is scoped so it is released before the name is removed; the flag is cleared
        // because closing ended any transaction.
        QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
        connection.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_inTransaction = false;
    m_connectionName = nextConnectionName();
    connect();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

DbError Database::failure(const QSqlError& error, const QString& sql) const
{
    return this->error(error.nativeErrorCode(), errorText(error), sql);
}

DbError Database::error(const QString& nativeCode, const QString& text, const QString& sql) const
{
    const AccessFailure failure = m_dialect->classify(nativeCode, text);
    // The dialect also reads a violated constraint's name, if any, from the message text.
    return DbError(text, sql, m_dialect->parseConstraint(text).name, failure, accessFailureText(failure, m_params));
}

Statement Database::prepare(const QString& text)
{
    // The adapted SQL is what is prepared and what errors quote.
    const QString sql = m_dialect->adapt(text);
    QSqlQuery query(connection());
    if (!query.prepare(sql))
        throw failure(query.lastError(), sql);
    return Statement(std::move(query), sql, *this);
}

QSqlQuery Database::query(const QString& text, const Binds& binds)
{
    const QString sql = m_dialect->adapt(text);
    observe(sql, binds);
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    // The server engine cannot prepare utility statements (SET, LOCK, DDL),
    // so a statement without values is sent as it is.
    if (binds.isEmpty()) {
        if (!query.exec(sql))
            throw failure(query.lastError(), sql);
        return query;
    }
    if (!query.prepare(sql))
        throw failure(query.lastError(), sql);
    bindAll(query, binds);
    if (!query.exec())
        throw failure(query.lastError(), sql);
    return query;
}

int Database::exec(const QString& sql, const Binds& binds)
{
    return query(sql, binds).numRowsAffected();
}

QVariant Database::scalar(const QString& sql, const Binds& binds)
{
    QSqlQuery result = query(sql, binds);
    return result.next() ? result.value(0) : QVariant();
}

bool Database::tryExec(const QString& sql, const Binds& binds)
{
    // Outside a transaction a failure spoils nothing, so it is simply caught.
    if (!m_inTransaction) {
        try {
            exec(sql, binds);
            return true;
        } catch (const DbError&) {
            return false;
        }
    }
    // Each call gets a new name, tolerated_1 then tolerated_2, so repeated savepoints in one
    // transaction do not clash.
    const QString savepoint = QStringLiteral("tolerated_%1").arg(++m_savepointCounter);
    execControl(QStringLiteral("SAVEPOINT ") + savepoint);
    try {
        exec(sql, binds);
        execControl(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        return true;
    } catch (const DbError&) {
        // Rolling back to the savepoint undoes only the failed statement; releasing it afterwards
        // removes the savepoint itself.
        execControl(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        execControl(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        return false;
    }
}

void Database::execControl(const QString& sql)
{
    // Control statements skip adapt(), the observer and preparation.
    QSqlQuery query(connection());
    if (!query.exec(sql))
        throw failure(query.lastError(), sql);
}

void Database::begin()
{
    execControl(m_dialect->beginSql());
    // The flag is set only after the statement succeeds, so a failed begin leaves it false.
    m_inTransaction = true;
}

void Database::beginSnapshot()
{
    execControl(m_dialect->snapshotBeginSql());
    m_inTransaction = true;
}

void Database::commit()
{
    execControl(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void Database::rollback()
{
    // The flag is cleared first, so a failed ROLLBACK still leaves the object outside a
    // transaction.
    m_inTransaction = false;
    execControl(QStringLiteral("ROLLBACK"));
}

void Database::lockForAllocation(const QString& table)
{
    m_dialect->lockForAllocation(*this, table);
}

bool Database::tableExists(const QString& table)
{
    // The comparison ignores case, so Registry and registry count as the same table.
    return tables().contains(table, Qt::CaseInsensitive);
}

} // namespace tolma::db
