#include "config/ConnectionString.h"

#include "core/Error.h"
#include "ini/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tolma::config {

namespace {

const QString kDefaultDatabase = u"TOLMA"_s;
const QString kDefaultServer = u".\\TOLMA"_s;
const QString kPostgresScheme = u"postgresql"_s;
// A Data Source with this prefix places the database under the user data folder instead of a given
// folder.
const QString kEmbeddedPrefix = u".\\"_s;

struct Credentials {
    QString user;
    QString password;
};

// Administrator reads the Admin keys; any other login reads the DataEditor keys.
Credentials credentialsFor(const IniFile& ini, Login login)
{
    const QString section = u"Credentials"_s;
    if (login == Login::Administrator)
        return {ini.value(section, u"AdminUser"_s, u"sa"_s),
                ini.value(section, u"AdminPassword"_s)};
    return {ini.value(section, u"DataEditorUser"_s, u"TOLMADataEditor"_s),
            ini.value(section, u"DataEditorPassword"_s)};
}

// Quotes only values holding ';' or '"', doubling inner quotes so readValue reads them back: ab;c
// becomes "ab;c" and a"b becomes "a""b".
QString quotedIfNeeded(const QString& value)
{
    if (!value.contains(u';') && !value.contains(u'"'))
        return value;
    QString escaped = value;
    escaped.replace(u'"', u"\"\""_s);
    return u'"' + escaped + u'"';
}

// Index just past the next ';' at or after from, or the text length when there is none.
qsizetype afterSeparator(const QString& text, qsizetype from)
{
    const qsizetype semicolon = text.indexOf(u';', from);
    return semicolon < 0 ? text.size() : semicolon + 1;
}

// Reads the value that starts at 'pos' and moves 'pos' past its ';'.
QString readValue(const QString& text, qsizetype& pos)
{
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    // Unquoted values run up to the next ';' (or the end) and are trimmed.
    if (pos == text.size() || text.at(pos) != u'"') {
        const qsizetype semicolon = text.indexOf(u';', pos);
        const QString value = text.mid(pos, semicolon < 0 ? -1 : semicolon - pos).trimmed();
        pos = afterSeparator(text, pos);
        return value;
    }
    QString value;
    // Collects characters until a lone quote, turning "" into one quote; text between the closing
    // quote and the next ';' is dropped, e.g. "x;""y" z;next gives x;"y and leaves pos at next. A
    // quote that is never closed takes the rest of the text.
    for (++pos; pos < text.size(); ++pos) {
        if (text.at(pos) == u'"') {
            if (pos + 1 == text.size() || text.at(pos + 1) != u'"')
                break;
            ++pos;  // "" stands for one quote
        }
        value += text.at(pos);
    }
    pos = afterSeparator(text, pos);
    return value;
}

// Keys are folded to lower case; a later duplicate wins.
QHash<QString, QString> splitPairs(const QString& text)
{
    QHash<QString, QString> pairs;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype eq = text.indexOf(u'=', pos);
        const qsizetype semicolon = text.indexOf(u';', pos);
        // Also catches a segment whose only '=' lies beyond its own ';'.
        if (eq < 0 || (semicolon >= 0 && semicolon < eq)) {
            // A segment without '=' carries nothing.
            pos = afterSeparator(text, pos);
            continue;
        }
        // Trimmed and case-folded, so " User ID =" gives the key "user id" that
        // parseConnectionString looks up.
        const QString key = text.mid(pos, eq - pos).trimmed().toCaseFolded();
        pos = eq + 1;
        pairs.insert(key, readValue(text, pos));
    }
    return pairs;
}

QString userDataDir()
{
    // Per the XDG rules a relative $XDG_DATA_HOME is ignored.
    const QString fromEnv = qEnvironmentVariable("XDG_DATA_HOME");
    if (!fromEnv.isEmpty() && QDir::isAbsolutePath(fromEnv))
        return fromEnv;
    return QDir::homePath() + u"/.local/share"_s;
}

