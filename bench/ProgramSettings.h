#pragma once

// The settings beside the programs that a benchmark of the program's own
// data layer writes into its temporary program folder.
#include "config/ConnectionString.h"
#include "ini/IniFile.h"

#include <QFileInfo>
#include <QString>
#include <QUrl>

namespace tolma::bench {

/// Points the program's settings at @p target: a registry file, or a server
/// database as postgresql://host:port/name (login postgres unless the address names one).
inline void pointSettingsAt(const QString& programDir, const QString& target)
{
    const QString iniPath = config::iniPathBeside(programDir);
    IniFile ini = IniFile::load(iniPath);
    const QString section = QStringLiteral("DataSource");
    if (target.startsWith(QLatin1String("postgresql://"))) {
        const QUrl url(target);
        ini.setValue(section, QStringLiteral("ServerName"),
                     QStringLiteral("postgresql://%1:%2").arg(url.host()).arg(url.port(5432)));
        ini.setValue(section, QStringLiteral("DatabaseName"), url.path().mid(1));
        ini.setValue(QStringLiteral("Credentials"), QStringLiteral("DataEditorUser"),
                     url.userName().isEmpty() ? QStringLiteral("postgres") : url.userName());
    } else {
        const QFileInfo file(target);
        ini.setValue(section, QStringLiteral("ServerName"), file.absolutePath());
        ini.setValue(section, QStringLiteral("DatabaseName"), file.completeBaseName());
    }
    ini.save(iniPath);
}

} // namespace tolma::bench
