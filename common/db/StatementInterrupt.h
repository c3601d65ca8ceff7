#pragma once

#include <memory>

namespace tolma::db {

class Database;

/// Stops the statement that runs on a connection, from another thread: the
/// statement fails at once. Made on the connection's own thread while it is
/// open, and must not outlive the connection. Stopping when no statement
/// runs does nothing.
class StatementInterrupt {
public:
    explicit StatementInterrupt(Database& db);
    ~StatementInterrupt();
    StatementInterrupt(const StatementInterrupt&) = delete;
    StatementInterrupt& operator=(const StatementInterrupt&) = delete;

    /// Safe from any thread.
    void stop();

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
};

} // namespace tolma::db
