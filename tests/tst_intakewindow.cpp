/*
 * Drives the copy-intake window end to end. Levels builds an organisation's filled database and
 * its password-protected archive, plus a segment database above it with a neighbour's data; Window
 * shows the intake form and types into it. Each test clicks through the form while
 * RecordingPrompter records the messages shown, then compares the segment's tables with their
 * earlier content or with Levels::loaded(). Modal dialogs and the progress window are handled by
 * timers queued before the click, because the click does not return while their event loops run.
 */
#include "FilledRegistry.h"
#include "IntakeFixture.h"
#include "KeyTyping.h"
#include "ProgramFolder.h"
#include "RecordingPrompter.h"
#include "TableDump.h"
#include "TestDatabases.h"

#include "DatabaseSetup.h"
#include "IntakeRun.h"
#include "RegistrySchema.h"
#include "admindesk/TfStart.h"
#include "archive/ZipArchive.h"
#include "copyintake/ui/TfMain.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tolma;
using test::child;

namespace {

// The archive's password; the wrong password in badFileGivesItsMessage differs only in the case of
// its first letter.
const QString Password = QStringLiteral("Пароль ёж");
const QString LoadedText = QStringLiteral("Копия данных успешно загружена.");
const QString CancelledText = QStringLiteral("Загрузка копии данных отменена пользователем.");
const QString FailedText = QStringLiteral("Загрузка копии данных прервана из-за ошибки.");
// The first message of every cancel case; the recorded answer to it comes from
// RecordingPrompter::answer.
const QString StopQuestion = QStringLiteral("Прервать загрузку копии данных?");

/// The tables a load replaces; the warnings are regenerated, so they stay out.
QStringList replacedTables()
{
    QStringList tables = schema::personDataTables();
    tables.removeAll(QStringLiteral("Предупреждение"));
    return tables << QStringLiteral("Подчинённые организации");
}

/// An organisation's database with its copy, and the segment above it.
struct Levels {
    // Builds both databases on the chosen backend: the organisation's registry is filled, its
    // registry number is passed to makeSegment as sender, addNeighbour gives the segment data that
    // a load has to keep, and the organisation's database is packed into a password-protected
    // archive in out. Callers check that archive is not empty.
    explicit Levels(const QString& backend)
    {
        organisation = test::filledRegistry(backend, &organisationParams);
        const int sender = test::organisationRegistry(*organisation);
        segment = test::freshRegistry(backend, &segmentParams);
        test::makeSegment(*segment, sender);
        test::addNeighbour(*segment);
        archive = test::makeCopy(organisationParams, out.filePath(QStringLiteral("Копия Ёлочки.zip")), Password);
    }

    /// What the segment holds once the organisation's copy is in: the
    /// organisation's rows, the neighbour and the segment's own tables.
    QMap<QString, QStringList> loaded() const
    {
        // Starts from the segment's own content of the compared tables and overwrites each one the
        // organisation sent with the organisation's rows; sent tables that are not compared, such
        // as "Предупреждение", are skipped by the contains check.
        auto expected = test::registryContent(*segment, replacedTables());
        const auto sent = test::registryContent(*organisation, schema::personDataTables());
        for (auto table = sent.begin(); table != sent.end(); ++table) {
            if (expected.contains(table.key()))
                expected[table.key()] = table.value();
        }
        // The neighbour's persons survive a load, so the segment's rows containing "Соседёва" are
        // added back, and the list is sorted so the comparison does not depend on where they were
        // appended.
        QStringList& persons = expected[QStringLiteral("Человек")];
        persons += test::registryContent(*segment, {QStringLiteral("Человек")})
                       .value(QStringLiteral("Человек"))
                       .filter(QStringLiteral("Соседёва"));
        persons.sort();
        return expected;
    }

    // Holds the archive and any unpacked copy, and is removed with the Levels object.
    QTemporaryDir out;
    db::ConnectionParams organisationParams;
    db::ConnectionParams segmentParams;
    std::unique_ptr<db::Database> organisation;
    std::unique_ptr<db::Database> segment;
    QString archive;
};

/// The intake window, shown and ready for typing.
struct Window {
    // Builds TfMain for the target connection and the intake script, looks up its controls by
    // object name, and waits until the window is exposed so typed keys and clicks reach it; a
    // failed QVERIFY here only returns from the constructor.
    explicit Window(const db::ConnectionParams& target)
        : main(target, QStringLiteral(TOLMA_INTAKE_SCRIPT), nullptr),
          fileName(child<QLineEdit>(main, "leFileName")),
          password(child<QLineEdit>(main, "leArchivePassword")),
          load(child<QPushButton>(main, "bbLoad"))
    {
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
    }

