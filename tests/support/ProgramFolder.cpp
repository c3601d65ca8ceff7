/*
 * Sets up a temporary program folder whose TOLMA.ini leads to a fresh registry. programFolder
 * creates the database, keeps its parameters and its real name, then writeIni stores the server
 * from serverOf with a database name that exists nowhere, so a test reaches the registry only by
 * passing databaseName as an override.
 */
#include "ProgramFolder.h"

#include "TestDatabases.h"

#include "config/ConnectionString.h"
#include "ini/IniFile.h"

#include <QFileInfo>

namespace tolma::test {

void writeIni(const QString& folder, const QString& server, const QString& database, const db::ConnectionParams& login)
{
    // The file is loaded and saved at the same path, so only these four keys are set on whatever
    // load returned.
    IniFile ini = IniFile::load(config::iniPathBeside(folder));
    ini.setValue(QStringLiteral("DataSource"), QStringLiteral("ServerName"), server);
    ini.setValue(QStringLiteral("DataSource"), QStringLiteral("DatabaseName"), database);
    ini.setValue(QStringLiteral("Credentials"), QStringLiteral("DataEditorUser"), login.user);
    ini.setValue(QStringLiteral("Credentials"), QStringLiteral("DataEditorPassword"), login.password);
    ini.save(config::iniPathBeside(folder));
}

QString serverOf(const db::ConnectionParams& params)
{
    return params.engine == db::Engine::Sqlite ? QFileInfo(params.sqliteFile).absolutePath()
                                               : QStringLiteral("postgresql://%1:%2").arg(params.host).arg(params.port);
}

std::unique_ptr<ProgramFolder> programFolder(const QString& backend)
{
    auto folder = std::make_unique<ProgramFolder>();
    freshRegistry(backend, &folder->params);
    const db::ConnectionParams& params = folder->params;
    // The embedded database's name is the file name without its last suffix, e.g. "Регистр ёлка
    // 3.sqlite" gives "Регистр ёлка 3".
    folder->databaseName =
        params.engine == db::Engine::Sqlite ? QFileInfo(params.sqliteFile).completeBaseName() : params.database;
    writeIni(folder->dir.path(), serverOf(params), QStringLiteral("Нет такой базы"), params);
    return folder;
}

} // namespace tolma::test
