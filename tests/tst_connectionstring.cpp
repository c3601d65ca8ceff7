/*
 * Checks how connection strings are built from INI settings and parsed back into connection
 * parameters, using the config functions buildConnectionString, replaceIgnoringCase,
 * parseConnectionString and iniPathBeside. A temporary directory serves as XDG_DATA_HOME for the
 * whole run. Rows that expect a per-user database file depend on it, and parsesEmbeddedFile
 * changes the variable per row and restores it afterwards. Most slots are data-driven QtTest
 * pairs: the _data slot defines columns and rows, and the slot of the same name fetches each row
 * and compares.
 */
#include "config/ConnectionString.h"
#include "core/Error.h"
#include "ini/IniFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tolma;
using namespace Qt::StringLiterals;
using config::Login;

// Registers Login as a metatype so it can be a QTest column type in addColumn<Login> and be read
// back with QFETCH.
Q_DECLARE_METATYPE(tolma::config::Login)

namespace {

// Settings written as "Section/Key=Value".
IniFile settings(const QStringList& entries)
{
    // An empty entry list gives an empty IniFile, which is how the default rows leave every
    // setting unset.
    IniFile ini;
    for (const QString& entry : entries) {
        // Both positions are first occurrences, so everything after the first '=' is the value.
        // For example, "Credentials/DataEditorPassword=initial catalog=tolma;data source=.\\tolma"
        // gives section "Credentials", key "DataEditorPassword" and value "initial
        // catalog=tolma;data source=.\\tolma".
        const qsizetype slash = entry.indexOf(u'/');
        const qsizetype eq = entry.indexOf(u'=');
        ini.setValue(entry.left(slash), entry.mid(slash + 1, eq - slash - 1), entry.mid(eq + 1));
    }
    return ini;
}

// The catalog and data source the expected strings end with when the settings give neither, as in
// the built-in and administrator default rows.
const QString kTail = u";Initial Catalog=TOLMA;Data Source=.\\TOLMA"_s;

} // namespace

