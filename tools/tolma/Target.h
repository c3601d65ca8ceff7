#pragma once

#include "db/ConnectionParams.h"

#include <QCommandLineParser>

namespace tolma::cli {

/// Adds --server, --database and --user, which override TOLMA.ini beside the program.
void addTargetOptions(QCommandLineParser& parser);

enum class TargetLogin { DataEditor, Administrator };
/// Where and as whom the command works, from TOLMA.ini and the options. The
/// password always comes from TOLMA.ini (or the server's usual environment),
/// never from the command line.
db::ConnectionParams targetOf(const QCommandLineParser& parser, TargetLogin login = TargetLogin::DataEditor);

/// Where a database lives, as the commands report it.
QString describe(const db::ConnectionParams& params);

} // namespace tolma::cli
