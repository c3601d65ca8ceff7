/*
 * Runs the copy maker against a filled registry on each test backend and checks what it leaves
 * behind. A successful run must leave an archive holding one SQLite file whose tables match
 * schema::transferSet() in content and in order. That content is the registry as it stood when the
 * first table was read. A cancel or failure must leave no stray file and no changed row.
 * ScriptedObserver stands in for the user interface: makeCopy reports each stage and error to it
 * and calls stepDone() after every step, so a test can stop the run at a chosen step or change the
 * live database partway through. The pure helpers for the proposed name, the enabling rule and the
 * shrink thresholds are checked on fixed data.
 */
#include "CopyName.h"
#include "CopyRun.h"
#include "FilledRegistry.h"
#include "Maintenance.h"
#include "TableDump.h"
#include "TestDatabases.h"

#include "RegistrySchema.h"
#include "archive/ZipArchive.h"
#include "db/Database.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace tolma;
using copymaker::CopyOutcome;

namespace {

/// Answers the step checks as told and records what the run showed.
class ScriptedObserver final : public copymaker::CopyObserver {
public:
    void stage(const QString& text) override { stages << text; }
    // Counts the step, lets onStep act on the live state, then lets the run go on unless this is
    // the step to stop at. The count is at least 1 here, so with stopAtStep left at 0 it never
    // matches and the run is never stopped. Example: with stopAtStep 9, the ninth call returns
    // false.
    bool stepDone() override
    {
        ++steps;
        if (onStep)
            onStep(steps);
        return steps != stopAtStep;
    }
    void error(const QString& text) override { errors << text; }

