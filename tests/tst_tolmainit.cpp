/*
 * Runs the built tolma command-line tool as a separate process against throwaway targets, either
 * an embedded database file or a server database. Each test checks the exit code, the messages and
 * what the target holds afterwards. Tool copies the program, its dictionaries and a settings file
 * into a folder other users can reach. Site owns one target: it creates or damages a registry
 * there, runs the tool against it, and snapshots its content and leftovers so a test can compare
 * before and after. Runs that must meet real permission refusals drop root's rights first, and
 * data rows are built only for the backends test::backendNames reports.
 */
#include "DatabaseSetup.h"
#include "RegistryOpen.h"
#include "ProgramFolder.h"
#include "SchemaBuilder.h"
#include "ServerLogins.h"
#include "TestDatabases.h"
#include "data/TdmData.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tolma;

namespace {

// Dictionaries of the build; they are copied into each Tool and used directly by createRegistry.
const QString Dictionaries = QStringLiteral(TOLMA_BIN_DIR "/dictionaries");

// Outcome of one process run. exitCode stays -1 when the process did not end normally.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

/// A copy of the tool in a folder of its own, with the settings a site would
/// write; other users may run it.
class Tool {
public:
    explicit Tool(const QString& settings)
    {
        // The folder gets owner rwx and read plus enter for group and others, so an unprivileged
        // user can reach and run the copy. The dictionaries folder gives others read and enter,
        // each copied dictionary is read-only, and the settings file can be read by everyone but
        // written only by its owner.
        QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                   | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QFile::copy(QStringLiteral(TOLMA_BIN_DIR "/tolma"), m_folder.filePath(QStringLiteral("tolma")));
        // Its own dictionaries, where the tool looks by default: "nobody" may
        // not reach the build folder.
        const QDir dictionaries(m_folder.filePath(QStringLiteral("dictionaries")));
        dictionaries.mkpath(QStringLiteral("."));
        QFile::setPermissions(dictionaries.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ReadOther | QFile::ExeOther);
        // Copies every regular file of the build's dictionaries; subfolders are not copied.
        for (const QString& name : QDir(Dictionaries).entryList(QDir::Files)) {
            QFile::copy(QDir(Dictionaries).filePath(name), dictionaries.filePath(name));
            QFile::setPermissions(dictionaries.filePath(name), QFile::ReadOwner | QFile::ReadOther);
        }
        QFile ini(m_folder.filePath(QStringLiteral("TOLMA.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(settings.toUtf8());
        ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    }

    /// As the administrator; with @p unprivileged as a user who is not root
    /// (root reads and writes any file, so "nobody" stands in for a user).
    ToolRun run(const QStringList& arguments, bool unprivileged = false) const
    {
        QProcess process;
        const QString tool = m_folder.filePath(QStringLiteral("tolma"));
        // Switching to user and group 65534 with no supplementary groups needs root. A process
        // that is not root already lacks root's rights, so the tool is started directly instead.
        if (unprivileged && geteuid() == 0)
            process.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"),
                                                                 QStringLiteral("--regid=65534"),
                                                                 QStringLiteral("--clear-groups"), QStringLiteral("--"), tool}
                                                         + arguments);
        else
            process.start(tool, arguments);
        // Waits up to 300000 ms, which is five minutes. A process that crashed is given exit code
        // -1, so it never passes as success.
        process.waitForFinished(300000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

private:
    QTemporaryDir m_folder;
};

/// A target of the embedded engine or the server, with what it holds.
class Site {
public:
    // Only the backend name postgres selects the server; any other value builds an embedded-engine
    // target.
    explicit Site(const QString& backend) : m_server(backend == QLatin1String("postgres"))
    {
        // Writable by every user: the refusals below must not come from the folder.
        QFile::setPermissions(m_data.path(), QFileDevice::Permissions(0x7777));
        // For the embedded engine the database file sits in the site folder, and the settings name
        // that folder as the server. The file's base name serves as the database name, as target()
        // shows.
        if (!m_server) {
            m_params.sqliteFile = m_data.filePath(QStringLiteral("Регистр Ёлки.sqlite"));
            m_tool = std::make_unique<Tool>(QStringLiteral("[DataSource]\nServerName=%1\n").arg(m_data.path()));
            return;
        }
        // For the server a set of logins is made, and the database is named after the
        // administrator with a suffix. The settings carry the server URL and both login names.
        m_logins = std::make_unique<test::ServerLogins>();
        m_params = m_logins->administrator(m_logins->administratorName() + QStringLiteral("_регистр"));
        m_tool = std::make_unique<Tool>(QStringLiteral("[DataSource]\nServerName=postgresql://%1:%2\n[Credentials]\n"
                                                       "AdminUser=%3\nDataEditorUser=%4\n")
                                            .arg(m_params.host)
                                            .arg(m_params.port)
                                            .arg(m_logins->administratorName(), m_logins->dataEntryName()));
    }

    bool server() const { return m_server; }
    const db::ConnectionParams& params() const { return m_params; }
    const test::ServerLogins& logins() const { return *m_logins; }
    QString folder() const { return m_data.path(); }
    /// --server and --database of the target.
    QStringList target() const
    {
        // Embedded engine: --server is the folder and --database the file name without its last
        // suffix, so Регистр Ёлки.sqlite is passed as Регистр Ёлки.
        return {QStringLiteral("--server"),
                m_server ? QStringLiteral("postgresql://%1:%2").arg(m_params.host).arg(m_params.port) : m_data.path(),
                QStringLiteral("--database"),
                m_server ? m_params.database : QFileInfo(m_params.sqliteFile).completeBaseName()};
    }
    ToolRun tolma(const QString& command, const QStringList& options = {}, bool unprivileged = false) const
    {
        // Builds the arguments as command, then target, then options; the flag decides whether the
        // run drops root's rights.
        return m_tool->run(QStringList{command} + target() + options, unprivileged);
    }

    /// A registry with mixed-case Cyrillic persons above 2^53, built the way `tolma init` builds one.
    void createRegistry() const
    {
        schema::RegistrySetup setup;
        setup.target = m_params;
        // Only the server needs a data-entry login; the embedded engine gets an empty name.
        setup.dataEntryLogin = m_server ? m_logins->dataEntryName() : QString();
        setup.centre = test::FixtureCentre;
        setup.organisation = test::FixtureOrganisation;
        setup.name = QStringLiteral("Тестовый РЦ «Ёлочка»");
        setup.code = QStringLiteral("ТЁ");
        setup.dictionaryFolder = Dictionaries;
        NoProgress quiet;
        // WhenExists::Refuse makes setUpRegistry fail on a target that already exists instead of
        // replacing it.
        schema::setUpRegistry(setup, schema::WhenExists::Refuse, quiet);
        auto db = superuser();
        // Ids start at 930000700000000001, about 9.3e17 and far past 2^53 (about 9.0e15), so a
        // value passed through a double would come back changed. The surnames end in -0, -1 and
        // -2.
        for (int i = 0; i < 3; ++i)
            db->exec(QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\", \"Фамилия\") VALUES (:id, :name)"),
                     {{QStringLiteral("id"), 930000700000000001LL + i},
                      {QStringLiteral("name"), QStringLiteral("Ёлкина-%1").arg(i)}});
    }
    /// The database as the site's superuser sees it (the file's owner on the embedded engine).
    std::unique_ptr<db::Database> superuser() const
    {
        // On the server the superuser login is pointed at the target database. On the embedded
        // engine the site's own params open the file as its owner.
        return db::Database::open(m_server ? test::serverLogin(m_params.database) : m_params);
    }
    // Runs one statement through test::serverLogin() outside the target database; used for CREATE
    // DATABASE and ALTER DATABASE.
    void onServer(const QString& sql) const { db::Database::open(test::serverLogin())->exec(sql); }

    bool exists() const
    {
        if (!m_server)
            return QFileInfo::exists(m_params.sqliteFile);
        // On the server the target counts as existing once pg_database has its name, even when it
        // holds no registry.
        return !db::Database::open(test::serverLogin())
                    ->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"),
                             {{QStringLiteral("n"), m_params.database}})
                    .isNull();
    }
    /// Everything the target holds: the files of the folder byte for byte,
    /// or every table of the server database with its rows.
    QString content() const
    {
        // A missing file still yields the folder listing, so stray files are caught. A missing
        // server database yields an empty string.
        if (!exists())
            return m_server ? QString() : folderContent();
        return m_server ? serverContent() : folderContent();
    }
    /// Files beside the target, or databases of the test's administrator
    /// other than the target: what a run left behind.
    QStringList leftovers() const
    {
        QStringList names;
        if (!m_server) {
            // Hidden files are included too, so any journal or lock file a run leaves behind shows
            // up.
            for (const QString& name : QDir(m_data.path()).entryList(QDir::Files | QDir::Hidden))
                names << name;
            // Only the target file itself is not a leftover; when it is missing, removeAll changes
            // nothing.
            names.removeAll(QFileInfo(m_params.sqliteFile).fileName());
            return names;
        }
        auto server = db::Database::open(test::serverLogin());
        // Only databases owned by the test's administrator count, other databases on the server
        // are ignored, and ORDER BY keeps the list stable for comparison.
        QSqlQuery rows = server->query(
            QStringLiteral("SELECT datname FROM pg_database WHERE datname <> :target "
                           "AND datdba = (SELECT oid FROM pg_roles WHERE rolname = :admin) ORDER BY 1"),
            {{QStringLiteral("target"), m_params.database}, {QStringLiteral("admin"), m_logins->administratorName()}});
        while (rows.next())
            names << rows.value(0).toString();
        return names;
    }

private:
    QString folderContent() const
    {
        QStringList parts;
        // Sorted by name so two snapshots list their files in the same order. Each line holds the
        // name, the Qt permission flags in octal and the bytes in base64.
        for (const QFileInfo& file : QDir(m_data.path()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            const QString copy = QDir::temp().filePath(QStringLiteral("tolma_test_content"));
            // Read through a copy made by the file's owner, so a file of mode 000 can be compared too.
            QFile::remove(copy);
            QFile::copy(file.absoluteFilePath(), copy);
            QFile read(copy);
            read.open(QIODevice::ReadOnly);
            parts << file.fileName() + QLatin1Char(' ') + QString::number(file.permissions(), 8) + QLatin1Char(' ')
                       + QString::fromLatin1(read.readAll().toBase64());
            QFile::remove(copy);
        }
        return parts.join(QLatin1Char('\n'));
    }

    QString serverContent() const
    {
        auto db = superuser();
        QStringList parts;
        // The values of all rows of a table are pooled and sorted, so the snapshot ignores row
        // order but does not keep which value came from which row.
        for (const QString& table : db->tables()) {
            QSqlQuery rows = db->query(QStringLiteral("SELECT * FROM %1").arg(db::quoted(table)));
            QStringList values;
            while (rows.next()) {
                for (int i = 0; i < rows.record().count(); ++i)
                    values << rows.value(i).toString();
            }
            values.sort();
            parts << table + QLatin1Char(':') + values.join(QLatin1Char(','));
        }
        return parts.join(QLatin1Char('\n'));
    }

    bool m_server;
    QTemporaryDir m_data;
    // Set only for the server target, and logins() dereferences it.
    std::unique_ptr<test::ServerLogins> m_logins;
    db::ConnectionParams m_params;
    // Created in the constructor for both backends.
    std::unique_ptr<Tool> m_tool;
};

// Ways a target is prepared before init runs. NotADatabase, CutShort and Unreadable act on the
// embedded file; NoConnections and NoRegistryTables act on the server database.
enum class Damage { None, CutShort, NoVersionTable, Unreadable, NotADatabase, NoConnections, NoRegistryTables };

/// Puts the target into the state; returns whether `init` still recognises a registry there.
bool damage(const Site& site, Damage kind)
{
    // Writes text at the file path without creating a registry first, so the target is a file that
    // is not a database at all.
    if (kind == Damage::NotADatabase) {
        QFile file(site.params().sqliteFile);
        file.open(QIODevice::WriteOnly);
        file.write("Ёлки, а не база данных\n");
        return false;
    }
    // Creates a database owned by the administrator that holds one unrelated table, so the name is
    // taken but there is no registry.
    if (kind == Damage::NoRegistryTables) {
        site.onServer(QStringLiteral("CREATE DATABASE %1 OWNER %2")
                          .arg(db::quoted(site.params().database), db::quoted(site.logins().administratorName())));
        site.superuser()->exec(QStringLiteral("CREATE TABLE \"Заметки\" (\"Текст\" TEXT)"));
        return false;
    }
    site.createRegistry();
    switch (kind) {
    case Damage::None:
        return true;
    case Damage::CutShort:
        // Truncates the file to its first 8192 bytes.
        QFile(site.params().sqliteFile).resize(8192);
        return false;
    case Damage::NoVersionTable:
        // A registry without its version table is still recognised, so --if-missing keeps it.
        site.superuser()->exec(QStringLiteral("DROP TABLE \"Версия\""));
        return true;
    case Damage::Unreadable:
        // Mode 000 on the file; only a run without root's rights will be refused by it.
        QFile(site.params().sqliteFile).setPermissions({});
        return false;
    case Damage::NoConnections:
        // With the connection limit at 0 the tool cannot connect to look inside.
        site.onServer(QStringLiteral("ALTER DATABASE %1 CONNECTION LIMIT 0").arg(db::quoted(site.params().database)));
        return false;
    // The kinds handled before createRegistry never reach this switch.
    default:
        return false;
    }
}

// True as soon as one character is of Cyrillic script; empty text gives false.
bool hasCyrillic(const QString& text)
{
    for (QChar c : text) {
        if (c.script() == QChar::Script_Cyrillic)
            return true;
    }
    return false;
}

} // namespace

// Registers the enums with the meta-type system so that test data columns can carry them.
Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(tolma::db::AccessFailure)

class TestTolmaInit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void existingTargetsStayAsTheyWere_data()
    {
        // Crosses every damaged or sound target with the three ways of calling init, which gives
        // 15 sqlite rows and 12 postgres rows. Rows for a backend missing from test::backendNames
        // are skipped.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QStringList>("options");
        const struct {
            const char* name;
            const char* backend;
            Damage damage;
        } targets[] = {
            {"sound registry", "sqlite", Damage::None},
            {"cut short", "sqlite", Damage::CutShort},
            {"no Версия", "sqlite", Damage::NoVersionTable},
            {"unreadable", "sqlite", Damage::Unreadable},
            {"not a database", "sqlite", Damage::NotADatabase},
            {"sound registry", "postgres", Damage::None},
            {"connection limit 0", "postgres", Damage::NoConnections},
            {"no Версия", "postgres", Damage::NoVersionTable},
            {"no registry tables", "postgres", Damage::NoRegistryTables},
        };
        const struct {
            const char* name;
            QStringList options;
        } modes[] = {
            {"init", {}},
            {"init --if-missing", {QStringLiteral("--if-missing")}},
            {"init --replace --centre abc", {QStringLiteral("--replace"), QStringLiteral("--centre"), QStringLiteral("abc")}},
        };
        const QStringList backends = test::backendNames();
        for (const auto& target : targets) {
            if (!backends.contains(QString::fromLatin1(target.backend)))
                continue;
            for (const auto& mode : modes)
                QTest::addRow("%s %s: %s", target.backend, target.name, mode.name)
                    << QString::fromLatin1(target.backend) << target.damage << mode.options;
        }
    }
    void existingTargetsStayAsTheyWere()
    {
        QFETCH(QString, backend);
        QFETCH(Damage, damage);
        QFETCH(QStringList, options);
        const Site site(backend);
        // Prepares the target first, and records whether init should take it for a registry.
        const bool recognised = ::damage(site, damage);
        const QString before = site.content();
        // Only the unreadable file needs a run without root's rights, because root would read a
        // mode-000 file anyway.
        const ToolRun run = site.tolma(QStringLiteral("init"), options, damage == Damage::Unreadable);
        // Exit 0 is expected only for a recognised registry under --if-missing. Every other row
        // must be refused, including a plain init on a sound registry and --replace with a bad
        // centre.
        const bool kept = recognised && options.contains(QStringLiteral("--if-missing"));
        QVERIFY2(run.exitCode == (kept ? 0 : 1), qPrintable(run.out + run.err));
        if (!kept)
            QVERIFY2(run.err.startsWith(QStringLiteral("Ошибка: ")) && hasCyrillic(run.err.mid(8, 20)), qPrintable(run.err));
        // No output may claim that a database was created.
        QVERIFY(!run.out.contains(QStringLiteral("создана")));
        // The target must match byte for byte, with no side files or extra databases.
        QCOMPARE(site.content(), before);
        QCOMPARE(site.leftovers(), QStringList());
    }