class TestConnectionString : public QObject {
    Q_OBJECT

private:
    // Lives for the whole test object, so its path stays valid as the data home for every slot
    // that builds expected paths from it.
    QTemporaryDir m_dataHome;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dataHome.isValid());
        // Set before any test so a per-user data source resolves under this temporary folder and
        // not under the real home directory.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
    }

    void builds_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("databaseOverride");
        QTest::addColumn<Login>("login");
        QTest::addColumn<QString>("expected");

        // With no settings and no override, every part of the string comes from built-in defaults,
        // and the password is empty.
        QTest::newRow("built-in defaults")
            << QStringList() << QString() << Login::DataEditor
            << u"Password=;Persist Security Info=True;User ID=TOLMADataEditor"_s + kTail;
        QTest::newRow("administrator defaults")
            << QStringList() << QString() << Login::Administrator
            << u"Password=;Persist Security Info=True;User ID=sa"_s + kTail;
        // Sections and keys are given in mixed letter case, yet their values appear in the result,
        // so the lookup ignores case; the values keep their own Cyrillic letters unchanged.
        QTest::newRow("settings in any letter case")
            << QStringList{u"datasource/databasename=Регистр_Ёлки"_s, u"DATASOURCE/ServerName=postgresql://db.local:5433"_s,
                           u"Credentials/DataEditorUser=Оператор"_s, u"Credentials/DataEditorPassword=Пароль-Ёж"_s}
            << QString() << Login::DataEditor
            << u"Password=Пароль-Ёж;Persist Security Info=True;User ID=Оператор;"
               "Initial Catalog=Регистр_Ёлки;Data Source=postgresql://db.local:5433"_s;
        // For Administrator the Admin keys are used, and the DataEditorUser value present in the
        // same settings does not appear.
        QTest::newRow("administrator keys")
            << QStringList{u"Credentials/AdminUser=Главный"_s, u"Credentials/AdminPassword=Ключик"_s,
                           u"Credentials/DataEditorUser=Оператор"_s}
            << QString() << Login::Administrator
            << u"Password=Ключик;Persist Security Info=True;User ID=Главный"_s + kTail;
        // A non-empty database override wins over DatabaseName, while the data source keeps its
        // default.
        QTest::newRow("override beats the setting")
            << QStringList{u"DataSource/DatabaseName=Регистр"_s} << u"Архив_Ёлки"_s << Login::DataEditor
            << u"Password=;Persist Security Info=True;User ID=TOLMADataEditor;"
               "Initial Catalog=Архив_Ёлки;Data Source=.\\TOLMA"_s;
        // The password holds lower-case text equal to the default catalog and data source parts,
        // and it comes back verbatim inside double quotes. Meanwhile the catalog comes from the
        // override and the data source from ServerName.
        QTest::newRow("password is never replaced")
            << QStringList{u"Credentials/DataEditorPassword=initial catalog=tolma;data source=.\\tolma"_s,
                           u"DataSource/ServerName=/srv/Ёлка"_s}
            << u"Ёж"_s << Login::DataEditor
            << u"Password=\"initial catalog=tolma;data source=.\\tolma\";Persist Security Info=True;"
               "User ID=TOLMADataEditor;Initial Catalog=Ёж;Data Source=/srv/Ёлка"_s;
    }

    void builds()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, databaseOverride);
        QFETCH(Login, login);
        QFETCH(QString, expected);
        // The comparison is on the whole string, so key order matters: Password, Persist Security
        // Info, User ID, Initial Catalog, Data Source.
        QCOMPARE(config::buildConnectionString(settings(entries), databaseOverride, login), expected);
    }

    void replacesIgnoringCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("expected");
        // Matching ignores case for Cyrillic too: ЁЛКА, ёлка and Ёлка are all replaced.
        QTest::newRow("every occurrence") << "a=ЁЛКА;b=ёлка;c=Ёлка" << "ёлка" << "a=Ель;b=Ель;c=Ель";
        QTest::newRow("no occurrence") << "Data Source=x" << "ёлка" << "Data Source=x";
        // The pattern's '.' and backslash match only themselves, and case still differs ("DATA
        // SOURCE" against "Data Source"), so only the trailing ';' is left after "Ель".
        QTest::newRow("backslash literal") << "Data Source=.\\tolma;" << "DATA SOURCE=.\\TOLMA" << "Ель;";
    }

    void replacesIgnoringCase()
    {
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, expected);
        // The replacement is fixed, so each row only varies the text and the pattern.
        QCOMPARE(config::replaceIgnoringCase(text, from, u"Ель"_s), expected);
    }

    void parsesServer_data()
    {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        // A postgresql URL without a port gives port 5432.
        QTest::newRow("default port") << "Initial Catalog=Регистр;Data Source=postgresql://db.local"
                                      << "db.local" << 5432 << "Регистр";
        // Blanks around keys and values and a trailing ';' are dropped, and key names and the URL
        // scheme are matched in any case.
        QTest::newRow("port, keys and scheme in other case")
            << "  initial CATALOG = Ёлка ; DATA SOURCE = POSTGRESQL://10.0.0.5:6543 ;" << "10.0.0.5" << 6543 << "Ёлка";
    }

    void parsesServer()
    {
        QFETCH(QString, connectionString);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        const db::ConnectionParams params = config::parseConnectionString(connectionString);
        // A data source written as a postgresql URL selects the Postgres engine.
        QCOMPARE(params.engine, db::Engine::Postgres);
        QCOMPARE(params.host, host);
        QCOMPARE(params.port, port);
        QCOMPARE(params.database, database);
    }

    void parsesEmbeddedFile_data()
    {
        QTest::addColumn<QString>("dataSource");
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<QString>("expected");  // {data} = data directory, {cwd} = current directory
        const QByteArray ours = QFile::encodeName(m_dataHome.path());
        // A data source starting with ".\\" names a folder under the data home. The file is named
        // after Initial Catalog with ".sqlite" added.
        QTest::newRow("per-user folder") << ".\\TOLMA" << ours << "{data}/TOLMA/Ёлка.sqlite";
        // An empty XDG_DATA_HOME falls back to ~/.local/share.
        QTest::newRow("default data home") << ".\\Архив" << QByteArray() << "{home}/.local/share/Архив/Ёлка.sqlite";
        // A relative XDG_DATA_HOME is treated the same as an unset one.
        QTest::newRow("relative data home ignored") << ".\\Архив" << QByteArray("отн/папка")
                                                    << "{home}/.local/share/Архив/Ёлка.sqlite";
        QTest::newRow("absolute folder") << "/srv/Данные" << ours << "/srv/Данные/Ёлка.sqlite";
        QTest::newRow("relative folder") << "Данные/Ёж" << ours << "{cwd}/Данные/Ёж/Ёлка.sqlite";
        // "./" with a forward slash is not the per-user form; like any relative folder, it
        // resolves against the current directory.
        QTest::newRow("./ is a relative folder") << "./TOLMA" << ours << "{cwd}/TOLMA/Ёлка.sqlite";
    }

    void parsesEmbeddedFile()
    {
        QFETCH(QString, dataSource);
        QFETCH(QByteArray, dataHome);
        QFETCH(QString, expected);
        // The variable is changed per row. The guard puts the temporary folder back even when a
        // QCOMPARE returns early, and shippedSettingsGiveDefaultDatabase relies on that value.
        qputenv("XDG_DATA_HOME", dataHome);
        const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path())); });

        const db::ConnectionParams params =
            config::parseConnectionString(u"Data Source="_s + dataSource + u";Initial Catalog=Ёлка"_s);
        QCOMPARE(params.engine, db::Engine::Sqlite);
        // Home and current directory differ between machines, so the placeholders are expanded
        // only at run time.
        expected.replace(u"{data}"_s, m_dataHome.path())
            .replace(u"{home}"_s, QDir::homePath())
            .replace(u"{cwd}"_s, QDir::currentPath());
        QCOMPARE(params.sqliteFile, expected);
    }

    // Whatever the settings hold must come back unchanged from the string.
    void credentialsSurviveTheString_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "Оператор" << "Ёжик-42";
        // The user contains ';', and the password contains ';' plus single and doubled double
        // quotes; all must come back unchanged.
        QTest::newRow("separator and quotes") << "Опер;атор" << "а;б\"в\"\"г";
        QTest::newRow("'=' and inner blanks") << "Опер атор" << "=Ёж = ё=";
        // A value that starts with a quote must not be read as a quoted value.
        QTest::newRow("leading quote") << "\"Ёж" << "\"\"";
        QTest::newRow("empty password") << "Оператор" << "";
    }

    void credentialsSurviveTheString()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        const IniFile ini =
            settings({u"Credentials/DataEditorUser="_s + user, u"Credentials/DataEditorPassword="_s + password});
        // Only the DataEditor keys are set, so the two-argument call has to use the data editor's
        // credentials for both comparisons to hold.
        const db::ConnectionParams params = config::parseConnectionString(config::buildConnectionString(ini, {}));
        QCOMPARE(params.user, user);
        QCOMPARE(params.password, password);
    }

    void rejectsIncompleteString_data()
    {
        QTest::addColumn<QString>("connectionString");
        // Each row must make parseConnectionString throw an Error whose message contains
        // "подключения".
        QTest::newRow("no data source") << "Initial Catalog=Ёлка;User ID=Ёж";
        QTest::newRow("blank data source") << "Data Source=  ;Initial Catalog=Ёлка";
        QTest::newRow("no catalog") << "Data Source=.\\TOLMA;Initial Catalog=";
        // ".\\" with no folder name after it is rejected.
        QTest::newRow("no folder name") << "Data Source=.\\;Initial Catalog=Ёлка";
        QTest::newRow("no host") << "Data Source=postgresql://;Initial Catalog=Ёлка";
        QTest::newRow("port zero") << "Data Source=postgresql://db:0;Initial Catalog=Ёлка";
        // 70000 is above the largest TCP port, 65535.
        QTest::newRow("port out of range") << "Data Source=postgresql://db:70000;Initial Catalog=Ёлка";
        QTest::newRow("port not a number") << "Data Source=postgresql://db:порт;Initial Catalog=Ёлка";
    }

    void rejectsIncompleteString()
    {
        QFETCH(QString, connectionString);
        try {
            config::parseConnectionString(connectionString);
            // Reached only when parsing did not throw; an exception of a type other than Error is
            // not caught here.
            QFAIL("no error");
        } catch (const Error& e) {
            QVERIFY(e.message().contains(u"подключения"_s));
        }
    }

    void shippedSettingsGiveDefaultDatabase()
    {
        // The test runner must set TOLMA_BIN_DIR so the settings file shipped beside the binaries
        // can be found.
        const QString binDir = qEnvironmentVariable("TOLMA_BIN_DIR");
        QVERIFY2(!binDir.isEmpty(), "TOLMA_BIN_DIR is not set");
        const QString path = config::iniPathBeside(binDir);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const IniFile ini = IniFile::load(path);

        const QString credentials = u"Credentials"_s;
        // Both logins are built from the same shipped file, each paired with the keys its
        // credentials should come from.
        for (const auto& [login, userKey, passwordKey] :
             {std::tuple{Login::DataEditor, u"DataEditorUser"_s, u"DataEditorPassword"_s},
              std::tuple{Login::Administrator, u"AdminUser"_s, u"AdminPassword"_s}}) {
            const db::ConnectionParams params =
                config::parseConnectionString(config::buildConnectionString(ini, {}, login));
            // The expected file is under the data home set in initTestCase, which is why
            // parsesEmbeddedFile has to restore the variable.
            QCOMPARE(params.sqliteFile, m_dataHome.path() + u"/TOLMA/TOLMA.sqlite"_s);
            QCOMPARE(params.user, ini.value(credentials, userKey));
            // The shipped password must be non-empty for both logins, and it must come through the
            // string unchanged.
            QVERIFY(!params.password.isEmpty());
            QCOMPARE(params.password, ini.value(credentials, passwordKey));
        }
    }
};

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestConnectionString)
#include "tst_connectionstring.moc"