    QStringList stages;
    QStringList errors;
    // Number of stepDone() calls so far. Tests compare it with copymaker::CopySteps after a full
    // run, or with the step they cancelled at.
    int steps = 0;
    int stopAtStep = 0;
    // Called with the new step count before stepDone() answers, so a test can change the live
    // database at an exact point of the run.
    std::function<void(int)> onStep;
};

// Connection parameters for a SQLite file at path. Used both to open an unpacked copy and to point
// makeCopy at a file that does not exist.
db::ConnectionParams sqliteFile(const QString& path)
{
    db::ConnectionParams params;
    params.engine = db::Engine::Sqlite;
    params.sqliteFile = path;
    return params;
}

/// The copy's database as the upper level gets it.
std::unique_ptr<db::Database> unpackCopy(const QString& archive, const QString& password, const QString& folder)
{
    NoProgress progress;
    // Exceptions from unpackArchive, such as ArchiveError for a wrong password, pass through to
    // the caller, and passwordProtectsTheCopy relies on that. Anything other than exactly one
    // unpacked file yields nullptr, which the tests reject with QVERIFY(copy).
    const QStringList files = unpackArchive(archive, folder, password, progress);
    if (files.size() != 1)
        return nullptr;
    return db::Database::open(sqliteFile(files.first()));
}

QStringList tablesInOrder(db::Database& copy)
{
    QStringList names;
    // Ordering by rowid in sqlite_master lets the comparison with schema::transferSet() check the
    // order of the tables as well as their names.
    QSqlQuery query = copy.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    while (query.next())
        names << query.value(0).toString();
    return names;
}

QStringList folderEntries(const QString& folder)
{
    // Hidden files count and the . and .. entries do not, so a leftover file next to the archive
    // makes two listings differ.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestCopyMaker : public QObject {
    Q_OBJECT

private slots:
    void copyHoldsTheTransferTables_data() { test::addBackendData(); }
    void copyHoldsTheTransferTables()
    {
        QFETCH(QString, backend);
        db::ConnectionParams params;
        auto live = test::filledRegistry(backend, &params);
        QTemporaryDir out;
        // A name with Cyrillic letters and a space checks that the archive path is used as given.
        const QString archive = out.filePath(QStringLiteral("Копия ёлки.zip"));

        ScriptedObserver observer;
        QCOMPARE(copymaker::makeCopy({params, archive, QString()}, observer), CopyOutcome::Succeeded);
        QVERIFY2(observer.errors.isEmpty(), qPrintable(observer.errors.join(QLatin1Char('\n'))));
        // One stage text per step. Index 2, the third stage, must name the copy of the table
        // "Человек".
        QCOMPARE(observer.steps, copymaker::CopySteps);
        QCOMPARE(observer.stages.size(), copymaker::CopySteps);
        QCOMPARE(observer.stages.at(2), QStringLiteral("Копирование таблицы [Человек]"));
        // Nothing but the archive is left in the output folder after a successful run.
        QCOMPARE(folderEntries(out.path()), QStringList{QStringLiteral("Копия ёлки.zip")});
        QCOMPARE(archiveEntries(archive), QStringList{QStringLiteral("TOLMA_Copy.mdf")});
        // Only the owner may read and write the archive; no group or other bits are set.
        QCOMPARE(QFile::permissions(archive), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

        QTemporaryDir unpacked;
        auto copy = unpackCopy(archive, QString(), unpacked.path());
        QVERIFY(copy);
        QCOMPARE(tablesInOrder(*copy), schema::transferSet());
        // The copy holds tables only, with no indexes.
        QCOMPARE(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'")).toInt(), 0);
        const auto expected = test::registryContent(*live, schema::transferSet());
        QCOMPARE(test::registryContent(*copy, schema::transferSet()), expected);
        // Every transfer table must have rows in the filled registry, so the equality above cannot
        // pass on empty tables.
        for (const QString& table : schema::transferSet())
            QVERIFY2(!expected.value(table).isEmpty(), qPrintable(table));
    }

    // Rows written elsewhere while the copy runs belong to a later state: the
    // copy shows the registry as it was when the first table was read.
    void copyIsOneConsistentState_data() { test::addBackendData(); }
    void copyIsOneConsistentState()
    {
        QFETCH(QString, backend);
        db::ConnectionParams params;
        auto live = test::filledRegistry(backend, &params);
        const auto before = test::registryContent(*live, schema::transferSet());
        // A second, separate connection, used to change the registry while the copy is running.
        auto writer = db::Database::open(params);
        QTemporaryDir out;
        const QString archive = out.filePath(QStringLiteral("copy.zip"));

        ScriptedObserver observer;
        observer.onStep = [&](int step) {
            if (step == 3) // "Человек" is in, "Предупреждение" not yet
                writer->exec(QStringLiteral("DELETE FROM \"Предупреждение\""));
        };
        QCOMPARE(copymaker::makeCopy({params, archive, QString()}, observer), CopyOutcome::Succeeded);
        QTemporaryDir unpacked;
        auto copy = unpackCopy(archive, QString(), unpacked.path());
        QVERIFY(copy);
        // The rows deleted at step 3 are still in the copy: it equals the content read before the
        // run.
        QCOMPARE(test::registryContent(*copy, schema::transferSet()), before);
    }

    void stopsLeaveNothingBehind_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<QString>("breakTable");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("error");
        for (const QString& backend : test::backendNames()) {
            // Each row name starts with its backend, and the backend also fills the first column.
            const auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(backend + QLatin1Char('/') + QLatin1String(name))) << backend; };
            const int cancelled = int(CopyOutcome::Cancelled);
            const int failed = int(CopyOutcome::Failed);
            // Cancel rows stop at the stepDone() count given, which the row names tie to points of
            // the run. Error rows leave cancelAt at 0, so they never cancel and only the failure
            // ends them.
            row("cancel after connecting") << 1 << "copy.zip" << "" << cancelled << "";
            row("cancel after creating") << 2 << "copy.zip" << "" << cancelled << "";
            row("cancel during tables") << 9 << "copy.zip" << "" << cancelled << "";
            row("cancel after maintenance") << 23 << "copy.zip" << "" << cancelled << "";
            row("cancel after archiving") << 25 << "copy.zip" << "" << cancelled << "";
            // New files cannot be created under /proc, so the run fails when it creates the copy's
            // database.
            row("folder not writable") << 0 << "/proc/copy.zip" << "" << failed << "ОШИБКА ПРИ СОЗДАНИИ БАЗЫ ДАННЫХ";
            // A folder made at the archive path lets the earlier steps succeed but makes the
            // archiving step fail.
            row("archive path taken by a folder") << 0 << "taken.zip" << "" << failed
                                                  << "ОШИБКА ПРИ АРХИВИРОВАНИИ БАЗЫ ДАННЫХ";
            // "Доза" is renamed before the run, so its table copy fails.
            row("table copy fails") << 0 << "copy.zip" << "Доза" << failed << "ОШИБКА ПРИ КОПИРОВАНИИ ТАБЛИЦЫ";
        }
    }
    void stopsLeaveNothingBehind()
    {
        QFETCH(QString, backend);
        QFETCH(int, cancelAt);
        QFETCH(QString, archiveName);
        QFETCH(QString, breakTable);
        QFETCH(int, outcome);
        QFETCH(QString, error);
        db::ConnectionParams params;
        auto live = test::filledRegistry(backend, &params);
        if (!breakTable.isEmpty())
            live->exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(db::quoted(breakTable), db::quoted(breakTable + QStringLiteral(" старая"))));
        QStringList tables = schema::transferSet();
        tables.removeAll(breakTable);
        const auto before = test::registryContent(*live, tables);
        QTemporaryDir out;
        const QString archive = QDir(out.path()).absoluteFilePath(archiveName);
        if (archiveName == QLatin1String("taken.zip"))
            QVERIFY(QDir().mkdir(archive));
        const QStringList entriesBefore = folderEntries(out.path());