    /// Types the name, and the password when there is one, and presses "Загрузка".
    void loadFrom(const QString& file, const QString& typedPassword)
    {
        // An empty password leaves the field alone, for names where it stays disabled.
        test::retype(fileName, file);
        if (!typedPassword.isEmpty())
            test::retype(password, typedPassword);
        QTest::mouseClick(load, Qt::LeftButton);
    }

    copyintake::TfMain main;
    QLineEdit* fileName;
    QLineEdit* password;
    QPushButton* load;
};

/// Presses "Прервать" as soon as the progress window's bar shows @p step done steps.
void pressCancelAtStep(int step)
{
    // A zero-delay timer runs inside the event loop the blocked load click is waiting in; it looks
    // for a visible top-level window whose "ProgressBar1" shows step, clicks its "bbCancel", and
    // otherwise queues itself again, polling until that step is shown.
    QTimer::singleShot(0, [step] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
            if (bar && window->isVisible() && bar->value() == step) {
                QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bbCancel")), Qt::LeftButton);
                return;
            }
        }
        pressCancelAtStep(step);
    });
}

/// The copy's data file beside the archive, as a lower level may send it unpacked.
QString unpackedCopy(const Levels& levels)
{
    // Unpacks the archive with the shared password into its own folder and returns the first
    // extracted path, or an empty string when the list is empty.
    NoProgress progress;
    const QString folder = levels.out.filePath(QStringLiteral("распакованная"));
    QDir().mkpath(folder);
    return unpackArchive(levels.archive, folder, Password, progress).value(0);
}

} // namespace

class TestIntakeWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::usePrivateTempFolder(); }

    void enablingFollowsTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("load");
        QTest::addColumn<bool>("password");
        // A .zip name enables both controls and the copy's data-file name enables only loading,
        // with extensions matched regardless of case; any other .mdf name, a folder that does not
        // exist, or a bare name with no folder enables nothing.
        QTest::newRow("archive") << "Копия.ZIP" << true << true;
        QTest::newRow("copy's data file") << "tolma_copy.MDF" << true << false;
        QTest::newRow("other data file") << "Копия.mdf" << false << false;
        QTest::newRow("no such folder") << "нет/Копия.zip" << false << false;
        QTest::newRow("no folder given") << "" << false << false;
    }
    void enablingFollowsTheName()
    {
        QFETCH(QString, name);
        QFETCH(bool, load);
        QFETCH(bool, password);
        QTemporaryDir folder;
        Window window(db::ConnectionParams{});
        QVERIFY(!window.load->isEnabled());
        QVERIFY(!window.password->isEnabled());
        // The empty row stands for a bare name without a folder; the other names are placed in a
        // real temporary folder, except that its "нет" subfolder is never created.
        test::retype(window.fileName, name.isEmpty() ? QStringLiteral("Копия.zip") : folder.filePath(name));
        QCOMPARE(window.load->isEnabled(), load);
        QCOMPARE(window.password->isEnabled(), password);
    }

    // The file comes from "Выбрать", the password is typed; the organisation's
    // data is in the segment afterwards, the neighbour's stays, and a second
    // load replaces the first.
    void loadsTheChosenArchive_data() { test::addBackendData(); }
    void loadsTheChosenArchive()
    {
        QFETCH(QString, backend);
        Levels levels(backend);
        QVERIFY(!levels.archive.isEmpty());
        const auto expected = levels.loaded();
        Window window(levels.segmentParams);
        QString title;
        // The "Выбрать" file dialog is modal, so this handler is queued before the click and runs
        // inside the dialog's loop: it records the title, types the archive path into the focused
        // field, and presses Return to accept it.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            title = dialog->windowTitle();
            QApplication::setActiveWindow(dialog);
            test::typeIntoFocus(levels.archive);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::mouseClick(child<QPushButton>(window.main, "bbSaveFile"), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Выбрать файл копии"));
        QCOMPARE(window.fileName->text(), levels.archive);
        QVERIFY(window.password->isEnabled());
        test::retype(window.password, Password);

        test::RecordingPrompter prompter;
        // A second round must again add exactly one message and leave the same content, so a
        // repeated load replaces the organisation's rows instead of adding to them.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(window.load, Qt::LeftButton);
            QCOMPARE(prompter.messages.size(), round + 1);
            QVERIFY2(prompter.messages.last().startsWith(LoadedText + QStringLiteral("\nПосле загрузки всех копий")),
                     qPrintable(prompter.messages.last()));
            QCOMPARE(test::registryContent(*levels.segment, replacedTables()), expected);
        }
        QVERIFY(window.main.isVisible());
        // No load folder may be left in the segment's work folder afterwards.
        QCOMPARE(test::loadFolders(test::workFolderOf(levels.segmentParams)), QStringList());
    }

    // A regional segment's copy of the own segment asks first; No leaves the data.
    void segmentCopyAsksFirst_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("yes");
        for (const QString& backend : test::backendNames()) {
            QTest::newRow(qPrintable(backend + QStringLiteral("/yes"))) << backend << true;
            QTest::newRow(qPrintable(backend + QStringLiteral("/no"))) << backend << false;
        }
    }
    void segmentCopyAsksFirst()
    {
        QFETCH(QString, backend);
        QFETCH(bool, yes);
        Levels levels(backend);
        // Rewrites the organisation's own data with a segment's name and remakes the archive at
        // the same path, so the copy now comes from a regional segment.
        schema::setOwnOrganisation(*levels.organisation, test::FixtureCentre, 0, QStringLiteral("Сегмент «Ёлкино»"),
                                   QStringLiteral("СЁ"));
        QVERIFY(!test::makeCopy(levels.organisationParams, levels.archive, Password).isEmpty());
        const auto before = test::registryContent(*levels.segment, replacedTables());
        Window window(levels.segmentParams);

        test::RecordingPrompter prompter;
        prompter.answer = yes;
        window.loadFrom(levels.archive, Password);
        // The question and the outcome: with Yes the persons equal the organisation's; with No the
        // outcome is the cancellation text and the compared tables stay as they were.
        QCOMPARE(prompter.messages.size(), 2);
        QVERIFY(prompter.messages.first().contains(QStringLiteral("Выбрана копия данных по региональному сегменту.")));
        QCOMPARE(prompter.messages.last(), yes ? LoadedText : CancelledText);
        const auto persons = [](db::Database& db) {
            return test::registryContent(db, {QStringLiteral("Человек")});
        };
        if (yes)
            QCOMPARE(persons(*levels.segment), persons(*levels.organisation));
        else
            QCOMPARE(test::registryContent(*levels.segment, replacedTables()), before);
    }

    // "Прервать" at any step asks; Yes before the commit leaves the segment
    // as it was, after it leaves the loaded data; No goes on to the end.
    void cancelThroughTheProgressWindow_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("yes");
        for (const QString& backend : test::backendNames()) {
            // For each backend there is a Yes row for every step from 1 up to, but not including,
            // copyintake::IntakeSteps, plus one No row at step 4.
            for (int step = 1; step < copyintake::IntakeSteps; ++step)
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(backend).arg(step))) << backend << step << true;
            QTest::newRow(qPrintable(backend + QStringLiteral("/No"))) << backend << 4 << false;
        }
    }
    void cancelThroughTheProgressWindow()
    {
        QFETCH(QString, backend);
        QFETCH(int, step);
        QFETCH(bool, yes);
        Levels levels(backend);
        const auto before = test::registryContent(*levels.segment, replacedTables());
        const auto expected = levels.loaded();
        Window window(levels.segmentParams);

        test::RecordingPrompter prompter;
        prompter.answer = yes;
        pressCancelAtStep(step);
        window.loadFrom(levels.archive, Password);
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(prompter.messages.first(), StopQuestion);
        // Data is expected to be loaded for any No, since the load goes on, and for Yes past step
        // 7; for example, Yes at step 7 expects the segment as before, while Yes at step 8 expects
        // loaded().
        const bool committed = !yes || step > 7;
        QVERIFY2(prompter.messages.last().startsWith(yes ? CancelledText : LoadedText), qPrintable(prompter.messages.last()));
        QCOMPARE(test::registryContent(*levels.segment, replacedTables()), committed ? expected : before);
        // Whether the load was stopped or finished, no load folder may remain.
        QCOMPARE(test::loadFolders(test::workFolderOf(levels.segmentParams)), QStringList());
    }

    void badFileGivesItsMessage_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("message");
        for (const QString& backend : test::backendNames()) {
            // Builds the row name and also stores the raw name in the bad column, which
            // badFileGivesItsMessage branches on; message is a substring expected in the first
            // message.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(backend + QLatin1Char('/') + QLatin1String(name))) << backend
                                                                                                  << QString::fromUtf8(name);
            };
            row("wrong password") << "ОШИБКА ПРИ РАЗАРХИВИРОВАНИИ БАЗЫ ДАННЫХ";
            row("not a database") << "ОШИБКА ПРИ ПОДКЛЮЧЕНИИ БАЗЫ ДАННЫХ\nФайл %1 не является копией данных.";
            row("other region") << "Загружаемая база данных относится к другому региональному сегменту";
        }
    }
    void badFileGivesItsMessage()
    {
        QFETCH(QString, backend);
        QFETCH(QString, bad);
        QFETCH(QString, message);
        Levels levels(backend);
        QString source = levels.archive;
        QString typedPassword = Password;
        if (bad == QLatin1String("wrong password")) {
            typedPassword = QStringLiteral("пароль ёж");
        } else if (bad == QLatin1String("not a database")) {
            // A file of 4096 'Z' bytes under the copy's data-file name, which enables loading
            // without a password although it is not a database.
            source = levels.out.filePath(QStringLiteral("TOLMA_Copy.mdf"));
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'Z'));
            typedPassword.clear();
        } else {
            // Unpacks a real copy and changes "Идентификатор РЦ" in its own data through SQLite;
            // the expected message for this row is the one about another regional segment.
            source = unpackedCopy(levels);
            db::ConnectionParams copy;
            copy.engine = db::Engine::Sqlite;
            copy.sqliteFile = source;
            db::Database::open(copy)->exec(QStringLiteral("UPDATE \"Собственные данные\" SET \"Идентификатор РЦ\" = 94"));
            typedPassword.clear();
        }
        // Only the "not a database" message has a placeholder, filled with the path the user
        // typed.
        if (message.contains(QLatin1String("%1")))
            message = message.arg(source);  // the file the user chose, not its copy in the work folder
        const auto before = test::registryContent(*levels.segment, replacedTables());
        Window window(levels.segmentParams);

        test::RecordingPrompter prompter;
        window.loadFrom(source, typedPassword);
        QCOMPARE(prompter.messages.size(), 2);
        QVERIFY2(prompter.messages.first().contains(message), qPrintable(prompter.messages.first()));
        // The first message must carry the error icon, the second is the general failure text, and
        // the segment and its work folder stay as they were.
        QCOMPARE(prompter.icons.first(), ui::Prompter::Icon::Error);
        QCOMPARE(prompter.messages.last(), FailedText);
        QCOMPARE(test::registryContent(*levels.segment, replacedTables()), before);
        QCOMPARE(test::loadFolders(test::workFolderOf(levels.segmentParams)), QStringList());
    }

    // "Загрузка" in AdminDesk's menu opens the intake from the program's
    // folder, which loads into the registry TOLMA.ini names.
    void adminDeskLaunchesTheIntake()
    {
        Levels levels(QStringLiteral("sqlite"));
        const auto expected = levels.loaded();
        QTemporaryDir programDir;
        const QFileInfo registry(levels.segmentParams.sqliteFile);
        // Writes the ini file that points the program folder at the segment's SQLite registry,
        // using its folder and base name, beside the script folder made next.
        test::writeIni(programDir.path(), registry.absolutePath(), registry.completeBaseName(), levels.segmentParams);
        QVERIFY(QDir(programDir.path()).mkdir(QStringLiteral("script")));
        QVERIFY(QFile::copy(QStringLiteral(TOLMA_INTAKE_SCRIPT), programDir.filePath("script/reformWarnings192.sql")));

        admin::TfStart menu(programDir.path());
        menu.show();
        test::RecordingPrompter prompter;
        // Clicked before the library is in the folder, the menu only reports that the library
        // failed to load.
        QTest::mouseClick(menu.findChild<QPushButton*>(QStringLiteral("bbCopyIntake")), Qt::LeftButton);
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("Ошибка при загрузке библиотеки!")});
        prompter.messages.clear();

        QVERIFY(QFile::copy(QStringLiteral(TOLMA_BIN_DIR "/CopyIntake.so"), programDir.filePath("CopyIntake.so")));
        // The library has message boxes of its own; they are read and closed as the user would.
        QStringList boxes;
        QTimer readBoxes;
        // The library's result box is modal and appears inside the load click; while this timer
        // runs, it reads each modal message box's text and presses Return on it.
        connect(&readBoxes, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        QString caption;
        QTimer poll;
        // The menu click does not return while the intake window is open, so this poll runs inside
        // it: once a modal dialog other than the menu with a "bbLoad" button appears, it stops,
        // records the caption, types the archive and password, loads while readBoxes handles
        // boxes, and closes with "bbExit".
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!window || window == &menu || !window->findChild<QPushButton*>(QStringLiteral("bbLoad")))
                return;
            poll.stop();
            caption = window->windowTitle();
            test::retype(window->findChild<QLineEdit*>(QStringLiteral("leFileName")), levels.archive);
            test::retype(window->findChild<QLineEdit*>(QStringLiteral("leArchivePassword")), Password);
            readBoxes.start(20);
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bbLoad")), Qt::LeftButton);
            readBoxes.stop();
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bbExit")), Qt::LeftButton);
        });
        poll.start(20);
        QTest::mouseClick(menu.findChild<QPushButton*>(QStringLiteral("bbCopyIntake")), Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral("Загрузка копии данных с нижестоящего уровня"));
        // Exactly one box is expected, the success message.
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith(LoadedText), qPrintable(boxes.first()));
        QCOMPARE(test::registryContent(*levels.segment, replacedTables()), expected);
    }
};

QTEST_MAIN(TestIntakeWindow)
#include "tst_intakewindow.moc"
