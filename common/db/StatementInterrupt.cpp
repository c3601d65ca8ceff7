#include "db/StatementInterrupt.h"

#include "db/Database.h"
#include "db/SqliteDialect.h"

#include <QSqlDriver>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace tolma::db {

/// The embedded engine interrupts through the connection's handle; the
/// server through a cancel request of its own, which the client library
/// allows from any thread.
struct StatementInterrupt::Handle {
    sqlite3* sqlite = nullptr;
    PGcancel* cancel = nullptr;
};

StatementInterrupt::StatementInterrupt(Database& db) : m_handle(std::make_unique<Handle>())
{
    if (db.engine() == Engine::Sqlite) {
        m_handle->sqlite = sqliteHandle(db);
        return;
    }
    const QVariant handle = db.connection().driver()->handle();
    if (handle.constData())
        if (PGconn* connection = *static_cast<PGconn* const*>(handle.constData()))
            m_handle->cancel = PQgetCancel(connection);
}

StatementInterrupt::~StatementInterrupt()
{
    if (m_handle->cancel)
        PQfreeCancel(m_handle->cancel);
}

void StatementInterrupt::stop()
{
    if (m_handle->sqlite)
        sqlite3_interrupt(m_handle->sqlite);
    if (m_handle->cancel) {
        char error[256];
        PQcancel(m_handle->cancel, error, int(sizeof error));
    }
}

} // namespace tolma::db