        ScriptedObserver observer;
        observer.stopAtStep = cancelAt;
        QCOMPARE(int(copymaker::makeCopy({params, archive, QStringLiteral("пароль")}, observer)), outcome);
        if (error.isEmpty()) {
            QVERIFY2(observer.errors.isEmpty(), qPrintable(observer.errors.join(QLatin1Char('\n'))));
            // A cancel returns at once: the step count stops at the step whose stepDone() returned
            // false.
            QCOMPARE(observer.steps, cancelAt);
        } else {
            QCOMPARE(observer.errors.size(), 1);
            QVERIFY2(observer.errors.first().startsWith(error), qPrintable(observer.errors.first()));
        }
        // Whether cancelled or failed, the output folder is exactly as before: no archive and no
        // stray file, and a pre-made taken.zip folder is still there.
        QCOMPARE(folderEntries(out.path()), entriesBefore);
        QCOMPARE(test::registryContent(*live, tables), before);
        // Ending early must not leave the live connection inside an open transaction.
        QVERIFY(!live->inTransaction());
    }

    void connectionFailureIsReported()
    {
        QTemporaryDir out;
        ScriptedObserver observer;
        // The file does not exist, and the run must fail at connecting before any step is counted.
        const auto missing = sqliteFile(out.filePath(QStringLiteral("нет.sqlite")));
        QCOMPARE(copymaker::makeCopy({missing, out.filePath(QStringLiteral("c.zip")), QString()}, observer),
                 CopyOutcome::Failed);
        QCOMPARE(observer.errors.size(), 1);
        QVERIFY(observer.errors.first().startsWith(
            QStringLiteral("ОШИБКА ПРИ ПОДКЛЮЧЕНИИ К БАЗЕ ДАННЫХ.\n\nОтладочная информация:\n")));
        QCOMPARE(observer.steps, 0);
        // The failed run leaves nothing in the folder: no archive and no new database file.
        QCOMPARE(folderEntries(out.path()), QStringList());
    }

    void passwordProtectsTheCopy()
    {
        // The 7z t command tests an archive with the given password and exits with 0 only on
        // success. Without the tool, the test is skipped.
        const QString sevenZip = QStandardPaths::findExecutable(QStringLiteral("7z"));
        if (sevenZip.isEmpty())
            QSKIP("7z is not installed (p7zip-full)");
        db::ConnectionParams params;
        auto live = test::filledRegistry(QStringLiteral("sqlite"), &params);
        QTemporaryDir out;
        const QString archive = out.filePath(QStringLiteral("copy.zip"));
        const QString password = QStringLiteral("Ёж-секрет 42");
        ScriptedObserver observer;
        QCOMPARE(copymaker::makeCopy({params, archive, password}, observer), CopyOutcome::Succeeded);

        const auto test7z = [&](const QString& given) {
            QProcess process;
            process.start(sevenZip, {QStringLiteral("t"), QStringLiteral("-p") + given, archive});
            process.waitForFinished(-1);
            return process.exitCode();
        };
        QCOMPARE(test7z(password), 0);
        QVERIFY(test7z(QStringLiteral("не тот")) != 0);
        QTemporaryDir unpacked;
        // Without the password, unpacking throws ArchiveError, which unpackCopy passes through.
        QVERIFY_THROWS_EXCEPTION(ArchiveError, unpackCopy(archive, QString(), unpacked.path()));
        auto copy = unpackCopy(archive, password, unpacked.path());
        QVERIFY(copy);
        QCOMPARE(test::registryContent(*copy, schema::transferSet()), test::registryContent(*live, schema::transferSet()));
    }

    void proposedName()
    {
        // The name joins the folder, the prefix, the date as yyMMdd and .ZIP. Prefix X and 7 March
        // 2009 give X090307.ZIP; prefix 12 and 25 December 2031 give 12311225.ZIP.
        QCOMPARE(copymaker::proposedCopyName(QStringLiteral("/home/ёж"), QStringLiteral("X"), QDate(2009, 3, 7)),
                 QStringLiteral("/home/ёж/X090307.ZIP"));
        QCOMPARE(copymaker::proposedCopyName(QStringLiteral("/d"), QStringLiteral("12"), QDate(2031, 12, 25)),
                 QStringLiteral("/d/12311225.ZIP"));
    }

    void enablingRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTemporaryDir dir;
        const QString existing = QDir::tempPath();
        // The rows show what is accepted: a .zip extension in any letter case, nothing after it,
        // and a folder part that exists.
        QTest::newRow("zip in an existing folder") << existing + QStringLiteral("/копия.zip") << true;
        QTest::newRow("upper-case ZIP") << existing + QStringLiteral("/К.ZIP") << true;
        QTest::newRow("mixed case") << existing + QStringLiteral("/к.Zip") << true;
        QTest::newRow("other extension") << existing + QStringLiteral("/копия.7z") << false;
        QTest::newRow("zip inside the name") << existing + QStringLiteral("/копия.zip.txt") << false;
        QTest::newRow("folder missing") << existing + QStringLiteral("/нет такой папки/к.zip") << false;
        QTest::newRow("no folder part") << QStringLiteral("к.zip") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void enablingRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QCOMPARE(copymaker::copyNameAcceptable(name), enabled);
    }

    void shrinkThresholds_data()
    {
        QTest::addColumn<qint64>("data");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("log");
        QTest::addColumn<bool>("shrinkData");
        QTest::addColumn<bool>("shrinkLog");
        // Figures are data size, used space and log size, in MB. Example: 3000 with 1900 used
        // expects a data shrink, but 2500 used does not. A 300 log beside 100 of data expects a
        // log shrink, 150 does not, and a 1025 log expects one even beside 3000 of data.
        QTest::newRow("1600 MB always") << 1600LL << 1600LL << 0LL << true << false;
        QTest::newRow("3000 with 2500 used") << 3000LL << 2500LL << 0LL << false << false;
        QTest::newRow("3000 with 1900 used") << 3000LL << 1900LL << 0LL << true << false;
        QTest::newRow("1000 with 200 used") << 1000LL << 200LL << 0LL << true << false;
        QTest::newRow("1000 with 900 used") << 1000LL << 900LL << 0LL << false << false;
        QTest::newRow("small, 300 free") << 1400LL << 1100LL << 0LL << true << false;
        QTest::newRow("empty database") << 0LL << 0LL << 0LL << false << false;
        QTest::newRow("log 300 beside 100") << 100LL << 100LL << 300LL << false << true;
        QTest::newRow("log 150 beside 100") << 100LL << 100LL << 150LL << false << false;
        QTest::newRow("log over 1024") << 3000LL << 3000LL << 1025LL << false << true;
    }
    void shrinkThresholds()
    {
        QFETCH(qint64, data);
        QFETCH(qint64, used);
        QFETCH(qint64, log);
        const copymaker::StorageFigures figures{data, used, log};
        // QTEST compares each decision with the data column of the same name.
        QTEST(copymaker::dataNeedsShrink(figures), "shrinkData");
        QTEST(copymaker::logNeedsShrink(figures), "shrinkLog");
    }

    // The engine's figures must be what the thresholds read: a file with
    // many free pages is found worth compacting and is compacted.
    void maintenanceCompactsAFileWithFreePages()
    {
        db::ConnectionParams params;
        auto live = test::filledRegistry(QStringLiteral("sqlite"), &params);
        live->exec(QStringLiteral("CREATE TABLE ballast (x TEXT)"));
        // 3000 rows of hex(randomblob(1000)), 2000 characters each, take several MB. Dropping the
        // table then leaves those pages free in the file.
        live->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                  "INSERT INTO ballast SELECT hex(randomblob(1000)) FROM n"));
        live->exec(QStringLiteral("DROP TABLE ballast"));
        const auto before = test::registryContent(*live, schema::transferSet());
        // The figures are read from the live database through Storage::of, and the threshold check
        // is applied to them.
        const auto storage = copymaker::Storage::of(*live);
        const copymaker::StorageFigures figures = storage->figures();
        QVERIFY(figures.dataMb >= 5);
        QVERIFY(copymaker::dataNeedsShrink(figures));
        copymaker::maintain(*live);
        // After maintain(), the data figure reads 0 and the registry content is unchanged.
        QCOMPARE(storage->figures().dataMb, qint64(0));
        QCOMPARE(test::registryContent(*live, schema::transferSet()), before);
    }
};

QTEST_GUILESS_MAIN(TestCopyMaker)
#include "tst_copymaker.moc"
