/*
 * Drives the copy window and the backup window with simulated clicks and keys on a filled SQLite
 * registry. The copy window writes a password-protected archive; the backup window backs up and
 * restores the whole registry. RecordingPrompter collects every message text and supplies the
 * answer to each question, so each test can check the exact exchange with the user.
 * pressCancelWhenShown schedules a click on the progress window's cancel button to happen while
 * the copy runs.
 */
#include "FilledRegistry.h"
#include "KeyTyping.h"
#include "RecordingPrompter.h"
#include "TableDump.h"
#include "TestDatabases.h"

#include "Backup.h"
#include "RegistrySchema.h"
#include "archivekeeper/ui/TfMain.h"
#include "copymaker/ui/TfMain.h"
#include "archive/ZipArchive.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tolma;
using test::retype;
using test::child;

namespace {

/// Presses "Прервать" as soon as the progress window shows.
void pressCancelWhenShown()
{
    // Fires on the next pass of the event loop. While no top-level window shows a visible
    // bbCancel, it reschedules itself, so it keeps polling until one appears.
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* cancel = window->findChild<QPushButton*>(QStringLiteral("bbCancel")); cancel && cancel->isVisible()) {
                QTest::mouseClick(cancel, Qt::LeftButton);
                return;
            }
        }
        pressCancelWhenShown();
    });
}

QStringList allTables()
{
    QStringList names;
    // Names of every registry table, so the backup test compares the whole registry and not only
    // the transfer set.
    for (const schema::Table& table : schema::registryTables())
        names << table.name;
    return names;
}

} // namespace

