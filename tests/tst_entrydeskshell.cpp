/*
 * Tests the start-up shell: how command-line arguments become a database override and an optional
 * direct search, how the welcome form connects to the registry named in the program folder's ini
 * file, and how the start menu behaves once built on the welcome form's data module. Each test
 * builds a temporary program folder, optionally creates an embedded registry in a second temporary
 * folder, then constructs TfWelcome and calls start() before any TfStart is made, because the menu
 * is built from welcome.dataModule(). A RecordingPrompter lives through each test, and its
 * messages list is what the tests check for prompts raised during start-up and button clicks.
 */
#include "ProgramFolder.h"
#include "RecordingPrompter.h"
#include "ServerLogins.h"
#include "TestDatabases.h"
#include "shell/StartupArguments.h"
#include "shell/TfStart.h"
#include "shell/TfWelcome.h"

#include "data/TdmData.h"

#include "SchemaBuilder.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using namespace tolma;

namespace {

/// A program folder with TOLMA.ini pointing at the folder of a new embedded
/// registry named TOLMA, and the update probe beside it.
struct ProgramFolder {
    // Holds the ini file and the copied update probe; it is the folder handed to TfWelcome and
    // TfStart.
    QTemporaryDir program;
    // Holds the registry files that createRegistry makes, and serves as the user data directory in
    // missingDatabaseStopsStartUp.
    QTemporaryDir data;

    explicit ProgramFolder(const QString& serverName = {})
    {
        const QString server = serverName.isEmpty() ? data.path() : serverName;
        QFile ini(program.filePath(QStringLiteral("TOLMA.ini")));
        // The ini is written only when the file opens.
        if (ini.open(QIODevice::WriteOnly))
            ini.write(QStringLiteral("[DataSource]\nServerName=%1\n").arg(server).toUtf8());
        QFile::copy(QStringLiteral(TOLMA_BIN_DIR "/UpdateProbe.so"), program.filePath(QStringLiteral("UpdateProbe.so")));
    }

    void createRegistry(const QString& name)
    {
        db::ConnectionParams params;
        // The registry file is the name plus .sqlite inside the data folder, e.g. "Ёлки" gives
        // data/Ёлки.sqlite.
        params.sqliteFile = QDir(data.path()).filePath(name + QStringLiteral(".sqlite"));
        schema::createRegistry(*db::Database::open(params, db::OpenMode::Create));
    }
};

} // namespace

