#pragma once

#include <QStringList>

namespace tolma::cli {

/// Each command takes its own arguments (the command name first) and
/// returns the process exit code; failures are thrown as tolma::Error.
int runInit(const QStringList& arguments);
int runDict(const QStringList& arguments);
int runDemo(const QStringList& arguments);
int runCheck(const QStringList& arguments);
int runLink(const QStringList& arguments);
/// Needs a QApplication: the printout is filled by the document's own card.
int runPrint(const QStringList& arguments);
int runForm15(const QStringList& arguments);
int runCopy(const QStringList& arguments);
int runCopyLoad(const QStringList& arguments);
int runBackup(const QStringList& arguments);
int runRestore(const QStringList& arguments);
int runShift(const QStringList& arguments);
int runDistribution(const QStringList& arguments);
int runIndexes(const QStringList& arguments);

} // namespace tolma::cli
