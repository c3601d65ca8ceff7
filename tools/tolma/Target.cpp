#include "Target.h"

#include "config/ConnectionString.h"
#include "ini/IniFile.h"
#include "loader/LibraryLoader.h"

namespace tolma::cli {

void addTargetOptions(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("server"),
                      QStringLiteral("Сервер: .\\ИМЯ или папка (встроенная база), postgresql://узел[:порт]."),
                      QStringLiteral("server")});
    parser.addOption({QStringLiteral("database"), QStringLiteral("Имя базы данных."), QStringLiteral("name")});
    parser.addOption({QStringLiteral("user"), QStringLiteral("Имя входа на сервер вместо указанного в TOLMA.ini."),
                      QStringLiteral("login")});
}

db::ConnectionParams targetOf(const QCommandLineParser& parser, TargetLogin login)
{
    IniFile ini = IniFile::load(config::iniPathBeside(programDir()));
    if (parser.isSet(QStringLiteral("server")))
        ini.setValue(QStringLiteral("DataSource"), QStringLiteral("ServerName"), parser.value(QStringLiteral("server")));
    db::ConnectionParams params = config::parseConnectionString(config::buildConnectionString(
        ini, parser.value(QStringLiteral("database")),
        login == TargetLogin::Administrator ? config::Login::Administrator : config::Login::DataEditor));
    if (parser.isSet(QStringLiteral("user"))) {
        params.user = parser.value(QStringLiteral("user"));
        params.password.clear();
    }
    return params;
}

QString describe(const db::ConnectionParams& params)
{
    return params.engine == db::Engine::Sqlite
        ? params.sqliteFile
        : QStringLiteral("postgresql://%1:%2/%3").arg(params.host).arg(params.port).arg(params.database);
}

} // namespace tolma::cli