class TestCopyWindows : public QObject {
    Q_OBJECT

private slots:
    void copyWindowMakesAnEncryptedCopy()
    {
        db::ConnectionParams params;
        auto live = test::filledRegistry(QStringLiteral("sqlite"), &params);
        QTemporaryDir out;
        QStringList revealed;
        // The last argument receives the archive path after a successful copy; the test collects
        // it in revealed.
        copymaker::TfMain window(params, QStringLiteral("ТЁ"), true, nullptr,
                                 [&](const QString& path) { revealed << path; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* fileName = child<QLineEdit>(window, "leFileName");
        auto* dump = child<QPushButton>(window, "bbDump");
        // The proposed name ends with the prefix given to the window, today's date as yyMMdd, and
        // .ZIP.
        QVERIFY(fileName->text().endsWith(QDate::currentDate().toString(QStringLiteral("'ТЁ'yyMMdd'.ZIP'"))));

        const QString archive = out.filePath(QStringLiteral("Копия ёлки.zip"));
        // Without its .zip extension the name is not accepted and the button is disabled. Typing
        // the extension back enables it.
        retype(fileName, archive.chopped(4));
        QVERIFY(!dump->isEnabled());
        test::typeIntoFocus(QStringLiteral(".zip"));
        QVERIFY(dump->isEnabled());
        retype(child<QLineEdit>(window, "leArchivePassword"), QStringLiteral("Ёж 1"));

        test::RecordingPrompter prompter;
        QTest::mouseClick(dump, Qt::LeftButton);
        // One success message naming the archive path, and the same path handed to the callback.
        QCOMPARE(prompter.messages,
                 QStringList{QStringLiteral("Копия данных успешно сформирована.\nФайл копии данных ") + archive});
        QCOMPARE(revealed, QStringList{archive});
        QTemporaryDir unpacked;
        NoProgress progress;
        // Unpacking without the password throws; with the password, one file comes out.
        QVERIFY_THROWS_EXCEPTION(ArchiveError, unpackArchive(archive, unpacked.path(), QString(), progress));
        QCOMPARE(unpackArchive(archive, unpacked.path(), QStringLiteral("Ёж 1"), progress).size(), 1);
    }

    void cancelAsksAndNoGoesOn_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes stops") << true;
        QTest::newRow("No goes on") << false;
    }
    void cancelAsksAndNoGoesOn()
    {
        QFETCH(bool, yes);
        db::ConnectionParams params;
        auto live = test::filledRegistry(QStringLiteral("sqlite"), &params);
        QTemporaryDir out;
        QStringList revealed;
        copymaker::TfMain window(params, QStringLiteral("Х"), true, nullptr, [&](const QString& path) { revealed << path; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString archive = out.filePath(QStringLiteral("к.zip"));
        retype(child<QLineEdit>(window, "leFileName"), archive);

        test::RecordingPrompter prompter;
        prompter.answer = yes;
        // Scheduled before the click, because the click returns only after the run; the cancel
        // click therefore lands while the copy is running.
        pressCancelWhenShown();
        QTest::mouseClick(child<QPushButton>(window, "bbDump"), Qt::LeftButton);
        QCOMPARE(prompter.messages.first(), QStringLiteral("Прервать формирование копии?"));
        QCOMPARE(prompter.messages.size(), 2);
        if (yes) {
            QCOMPARE(prompter.messages.last(), QStringLiteral("Формирование копии данных отменено пользователем."));
            QVERIFY(!QFileInfo::exists(archive));
            QVERIFY(revealed.isEmpty());
        } else {
            QVERIFY(prompter.messages.last().startsWith(QStringLiteral("Копия данных успешно сформирована.")));
            QVERIFY(QFileInfo::exists(archive));
        }
        // A cancelled run leaves the folder empty, while a run that went on leaves only the
        // archive.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), yes ? 0 : 1);
    }

    void backupWindowBacksUpAndRestores()
    {
        db::ConnectionParams params;
        auto live = test::filledRegistry(QStringLiteral("sqlite"), &params);
        const auto before = test::registryContent(*live, allTables());
        QTemporaryDir out;
        archivekeeper::TfMain window(params, QStringLiteral(TOLMA_BIN_DIR), nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* fileName = child<QLineEdit>(window, "leFileName");
        auto* run = child<QPushButton>(window, "bbAction");
        // The default name lies in a folder that exists, so the button starts enabled.
        QVERIFY(fileName->text().endsWith(QStringLiteral("/TOLMA_DST.ZIP")));
        QVERIFY(run->isEnabled());

        const QString archive = out.filePath(QStringLiteral("новая/TOLMA_DST.zip"));
        retype(fileName, archive);
        QVERIFY(!run->isEnabled()); // the folder does not exist and was not proposed
        retype(fileName, out.filePath(QStringLiteral("копия.zip")));
        QVERIFY(run->isEnabled());
        test::RecordingPrompter prompter;
        QTest::mouseClick(run, Qt::LeftButton);
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("Выполнение успешно завершено")});

        // Emptying "Человек" makes the live state differ from the backup, so the effect of the
        // restore shows.
        live->exec(QStringLiteral("DELETE FROM \"Человек\""));
        const auto emptied = test::registryContent(*live, allTables());
        QTest::mouseClick(child<QRadioButton>(window, "rbRestore"), Qt::LeftButton);
        // Switching to restore clears the name and disables the button until a name is typed.
        QCOMPARE(fileName->text(), QString());
        QVERIFY(!run->isEnabled());
        retype(fileName, out.filePath(QStringLiteral("копия.zip")));
        QVERIFY(run->isEnabled());

        prompter.messages.clear();
        // Answering no to the warning leaves the registry as emptied. Answering yes brings back
        // the content recorded before the backup.
        prompter.answer = false;
        QTest::mouseClick(run, Qt::LeftButton);
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages.first().startsWith(QStringLiteral("ВНИМАНИЕ!\nВсе сведения в базе данных будут заменены")));
        QCOMPARE(test::registryContent(*live, allTables()), emptied);

        prompter.messages.clear();
        prompter.answer = true;
        QTest::mouseClick(run, Qt::LeftButton);
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(prompter.messages.last(), QStringLiteral("Выполнение успешно завершено"));
        QCOMPARE(test::registryContent(*live, allTables()), before);
    }
};

QTEST_MAIN(TestCopyWindows)
#include "tst_copywindows.moc"
