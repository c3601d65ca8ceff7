/*
 * Holds the option handling shared by the commands. parseArguments turns parser failures into
 * tolma::Error, addTargetOptions declares the connection options, and targetOf combines TOLMA.ini
 * beside the program with those options into ConnectionParams. Each function that needs the
 * settings loads the file again through settings(), so nothing is kept between calls.
 */
#include "Target.h"

#include "config/ConnectionString.h"
#include "core/Error.h"
#include "ini/IniFile.h"
#include "loader/LibraryLoader.h"

namespace tolma::cli {

namespace {

IniFile settings()
{
    return IniFile::load(config::iniPathBeside(programDir()));
}

} // namespace

void parseArguments(QCommandLineParser& parser, const QStringList& arguments)
{
    // --help is checked before the parse result, so help is shown even when other options are
    // wrong, and showHelp ends the process.
    const bool parsed = parser.parse(arguments);
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parsed) {
        // The first unknown option is named when there is one, and the parser's own error text is
        // attached as details.
        const QStringList unknown = parser.unknownOptionNames();
        throw Error(unknown.isEmpty() ? QStringLiteral("Неверные параметры команды.")
                                      : QStringLiteral("Неизвестный параметр: %1.").arg(unknown.first()),
                    parser.errorText());
    }
}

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
    IniFile ini = settings();
    // --server replaces ServerName in the [DataSource] section of the loaded settings before the
    // connection string is built from them.
    if (parser.isSet(QStringLiteral("server")))
        ini.setValue(QStringLiteral("DataSource"), QStringLiteral("ServerName"), parser.value(QStringLiteral("server")));
    db::ConnectionParams params = config::parseConnectionString(config::buildConnectionString(
        ini, parser.value(QStringLiteral("database")),
        login == TargetLogin::Administrator ? config::Login::Administrator : config::Login::DataEditor));
    // A --user override also clears the password taken from TOLMA.ini, since that password goes
    // with the configured login and not the one named.
    if (parser.isSet(QStringLiteral("user"))) {
        params.user = parser.value(QStringLiteral("user"));
        params.password.clear();
    }
    return params;
}

QString dataEntryLogin()
{
    return config::loginName(settings(), config::Login::DataEditor);
}

FileAccess fileAccess()
{
    return fileAccessOf(settings());
}

} // namespace tolma::cli
