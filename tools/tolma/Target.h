#pragma once

#include "core/FileAccess.h"
#include "db/ConnectionParams.h"

#include <QCommandLineParser>

namespace tolma::cli {

/// Parses the command's arguments; a wrong one is a tolma::Error in Russian.
/// --help prints the help and ends the program.
void parseArguments(QCommandLineParser& parser, const QStringList& arguments);

/// Adds --server, --database and --user, which override TOLMA.ini beside the program.
void addTargetOptions(QCommandLineParser& parser);

enum class TargetLogin { DataEditor, Administrator };
/// Where and as whom the command works, from TOLMA.ini and the options. The
/// password always comes from TOLMA.ini (or the server's usual environment),
/// never from the command line.
db::ConnectionParams targetOf(const QCommandLineParser& parser, TargetLogin login = TargetLogin::DataEditor);

/// The data-entry login named in TOLMA.ini.
QString dataEntryLogin();
/// Who may read the files the commands create ([DataSource] FileGroup).
FileAccess fileAccess();

} // namespace tolma::cli
