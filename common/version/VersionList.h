#pragma once

#include <QStringList>

namespace tolma {

/// One version line per file of the program's folder, as the welcome windows show them.
QStringList versionLines(const QString& programDir, const QStringList& fileNames);

/// The database line while the version is not known yet, and once it is.
QString pendingDatabaseLine();
QString databaseLine(const QString& version);

} // namespace tolma