class TestEntryDeskShell : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows show that the first argument, when present, is always the override, and that only
    // exactly three arguments give a direct search; two or four give none.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("override");
        QTest::addColumn<bool>("directSearch");
        QTest::newRow("none") << QStringList{} << QString() << false;
        QTest::newRow("one: override and prefix") << QStringList{"Ёлки"} << "Ёлки" << false;
        QTest::newRow("two: no search") << QStringList{"Ёлки", "12345678"} << "Ёлки" << false;
        QTest::newRow("three: direct search") << QStringList{"Ёлки", "12345678", "4242"} << "Ёлки" << true;
        QTest::newRow("four: no search") << QStringList{"Ёлки", "12345678", "4242", "x"} << "Ёлки" << false;
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, override);
        QFETCH(bool, directSearch);
        const entry::StartupArguments parsed = entry::parseStartupArguments(arguments);
        QCOMPARE(parsed.databaseOverride, override);
        QCOMPARE(parsed.directSearch.has_value(), directSearch);
        if (directSearch) {
            QCOMPARE(parsed.directSearch->organisationCode, QStringLiteral("12345678"));
            QCOMPARE(parsed.directSearch->registrationNumber, QStringLiteral("4242"));
        }
        // prefixed() puts the override and a space before the caption, or returns the caption
        // unchanged without one, e.g. "Ёлки ТОЛМА КВИЛ".
        QCOMPARE(parsed.prefixed(QStringLiteral("ТОЛМА КВИЛ")),
                 override.isEmpty() ? QStringLiteral("ТОЛМА КВИЛ") : override + QStringLiteral(" ТОЛМА КВИЛ"));
    }

    void overrideOpensThatDatabaseAndPrefixesCaptions()
    {
        ProgramFolder folder;
        // The override "Ёлки" must open this file, since the ini's server name is the data folder.
        folder.createRegistry(QStringLiteral("Ёлки"));
        test::RecordingPrompter prompter;
        entry::TfWelcome welcome(entry::parseStartupArguments({QStringLiteral("Ёлки")}), folder.program.path());
        QCOMPARE(welcome.windowTitle(), QStringLiteral("Ёлки Приветствие"));
        // Before start() the last version line is still the placeholder; after a successful start
        // it holds the schema version, checked by its "1." prefix.
        QCOMPARE(welcome.versionLines().last(), QStringLiteral("База данных TOLMA версия определяется..."));
        QVERIFY(welcome.start());
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join('\n')));
        QVERIFY(welcome.versionLines().last().startsWith(QStringLiteral("База данных TOLMA 1.")));
        // The first line reports its file as not found, because the temporary program folder holds
        // only the ini and the probe.
        QCOMPARE(welcome.versionLines().first(), QStringLiteral("EntryDesk файл не найден"));

        // The menu takes the data module by reference, so welcome is declared first and outlives
        // it.
        entry::TfStart menu(*welcome.dataModule(), folder.program.path());
        QCOMPARE(menu.windowTitle(), QStringLiteral("Ёлки Начало работы"));
    }

    void failedConnectionEndsStartUp()
    {
        // A loopback address on port 1, where the connection is expected to fail.
        ProgramFolder folder(QStringLiteral("postgresql://127.0.0.1:1"));
        test::RecordingPrompter prompter;
        entry::TfWelcome welcome(entry::parseStartupArguments({}), folder.program.path());
        QVERIFY(!welcome.start());
        // Exactly one prompt is raised, and the version line keeps its placeholder since the
        // database was never reached.
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages.first().startsWith(QStringLiteral("Сервер базы данных не отвечает")),
                 qPrintable(prompter.messages.first()));
        QCOMPARE(welcome.versionLines().last(), QStringLiteral("База данных TOLMA версия определяется..."));
    }

    void missingDatabaseStopsStartUp_data()
    {
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("EntryDesk TESTDB") << QString() << QStringList{QStringLiteral("TESTDB")};
        QTest::newRow("ServerName=.\\NOPE") << QStringLiteral(".\\NOPE") << QStringList{};
        QTest::newRow("a folder that is not there") << QStringLiteral("/нет/такой/папки") << QStringList{};
        // The server row is added only when TOLMA_TEST_PG is set; its database name carries the
        // tolma_test_ prefix used for test databases.
        if (!qEnvironmentVariableIsEmpty("TOLMA_TEST_PG"))
            QTest::newRow("server: EntryDesk TESTDB") << QStringLiteral("postgresql://") + qEnvironmentVariable("TOLMA_TEST_PG")
                                                      << QStringList{QStringLiteral("tolma_test_TESTDB")};
    }
    void missingDatabaseStopsStartUp()
    {
        QFETCH(QString, serverName);
        QFETCH(QStringList, arguments);
        ProgramFolder folder(serverName);
        folder.createRegistry(QStringLiteral("TOLMA"));
        // For a server row the ini is rewritten with a working login, so the connection succeeds
        // and only the database is missing.
        if (serverName.startsWith(QLatin1String("postgresql:")))
            test::writeIni(folder.program.path(), serverName, QStringLiteral("TOLMA"), test::serverLogin());
        // .\NAME is a folder of the user's data directory.
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder.data.path()));
        // A snapshot of the data folder, compared after start() to show that the missing database
        // was not created there.
        const QStringList before = QDir(folder.data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        test::RecordingPrompter prompter;
        entry::TfWelcome welcome(entry::parseStartupArguments(arguments), folder.program.path());
        QVERIFY(!welcome.start());
        // Restored right after start(), so later tests see the normal data directory.
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages.first().startsWith(QStringLiteral("База данных регистра не найдена")),
                 qPrintable(prompter.messages.first()));
        QCOMPARE(QDir(folder.data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // The missing folder of the third row must not be created either.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/нет")));
        // On a server the test database must still not exist after the failed start.
        if (serverName.startsWith(QLatin1String("postgresql:")))
            QVERIFY(db::Database::open(test::serverLogin())
                        ->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = 'tolma_test_TESTDB'"))
                        .isNull());
    }

    void newPersonOpensAnEmptyEditableRegistrationCard()
    {
        ProgramFolder folder;
        folder.createRegistry(QStringLiteral("TOLMA"));
        test::RecordingPrompter prompter;
        entry::TfWelcome welcome(entry::parseStartupArguments({}), folder.program.path());
        QVERIFY(welcome.start());
        entry::TdmData& data = *welcome.dataModule();
        // A stale id, so that the assertion below shows the new-person path clears it.
        data.state().CurrentPerson.personId = 930000700000000001LL;  // left from an earlier person
        entry::TfStart menu(data, folder.program.path());
        menu.show();
        QString caption;
        bool menuHidden = false;
        // click() blocks while the card runs modally; a zero-delay timer fires inside the card's
        // event loop, records its title and the menu's visibility, then closes the card with
        // Escape.
        QTimer::singleShot(0, [&] {
            QWidget* card = QApplication::activeModalWidget();
            caption = card ? card->windowTitle() : QString();
            menuHidden = !menu.isVisible();
            if (card)
                QTest::keyClick(card, Qt::Key_Escape);
        });
        menu.findChild<QPushButton*>(QStringLiteral("bbNewPerson"))->click();
        QVERIFY2(caption.startsWith(QStringLiteral("Форма СЗЛ")), qPrintable(caption));
        // The menu is hidden while the card is open and shown again once it closes.
        QVERIFY(menuHidden);
        QVERIFY(menu.isVisible());
        QVERIFY(data.state().EditRights.registrationCard);
        QVERIFY(!data.state().CurrentPerson.personId);
        QVERIFY(!data.state().LastCardSavedFlag);
        QVERIFY(prompter.messages.isEmpty());
    }

    void menuStatesAndMissingLibraries()
    {
        ProgramFolder folder;
        folder.createRegistry(QStringLiteral("TOLMA"));
        test::RecordingPrompter prompter;
        entry::TfWelcome welcome(entry::parseStartupArguments({}), folder.program.path());
        QVERIFY(welcome.start());
        entry::TfStart menu(*welcome.dataModule(), folder.program.path());
        // With a freshly created registry these buttons start disabled, while report forms are
        // enabled.
        QVERIFY(!menu.findChild<QPushButton*>(QStringLiteral("bbHideWarnings"))->isEnabled());
        QVERIFY(!menu.findChild<QLabel*>(QStringLiteral("lbHideWarnings"))->isEnabled());
        QVERIFY(!menu.findChild<QPushButton*>(QStringLiteral("BitBtn6"))->isEnabled());
        QVERIFY(menu.findChild<QPushButton*>(QStringLiteral("bbRepForms"))->isEnabled());
        menu.show();
        // Escape on the menu must leave it open.
        QTest::keyClick(&menu, Qt::Key_Escape);
        QVERIFY2(menu.isVisible(), "Escape must not end the program");

        menu.findChild<QPushButton*>(QStringLiteral("bbRepForms"))->click();
        menu.findChild<QPushButton*>(QStringLiteral("bbCopyMaker"))->click();
        menu.findChild<QPushButton*>(QStringLiteral("bbArchiveKeeper"))->click();
        // The program folder holds none of these libraries, so each click raises one prompt in
        // click order, and only the middle one names its library.
        QCOMPARE(prompter.messages, (QStringList{QStringLiteral("Ошибка при загрузке библиотеки!"),
                                                 QStringLiteral("Ошибка при загрузке библиотеки CopyMaker.so !"),
                                                 QStringLiteral("Ошибка при загрузке библиотеки!")}));
    }
};

QTEST_MAIN(TestEntryDeskShell)
#include "tst_entrydeskshell.moc"
