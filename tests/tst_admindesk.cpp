/*
 * Tests AdminDesk start-up through TfMasterWelcome: each case builds a temporary program folder
 * with a TOLMA.ini and, where start-up needs it, a copy of UpdateProbe.so, installs a
 * RecordingPrompter so message boxes are answered and recorded, then checks what start() returns,
 * the version lines and the messages. The last case checks that Escape leaves the TfStart menu
 * shown.
 */
#include "RecordingPrompter.h"
#include "TestDatabases.h"
#include "admindesk/TfMasterWelcome.h"
#include "admindesk/TfStart.h"
#include "version/VersionList.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tolma;

namespace {

/// A program folder whose TOLMA.ini points at a folder of embedded databases.
void writeIni(const QTemporaryDir& programDir, const QString& serverName)
{
    // Only the [DataSource] section with ServerName is written, with CRLF line ends; other keys
    // are left to the program's defaults.
    QFile ini(programDir.filePath(QStringLiteral("TOLMA.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // A failed open returns early through QVERIFY, so no file is written and the calling test is
    // marked failed.
    ini.write(QStringLiteral("[DataSource]\r\nServerName=%1\r\n").arg(serverName).toUtf8());
}

} // namespace

class TestAdminDesk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheVersionOfTheConfiguredServer()
    {
        // ServerName alone moves the server; the database keeps the name TOLMA.
        QTemporaryDir programDir;
        QTemporaryDir dataDir;
        db::ConnectionParams params;
        params.sqliteFile = dataDir.filePath(QStringLiteral("TOLMA.sqlite"));
        {
            auto db = db::Database::open(params, db::OpenMode::Create);
            // Only the version table exists, which is all versionLines reads from the database
            // here.
            db->exec(QStringLiteral("CREATE TABLE \"Версия\" (\"БД\" VARCHAR(20))"));
            db->exec(QStringLiteral("INSERT INTO \"Версия\" VALUES ('Ёлка-7')"));
        }
        writeIni(programDir, dataDir.path());
        // The probe library beside the ini is what lets start() get past loading it;
        // missingUpdateProbeEndsStartUp shows the other side.
        QVERIFY(QFile::copy(QStringLiteral(TOLMA_BIN_DIR "/UpdateProbe.so"), programDir.filePath("UpdateProbe.so")));

        test::RecordingPrompter prompter;
        admin::TfMasterWelcome welcome(programDir.path());
        QVERIFY(welcome.start());
        const QStringList lines = welcome.versionLines();
        // Files absent from the program folder give "файл не найден" lines, and the last line
        // joins the database name with the version inserted above.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(0), QStringLiteral("AdminDesk файл не найден"));
        QCOMPARE(lines.at(4), QStringLiteral("PersonMatch.so файл не найден"));
        QCOMPARE(lines.last(), QStringLiteral("База данных TOLMA Ёлка-7"));
        // A reachable database that has a version raises no message box.
        QVERIFY(prompter.messages.isEmpty());
    }

    void unreachableDatabaseIsReportedAndStartGoesOn()
    {
        QTemporaryDir programDir;
        // Nothing listens on port 1 of the loopback.
        writeIni(programDir, QStringLiteral("postgresql://127.0.0.1:1"));
        QVERIFY(QFile::copy(QStringLiteral(TOLMA_BIN_DIR "/UpdateProbe.so"), programDir.filePath("UpdateProbe.so")));

        test::RecordingPrompter prompter;
        admin::TfMasterWelcome welcome(programDir.path());
        QVERIFY(welcome.start());
        // The unreachable server gives this version line and one message, yet start() still
        // returns true.
        QCOMPARE(welcome.versionLines().last(), QStringLiteral("База данных TOLMA информация о версии отсутствует"));
        QCOMPARE(prompter.messages.size(), 1);
    }

    void missingDatabaseEndsStartUp()
    {
        QTemporaryDir programDir;
        QTemporaryDir dataDir;
        const QString missing = dataDir.filePath(QStringLiteral("НЕТ"));
        writeIni(programDir, missing);
        QVERIFY(QFile::copy(QStringLiteral(TOLMA_BIN_DIR "/UpdateProbe.so"), programDir.filePath("UpdateProbe.so")));

        test::RecordingPrompter prompter;
        admin::TfMasterWelcome welcome(programDir.path());
        // A ServerName naming a missing folder makes start() fail with one message, and afterwards
        // no such path may have been created.
        QVERIFY(!welcome.start());
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages.first().startsWith(QStringLiteral("База данных регистра не найдена")),
                 qPrintable(prompter.messages.first()));
        QVERIFY(!QFileInfo::exists(missing));
    }

    void missingUpdateProbeEndsStartUp()
    {
        QTemporaryDir programDir;
        test::RecordingPrompter prompter;
        admin::TfMasterWelcome welcome(programDir.path());
        QVERIFY(!welcome.start());
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("Ошибка при загрузке библиотеки!")});
        // Without the library start-up stops before the database is read, so the last line stays
        // at pendingDatabaseLine().
        QCOMPARE(welcome.versionLines().last(), pendingDatabaseLine());
    }

    void escapeLeavesTheMenuOpen()
    {
        QTemporaryDir programDir;
        admin::TfStart menu(programDir.path());
        menu.show();
        // Escape is sent to the menu itself, and the menu must still be visible afterwards.
        QTest::keyClick(&menu, Qt::Key_Escape);
        QVERIFY(menu.isVisible());
    }
};

QTEST_MAIN(TestAdminDesk)
#include "tst_admindesk.moc"