void setServer(db::ConnectionParams& params, const QString& dataSource)
{
    const QUrl url(dataSource, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.port() == 0)
        throw Error(u"В строке подключения неверно указан адрес сервера базы данных."_s,
                    u"Data Source: %1"_s.arg(dataSource));
    params.engine = db::Engine::Postgres;
    params.host = url.host();
    params.port = url.port(5432);
}

void setEmbeddedFile(db::ConnectionParams& params, const QString& dataSource, const QString& catalog)
{
    QString folder = dataSource;
    if (dataSource.startsWith(kEmbeddedPrefix)) {
        const QString name = dataSource.mid(kEmbeddedPrefix.size());
        if (name.isEmpty())
            throw Error(u"В строке подключения не указано имя источника данных."_s,
                        u"Data Source: %1"_s.arg(dataSource));
        // E.g. ".\Main" with catalog TOLMA gives <user data folder>/Main/TOLMA.sqlite.
        folder = userDataDir() + u'/' + name;
    }
    params.engine = db::Engine::Sqlite;
    // A relative folder is resolved against the current directory by absoluteFilePath().
    params.sqliteFile = QFileInfo(QDir(folder), catalog + u".sqlite"_s).absoluteFilePath();
}

} // namespace

QString loginName(const IniFile& ini, Login login)
{
    return credentialsFor(ini, login).user;
}

QString replaceIgnoringCase(QString text, const QString& from, const QString& to)
{
    return text.replace(from, to, Qt::CaseInsensitive);
}

QString buildConnectionString(const IniFile& ini, const QString& databaseOverride, Login login)
{
    const QString section = u"DataSource"_s;
    const QString database = databaseOverride.isEmpty()
        ? ini.value(section, u"DatabaseName"_s, kDefaultDatabase)
        : databaseOverride;
    const QString server = ini.value(section, u"ServerName"_s, kDefaultServer);

    // The template holds the defaults so that both replacements below have fixed text to find.
    QString location = u"Initial Catalog="_s + kDefaultDatabase + u";Data Source="_s + kDefaultServer;
    // The trailing ';' in the pattern limits the match to the catalog entry, e.g. database Test
    // gives "Initial Catalog=Test;Data Source=.\TOLMA" before the server is replaced.
    location = replaceIgnoringCase(location, u"Initial Catalog="_s + kDefaultDatabase + u';',
                                   u"Initial Catalog="_s + database + u';');
    location = replaceIgnoringCase(location, u"Data Source="_s + kDefaultServer, u"Data Source="_s + server);

    const Credentials credentials = credentialsFor(ini, login);
    // Credentials are joined after the replacements, so their text is never altered by them.
    return u"Password="_s + quotedIfNeeded(credentials.password) + u";Persist Security Info=True;User ID="_s
        + quotedIfNeeded(credentials.user) + u';' + location;
}

db::ConnectionParams parseConnectionString(const QString& connectionString)
{
    const QHash<QString, QString> pairs = splitPairs(connectionString);
    const QString dataSource = pairs.value(u"data source"_s);
    const QString catalog = pairs.value(u"initial catalog"_s);
    // Data Source is checked first, so a string missing both keys reports only the Data Source.
    if (dataSource.isEmpty())
        throw Error(u"В строке подключения не указан источник данных."_s,
                    u"Data Source is missing or empty"_s);
    if (catalog.isEmpty())
        throw Error(u"В строке подключения не указано имя базы данных."_s,
                    u"Initial Catalog is missing or empty"_s);

    db::ConnectionParams params;
    if (dataSource.startsWith(kPostgresScheme + u"://"_s, Qt::CaseInsensitive)) {
        setServer(params, dataSource);
        // Only the server engine stores the catalog as a database name; the embedded engine uses
        // it as the file name.
        params.database = catalog;
    } else {
        setEmbeddedFile(params, dataSource, catalog);
    }
    // Keys that are absent give empty strings.
    params.user = pairs.value(u"user id"_s);
    params.password = pairs.value(u"password"_s);
    return params;
}

QString iniPathBeside(const QString& programDir)
{
    return QDir(programDir).filePath(u"TOLMA.ini"_s);
}

} // namespace tolma::config
