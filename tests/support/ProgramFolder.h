#pragma once

#include "db/ConnectionParams.h"

#include <QTemporaryDir>
#include <memory>

namespace tolma::test {

/// A program folder whose TOLMA.ini leads to a fresh registry on the backend,
/// the way a program finds its database: DatabaseName names a database that
/// does not exist, so only the override (databaseName) opens the registry.
struct ProgramFolder {
    QTemporaryDir dir;
    db::ConnectionParams params;
    QString databaseName;
};

std::unique_ptr<ProgramFolder> programFolder(const QString& backend);

/// Writes TOLMA.ini into the folder: server, database and the data-entry login.
void writeIni(const QString& folder, const QString& server, const QString& database, const db::ConnectionParams& login);
/// The ServerName that leads to where the database of params lives.
QString serverOf(const db::ConnectionParams& params);

} // namespace tolma::test
