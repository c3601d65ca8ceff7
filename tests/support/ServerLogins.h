#pragma once

#include "db/ConnectionParams.h"

#include <QString>

namespace tolma::test {

/// The test server's superuser login (TOLMA_TEST_PG, TOLMA_TEST_PG_USER),
/// connected to @p database.
db::ConnectionParams serverLogin(const QString& database = QStringLiteral("postgres"));

/// Two logins of the test server that are no superusers, as a site has them:
/// an administrator who may create databases and a data-entry login. Made
/// for one test with names of their own; dropped, with every database the
/// administrator owns, when the object goes.
class ServerLogins {
public:
    ServerLogins();
    ~ServerLogins();
    ServerLogins(const ServerLogins&) = delete;
    ServerLogins& operator=(const ServerLogins&) = delete;

    const QString& administratorName() const { return m_administrator; }
    const QString& dataEntryName() const { return m_dataEntry; }
    db::ConnectionParams administrator(const QString& database) const;
    db::ConnectionParams dataEntry(const QString& database) const;

private:
    QString m_administrator;
    QString m_dataEntry;
};

} // namespace tolma::test
