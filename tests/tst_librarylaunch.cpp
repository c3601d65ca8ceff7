/*
 * Tests launchLibrary and runUpdateProbe against a fixture library whose exports record their name
 * and argument in the trace environment variable, which is cleared before each launch. The failure
 * rows check, through RecordingPrompter, which message each LaunchStyle shows for a missing file,
 * a text file named as a library, and a missing export; the success test checks that the export
 * received the host. The probe rows check that an absent probe either is skipped or ends start-up,
 * depending on ProbeAbsence.
 */
#include "RecordingPrompter.h"
#include "ui/LibraryLaunch.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tolma;

// Lets LaunchStyle be a QTest data column.
Q_DECLARE_METATYPE(ui::LaunchStyle)

namespace {

QString trace()
{
    return qEnvironmentVariable("TOLMA_LAUNCH_TRACE");
}

// Clears the trace so only this launch can fill it, builds a HostRecord for dir, and has
// launchLibrary call the resolved entry, cast to HostProc, with host.get(); the result is
// launchLibrary's own.
bool launchStatSheet(const QString& dir, const QString& baseName, const char* exportName, ui::LaunchStyle style)
{
    qunsetenv("TOLMA_LAUNCH_TRACE");
    const ui::HostRecord host(nullptr, dir);
    return ui::launchLibrary(nullptr, dir, baseName, exportName, style, [&](QFunctionPointer entry) {
        reinterpret_cast<HostProc>(entry)(host.get());
    });
}

} // namespace

class TestLibraryLaunch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failures_data()
    {
        QTest::addColumn<ui::LaunchStyle>("style");
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<QByteArray>("exportName");
        QTest::addColumn<QString>("message");
        const QByteArray run("RunStatSheet");
        // Raising and QuietPlain show a generic text and QuietNamed names the file; a missing
        // export is reported only by Raising, with the system's text containing the export name,
        // while the quiet styles stay silent.
        QTest::newRow("raising, no file") << ui::LaunchStyle::Raising << "Нет" << run
                                          << QStringLiteral("Ошибка при загрузке библиотеки!");
        QTest::newRow("named, no file") << ui::LaunchStyle::QuietNamed << "Нет" << run
                                        << QStringLiteral("Ошибка при загрузке библиотеки Нет.so !");
        QTest::newRow("plain, no file") << ui::LaunchStyle::QuietPlain << "Нет" << run
                                        << QStringLiteral("Ошибка при загрузке библиотеки!");
        QTest::newRow("named, not a library") << ui::LaunchStyle::QuietNamed << "Текст" << run
                                              << QStringLiteral("Ошибка при загрузке библиотеки Текст.so !");
        QTest::newRow("raising, no export: the system's text") << ui::LaunchStyle::Raising << "LaunchFixture"
                                                               << QByteArray("DataDump") << QStringLiteral("DataDump");
        QTest::newRow("named, no export: silent") << ui::LaunchStyle::QuietNamed << "LaunchFixture"
                                                  << QByteArray("DataDump") << QString();
        QTest::newRow("plain, no export: silent") << ui::LaunchStyle::QuietPlain << "LaunchFixture"
                                                  << QByteArray("DataDump") << QString();
    }
    void failures()
    {
        QFETCH(ui::LaunchStyle, style);
        QFETCH(QString, baseName);
        QFETCH(QByteArray, exportName);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The fixture library and a text file named "Текст.so" are placed in the same folder.
        QVERIFY(QFile::copy(QStringLiteral(TOLMA_LAUNCH_DIR "/LaunchFixture.so"), dir.filePath("LaunchFixture.so")));
        QFile text(dir.filePath(QStringLiteral("Текст.so")));
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("не библиотека") > 0);
        text.close();

        test::RecordingPrompter prompter;
        QVERIFY(!launchStatSheet(dir.path(), baseName, exportName.constData(), style));
        // Every failure must return false and leave the trace empty, so the export was never
        // called.
        QVERIFY(trace().isEmpty());
        if (message.isEmpty()) {
            QVERIFY(prompter.messages.isEmpty());
        } else {
            QCOMPARE(prompter.messages.size(), 1);
            QVERIFY2(prompter.messages.first().contains(message), qPrintable(prompter.messages.first()));
        }
    }

    void callsTheExportWithTheHost()
    {
        test::RecordingPrompter prompter;
        QVERIFY(launchStatSheet(QStringLiteral(TOLMA_LAUNCH_DIR), QStringLiteral("LaunchFixture"), "RunStatSheet",
                                ui::LaunchStyle::Raising));
        // The trace holds the export's name, a colon, and the folder given to the host.
        QCOMPARE(trace(), QStringLiteral("RunStatSheet:" TOLMA_LAUNCH_DIR));
        QVERIFY(prompter.messages.isEmpty());
    }

    void updateProbe_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("absence");
        QTest::addColumn<bool>("carriesOn");
        QTest::addColumn<QString>("trace");
        // A present probe is called with 1 and records "CheckUpdates:1"; an absent one with Skip
        // carries on silently, and with Fail returns false after one message.
        QTest::newRow("present") << true << int(ui::ProbeAbsence::Fail) << true << QStringLiteral("CheckUpdates:1");
        QTest::newRow("absent, skipped") << false << int(ui::ProbeAbsence::Skip) << true << QString();
        QTest::newRow("absent, start-up ends") << false << int(ui::ProbeAbsence::Fail) << false << QString();
    }
    void updateProbe()
    {
        QFETCH(bool, present);
        QFETCH(int, absence);
        QFETCH(bool, carriesOn);
        QFETCH(QString, trace);
        QTemporaryDir dir;
        if (present)
            QVERIFY(QFile::copy(QStringLiteral(TOLMA_LAUNCH_DIR "/LaunchFixture.so"), dir.filePath("UpdateProbe.so")));
        qunsetenv("TOLMA_LAUNCH_TRACE");
        test::RecordingPrompter prompter;
        // The result says whether start-up carries on, and a message is expected exactly when it
        // does not.
        QCOMPARE(ui::runUpdateProbe(nullptr, dir.path(), 1, ui::ProbeAbsence(absence)), carriesOn);
        // The leading :: reaches the helper function, because the local QString named trace hides
        // it.
        QCOMPARE(::trace(), trace);
        QCOMPARE(prompter.messages.isEmpty(), carriesOn);
    }
};

QTEST_MAIN(TestLibraryLaunch)
#include "tst_librarylaunch.moc"
