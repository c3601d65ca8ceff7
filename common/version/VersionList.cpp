/*
 * Turns each listed file of the program's folder into its welcome-window line, in the given order,
 * and gives the database line before and after its version is known.
 */
#include "version/VersionList.h"

#include "version/VersionInfo.h"

#include <QDir>

namespace tolma {

QStringList versionLines(const QString& programDir, const QStringList& fileNames)
{
    QStringList lines;
    for (const QString& name : fileNames) {
        FileVersion version;
        const VersionLookup lookup = readFileVersion(QDir(programDir).filePath(name), &version);
        lines << versionLine(name, lookup, version);
    }
    return lines;
}

QString pendingDatabaseLine()
{
    return QStringLiteral("База данных TOLMA версия определяется...");
}

QString databaseLine(const QString& version)
{
    // An empty version reads as "информация о версии отсутствует".
    return version.isEmpty() ? QStringLiteral("База данных TOLMA информация о версии отсутствует")
                             : QStringLiteral("База данных TOLMA ") + version;
}

} // namespace tolma
