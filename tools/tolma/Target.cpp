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
}

db::ConnectionParams targetOf(const QCommandLineParser& parser)
{
    IniFile ini = IniFile::load(config::iniPathBeside(programDir()));
    if (parser.isSet(QStringLiteral("server")))
        ini.setValue(QStringLiteral("DataSource"), QStringLiteral("ServerName"), parser.value(QStringLiteral("server")));
    return config::parseConnectionString(
        config::buildConnectionString(ini, parser.value(QStringLiteral("database"))));
}

} // namespace tolma::cli
