#pragma once

#include "db/ConnectionParams.h"

#include <QCommandLineParser>

namespace tolma::cli {

/// Adds --server and --database, which override TOLMA.ini beside the program.
void addTargetOptions(QCommandLineParser& parser);
/// Where the command works, from TOLMA.ini and the options.
db::ConnectionParams targetOf(const QCommandLineParser& parser);

} // namespace tolma::cli
