/*
 * Turns the benchmark's command-line options into connection parameters. --server takes precedence
 * when both it and --file are given. The server URL supplies host and port, with 5432 when no port
 * is written; database and user come from their own options and stay empty when not given. Without
 * --server, the file name is made absolute against the current folder.
 */
#pragma once

// The registry a benchmark works on: --file for the embedded engine, or
// --server postgresql://host:port with --database and --user.
#include "db/ConnectionParams.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>

namespace tolma::bench {

inline void addTargetOptions(QCommandLineParser& parser, const QString& fileHelp)
{
    parser.addOption({QStringLiteral("file"), fileHelp, QStringLiteral("path")});
    parser.addOption({QStringLiteral("server"), QStringLiteral("postgresql://host:port"), QStringLiteral("url")});
    parser.addOption({QStringLiteral("database"), QStringLiteral("server database"), QStringLiteral("name")});
    parser.addOption({QStringLiteral("user"), QStringLiteral("server login"), QStringLiteral("login")});
}

inline db::ConnectionParams targetParams(const QCommandLineParser& parser)
{
    db::ConnectionParams params;
    if (parser.isSet(QStringLiteral("server"))) {
        const QUrl url(parser.value(QStringLiteral("server")));
        params.engine = db::Engine::Postgres;
        params.host = url.host();
        params.port = url.port(5432);
        params.database = parser.value(QStringLiteral("database"));
        params.user = parser.value(QStringLiteral("user"));
    } else {
        params.engine = db::Engine::Sqlite;
        params.sqliteFile = QFileInfo(parser.value(QStringLiteral("file"))).absoluteFilePath();
    }
    return params;
}

} // namespace tolma::bench