    void argumentsAreCheckedBeforeAnything_data()
    {
        // Each row has one bad or conflicting option: centre values 100, 1000 and -1, organisation
        // 1000, a three-letter code, an empty name and a missing folder are all expected to be
        // rejected, as are --if-missing together with --replace and an unknown option.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("options");
        const struct {
            const char* name;
            QStringList options;
        } cases[] = {
            {"centre not a number", {QStringLiteral("--centre"), QStringLiteral("abc")}},
            {"centre 100", {QStringLiteral("--centre"), QStringLiteral("100")}},
            {"centre 1000", {QStringLiteral("--centre"), QStringLiteral("1000")}},
            {"centre -1", {QStringLiteral("--centre=-1")}},
            {"organisation 1000", {QStringLiteral("--organisation"), QStringLiteral("1000")}},
            {"code of three", {QStringLiteral("--code"), QStringLiteral("ЁЖИ")}},
            {"empty name", {QStringLiteral("--name"), QString()}},
            {"no dictionaries", {QStringLiteral("--dictionaries"), QStringLiteral("/нет/такой/папки")}},
            {"keep and replace", {QStringLiteral("--if-missing"), QStringLiteral("--replace")}},
            {"unknown option", {QStringLiteral("--центр"), QStringLiteral("5")}},
        };
        for (const QString& backend : test::backendNames()) {
            for (const auto& c : cases)
                QTest::addRow("%s: %s", qPrintable(backend), c.name) << backend << c.options;
        }
    }
    void argumentsAreCheckedBeforeAnything()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, options);
        const Site site(backend);
        // No target exists beforehand, so any file, database or leftover after the run would show
        // the tool acted before checking its arguments.
        const ToolRun run = site.tolma(QStringLiteral("init"), options);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("Ошибка: ")) && hasCyrillic(run.err.mid(8, 20)), qPrintable(run.err));
        QVERIFY(!site.exists());
        // For the embedded engine this compares the folder listing, so even a stray file fails the
        // test.
        QCOMPARE(site.content(), QString());
        QCOMPARE(site.leftovers(), QStringList());
    }

    void failedBuildLeavesTheOldRegistry_data() { test::addBackendData(); }
    void failedBuildLeavesTheOldRegistry()
    {
        QFETCH(QString, backend);
        const Site site(backend);
        site.createRegistry();
        const QString before = site.content();
        QTemporaryDir dictionaries;
        // The only dictionary file holds the non-numeric value ёж in its Идентификатор column, and
        // the load is expected to fail on it with an error naming the file.
        QFile bad(dictionaries.filePath(QStringLiteral("Поколение.csv")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("Идентификатор,Наименование\nёж,Ёлочное поколение\n");
        bad.close();
        const ToolRun run =
            site.tolma(QStringLiteral("init"), {QStringLiteral("--replace"), QStringLiteral("--dictionaries"), dictionaries.path()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Поколение")), qPrintable(run.err));
        QCOMPARE(site.content(), before);
        QCOMPARE(site.leftovers(), QStringList());
    }

    void replacePutsANewRegistryInPlace_data() { test::addBackendData(); }
    void replacePutsANewRegistryInPlace()
    {
        QFETCH(QString, backend);
        const Site site(backend);
        site.createRegistry();
        // Replaces the registry built by createRegistry and asks for centre 42.
        const ToolRun run = site.tolma(QStringLiteral("init"),
                                       {QStringLiteral("--replace"), QStringLiteral("--centre"), QStringLiteral("42")});
        QVERIFY2(run.exitCode == 0 && run.out.contains(QStringLiteral("создана заново")), qPrintable(run.out + run.err));
        QCOMPARE(site.leftovers(), QStringList());
        auto db = site.superuser();
        // The three inserted persons are gone, the new centre id is 42, and the dictionaries were
        // loaded again.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("SELECT \"Идентификатор РЦ\" FROM \"Собственные данные\"")).toInt(), 42);
        QVERIFY(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Код МКБ\"")).toInt() > 0);
        // On the server the data-entry login must be able to open the new registry, so its access
        // was granted again.
        if (site.server())
            QVERIFY(schema::openRegistry(site.logins().dataEntry(site.params().database)));
    }

    void ifMissingCreatesOnce_data() { test::addBackendData(); }
    void ifMissingCreatesOnce()
    {
        QFETCH(QString, backend);
        const Site site(backend);
        const QStringList options{QStringLiteral("--if-missing")};
        // The first run creates the target; the second must report that it already exists and
        // change nothing.
        const ToolRun first = site.tolma(QStringLiteral("init"), options);
        QVERIFY2(first.exitCode == 0 && first.out.startsWith(QStringLiteral("База данных создана")),
                 qPrintable(first.out + first.err));
        const QString created = site.content();
        const ToolRun second = site.tolma(QStringLiteral("init"), options);
        QVERIFY2(second.exitCode == 0 && second.out.startsWith(QStringLiteral("База данных уже есть")),
                 qPrintable(second.out + second.err));
        QCOMPARE(site.content(), created);
    }

    void replaceWaitsForOtherPrograms_data() { test::addBackendData(); }
    void replaceWaitsForOtherPrograms()
    {
        QFETCH(QString, backend);
        const Site site(backend);
        site.createRegistry();
        const QString before = site.content();
        // A second connection stays open, with a query already run, while replace runs. Replace
        // must refuse with a message asking for other programs to be closed.
        auto other = schema::openRegistry(site.params());
        other->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Человек\""));
        const ToolRun run = site.tolma(QStringLiteral("init"), {QStringLiteral("--replace")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("закройте"), Qt::CaseInsensitive), qPrintable(run.err));
        // The other connection is closed before the snapshot and the leftovers are taken.
        other.reset();
        QCOMPARE(site.content(), before);
        QCOMPARE(site.leftovers(), QStringList());
    }

    void otherUsersFilesAreReportedAsSuch_data()
    {
        QTest::addColumn<bool>("onFolder");
        QTest::addColumn<int>("permissions");
        QTest::addColumn<db::AccessFailure>("failure");
        // Qt permission flags for all three classes. readable alone on the file means read for
        // everyone, and readable with enterable on the folder means read and enter but no write.
        const int readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const int enterable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        // Mode 000 on the file is expected to report no permission. Read-only rights on the file
        // or on the folder are expected to report read-only.
        QTest::newRow("unreadable file") << false << 0 << db::AccessFailure::NoPermission;
        QTest::newRow("read-only file") << false << readable << db::AccessFailure::ReadOnly;
        QTest::newRow("read-only folder") << true << (readable | enterable) << db::AccessFailure::ReadOnly;
    }
    void otherUsersFilesAreReportedAsSuch()
    {
        QFETCH(bool, onFolder);
        QFETCH(int, permissions);
        QFETCH(db::AccessFailure, failure);
        const Site site(QStringLiteral("sqlite"));
        site.createRegistry();
        if (onFolder)  // the file itself open to everyone: only the folder stands in the way
            QFile::setPermissions(site.params().sqliteFile, QFileDevice::Permissions(0x6666));
        const QString before = site.content();
        // Per the row, the rights changed are either the file's or the folder's.
        const QString changed = onFolder ? site.folder() : site.params().sqliteFile;
        // The old rights are saved and put back right after the run, before any check can end the
        // test early, so the snapshot can still be read.
        const QFileDevice::Permissions rights = QFile::permissions(changed);
        QFile::setPermissions(changed, QFileDevice::Permissions(permissions));
        // check runs as a user other than the owner, since root would pass any mode.
        const ToolRun run = site.tolma(QStringLiteral("check"), {}, true);
        QFile::setPermissions(changed, rights);
        QCOMPARE(run.exitCode, 1);
        // The message must start with the same text the library builds for this failure and this
        // target.
        QVERIFY2(run.err.startsWith(QStringLiteral("Ошибка: ") + db::accessFailureText(failure, site.params())),
                 qPrintable(run.err));
        QCOMPARE(site.content(), before);
    }

    void filesAreTheOwnersOnly_data()
    {
        // With FileGroup set to the current group, files are expected to be shared with that
        // group; without it, they belong to the owner only.
        QTest::addColumn<bool>("withGroup");
        QTest::newRow("owner only") << false;
        QTest::newRow("and the site's group") << true;
    }
    void filesAreTheOwnersOnly()
    {
        QFETCH(bool, withGroup);
        const group* own = getgrgid(getegid());
        QVERIFY(own);
        QTemporaryDir data;
        const QString folder = data.filePath(QStringLiteral("Новая папка"));
        const QString file = QDir(folder).filePath(QStringLiteral("Ёлки.sqlite"));
        // The folder does not exist yet, so init has to create it as well as the database Ёлки.
        const Tool tool(QStringLiteral("[DataSource]\nServerName=%1\nDatabaseName=Ёлки\nFileGroup=%2\n")
                            .arg(folder, withGroup ? QString::fromLocal8Bit(own->gr_name) : QString()));
        // The rights must not depend on the umask of whoever runs the tool.
        const mode_t umaskBefore = umask(0);
        // The tool inherits umask 0, so any restriction in the resulting modes comes from the tool
        // itself.
        const ToolRun init = tool.run({QStringLiteral("init")});
        // demo fills the registry with 20 persons and is expected to write Ёлки_pairs.csv beside
        // the database.
        const ToolRun demo = tool.run({QStringLiteral("demo"), QStringLiteral("--persons"), QStringLiteral("20")});
        const mode_t fileMode = withGroup ? 0660 : 0600;
        QCOMPARE(init.exitCode, 0);
        QCOMPARE(demo.exitCode, 0);
        // 02770 is setgid plus rwx for owner and group, so new files take the folder's group.
        // Without a group the folder is 0700.
        QCOMPARE(modeOf(folder), withGroup ? mode_t(02770) : mode_t(0700));
        QCOMPARE(modeOf(file), fileMode);
        QCOMPARE(modeOf(QDir(folder).filePath(QStringLiteral("Ёлки_pairs.csv"))), fileMode);
        // EntryDesk's first start: the journal files it makes take the database's rights.
        QTemporaryDir program;
        // Points a settings file in a fresh program folder at the same database, as a first start
        // would find it.
        test::writeIni(program.path(), folder, QStringLiteral("Ёлки"), db::ConnectionParams());
        {
            // The scope closes the connection after the journal check and before the umask is
            // restored.
            entry::TdmData data(program.path(), QString());
            // A write makes the engine create its -wal and -shm files, and each must carry the
            // database file's mode.
            data.ExecMyQuery(QStringLiteral("DELETE FROM \"Предупреждение\""));
            for (const char* journal : {"-wal", "-shm"})
                QCOMPARE(modeOf(file + QLatin1String(journal)), fileMode);
        }
        umask(umaskBefore);
        // The file's group must be the effective group of the process.
        QCOMPARE(groupOf(file), getegid());
    }

private:
    static mode_t modeOf(const QString& path)
    {
        // Keeps the permission bits plus setuid, setgid and sticky, and drops the file-type bits.
        // A failed stat gives all ones, which matches no expected mode.
        struct stat info {};
        return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
    }
    static gid_t groupOf(const QString& path)
    {
        // Returns gid_t(-1) when stat fails, so a missing file never matches a real group.
        struct stat info {};
        return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_gid : gid_t(-1);
    }
};

// No widgets are needed, because the tool runs in its own process.
QTEST_GUILESS_MAIN(TestTolmaInit)
#include "tst_tolmainit.moc"
