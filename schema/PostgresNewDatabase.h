#pragma once

#include "NewDatabase.h"

namespace tolma::schema {

/// The server engine: a database under a temporary name, renamed to the
/// target at the end; an old one is renamed away first and dropped last.
class PostgresNewDatabase final : public NewDatabase {
public:
    /// Connects to the server's maintenance database as the administrator and
    /// checks that this login may create databases and that the data-entry
    /// login exists. Throws tolma::Error (db::DbError) when not.
    PostgresNewDatabase(db::ConnectionParams target, const QString& dataEntryLogin);
    ~PostgresNewDatabase() override;

    bool targetExists() override;
    std::unique_ptr<db::Database> create() override;
    QString publish(bool replaceOld) override;

private:
    void checkLogins(const QString& dataEntryLogin);
    void rename(const QString& from, const QString& to);

    db::ConnectionParams m_target;
    std::unique_ptr<db::Database> m_server;
    QString m_newName;
    bool m_published = false;
};

} // namespace tolma::schema
