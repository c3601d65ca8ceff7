/*
 * Tests registry backup and restore through archivekeeper on each engine: a filled registry is
 * dumped with registryContent before and after makeBackup and restoreBackup, and the dumps must
 * match or differ as each case expects. Helpers list the schema's tables, find hidden .TOLMA*
 * leftovers beside a file, and repack a backup after changing its database file. Cases cover a
 * round trip, consistency under a concurrent write, refusals that leave the data untouched, a
 * restore killed at many points by a helper process, and when a file name is acceptable.
 */
#include "Backup.h"
#include "FilledRegistry.h"
#include "TableDump.h"
#include "TestDatabases.h"

#include "RegistrySchema.h"
#include "archive/ZipArchive.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tolma;
using archivekeeper::RestoreResult;

namespace {

QStringList allTables()
{
    QStringList names;
    // Every table of the schema, so the dumps compare the whole registry.
    for (const schema::Table& table : schema::registryTables())
        names << table.name;
    return names;
}

QStringList hiddenEntries(const QString& folder)
{
    // Names beginning with .TOLMA, hidden ones included; the tests expect none left beside the
    // archive or the database file.
    return QDir(folder).entryList({QStringLiteral(".TOLMA*")}, QDir::AllEntries | QDir::Hidden);
}

db::ConnectionParams sqliteFile(const QString& path)
{
    db::ConnectionParams params;
    params.engine = db::Engine::Sqlite;
    params.sqliteFile = path;
    return params;
}

/// Another connection writes whenever the backup reports progress.
class WritingProgress final : public Progress {
public:
    explicit WritingProgress(db::Database& writer) : m_writer(writer) {}
    void begin(const QString&, qint64) override {}
    bool update(qint64) override
    {
        // Only the first progress report deletes every person through the second connection; later
        // reports change nothing, so the backup runs with exactly one concurrent write made
        // part-way through.
        if (!m_written)
            m_writer.exec(QStringLiteral("DELETE FROM \"Человек\""));
        m_written = true;
        return true;
    }

private:
    db::Database& m_writer;
    bool m_written = false;
};

/// A backup archive whose database file was changed by @p change.
QString tamperedBackup(const QString& archive, const QString& folder, const std::function<void(const QString&)>& change)
{
    NoProgress progress;
    // The first unpacked file is taken as the database file, since a backup carries the single
    // entry checked in the round trip.
    const QString file = unpackArchive(archive, folder, QString(), progress).first();
    change(file);
    const QString result = QDir(folder).filePath(QStringLiteral("tampered.zip"));
    // Repacked under a new name in the same folder, with the same empty third argument as the
    // unpack.
    packArchive(result, {file}, QString(), progress);
    return result;
}

} // namespace

class TestArchiveKeeper : public QObject {
    Q_OBJECT

private slots:
    void backupThenRestoreGivesTheSameContent_data() { test::addBackendData(); }
    void backupThenRestoreGivesTheSameContent()
    {
        QFETCH(QString, backend);
        db::ConnectionParams params;
        auto live = test::filledRegistry(backend, &params);
        const auto before = test::registryContent(*live, allTables());
        QTemporaryDir out;
        // Date and time become a yymmdd_hhmmss folder under the target, with TOLMA_DST.ZIP inside
        // it.
        const QString archive = archivekeeper::proposedBackupName(out.path(), QDateTime(QDate(2009, 3, 7), QTime(14, 25, 30)));
        QCOMPARE(archive, out.filePath(QStringLiteral("090307_142530/TOLMA_DST.ZIP")));
        NoProgress progress;
        archivekeeper::makeBackup(params, archive, progress);
        // One entry named TOLMA_DST.mdf, on both engines.
        QCOMPARE(archiveEntries(archive), QStringList{QStringLiteral("TOLMA_DST.mdf")});
        // The archive is readable and writable by its owner only.
        QCOMPARE(QFile::permissions(archive), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(hiddenEntries(QFileInfo(archive).path()), QStringList());

        // Two changes after the backup, the lowest person and every row of "Код МКБ", give the
        // restore something to undo.
        live->exec(QStringLiteral("DELETE FROM \"Человек\" WHERE \"Идентификатор\" = (SELECT MIN(\"Идентификатор\") FROM \"Человек\")"));
        live->exec(QStringLiteral("DELETE FROM \"Код МКБ\""));
        QVERIFY(test::registryContent(*live, allTables()) != before);

        int asked = 0;
        // The confirm callback counts its calls; the restore has to ask exactly once before
        // replacing the data.
        QCOMPARE(archivekeeper::restoreBackup(params, archive, [&] { ++asked; return true; }, progress),
                 RestoreResult::Restored);
        QCOMPARE(asked, 1);
        // The connection opened before the restore sees the restored data.
        QCOMPARE(test::registryContent(*live, allTables()), before);
        auto reopened = db::Database::open(params);
        QCOMPARE(test::registryContent(*reopened, allTables()), before);
        // On the embedded engine the restored file also has to pass SQLite's integrity check, be
        // in WAL journal mode and leave no hidden .TOLMA* files beside it.
        if (backend == QLatin1String("sqlite")) {
            QCOMPARE(reopened->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            QCOMPARE(reopened->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
            QCOMPARE(hiddenEntries(QFileInfo(params.sqliteFile).path()), QStringList());
        }
    }

    void backupIsOneConsistentState_data() { test::addBackendData(); }
    void backupIsOneConsistentState()
    {
        QFETCH(QString, backend);
        db::ConnectionParams params;
        auto live = test::filledRegistry(backend, &params);
        const auto before = test::registryContent(*live, allTables());
        // A second connection, through which WritingProgress changes the data while the backup
        // runs.
        auto writer = db::Database::open(params);
        QTemporaryDir out;
        const QString archive = out.filePath(QStringLiteral("b.zip"));
        WritingProgress progress(*writer);
        archivekeeper::makeBackup(params, archive, progress);
        // The concurrent delete did reach the live database.
        QVERIFY(test::registryContent(*live, allTables()) != before);

        NoProgress quiet;
        archivekeeper::restoreBackup(params, archive, [] { return true; }, quiet);
        // The restore brings back the state before the delete, so the backup holds that one state
        // and not part of the change.
        QCOMPARE(test::registryContent(*live, allTables()), before);
    }

    void refusalsLeaveTheDataAlone_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        for (const QString& backend : test::backendNames()) {
            const auto row = [&](const char* kind, const char* message) {
                QTest::newRow(qPrintable(backend + QLatin1Char('/') + QLatin1String(kind)))
                    << backend << QString::fromLatin1(kind) << QString::fromUtf8(message);
            };
            row("no", "");
            row("wrong file", "не является резервной копией базы данных");
            row("damaged", "повреждён или не является архивом");
            row("cut short", "Неверный пароль или архив повреждён");
            row("not a database", "не является базой данных или повреждён");
            row("other version", "сделана для версии базы данных «0.9»");
            row("no registry tables", "нет таблицы «Человек»");
        }
    }
    void refusalsLeaveTheDataAlone()
    {
        QFETCH(QString, backend);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        db::ConnectionParams params;
        auto live = test::filledRegistry(backend, &params);
        const auto before = test::registryContent(*live, allTables());
        QTemporaryDir out;
        NoProgress progress;
        QString archive = out.filePath(QStringLiteral("b.zip"));
        archivekeeper::makeBackup(params, archive, progress);
        // Deleted after the backup, so a restore that went through would bring the warnings back
        // and the dump would no longer equal changed.
        live->exec(QStringLiteral("DELETE FROM \"Предупреждение\""));
        const auto changed = test::registryContent(*live, allTables());
        Q_UNUSED(before);

        if (kind == QLatin1String("wrong file")) {
            QFile other(out.filePath(QStringLiteral("письмо.txt")));
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("не база");
            other.close();
            archive = out.filePath(QStringLiteral("other.zip"));
            packArchive(archive, {other.fileName()}, QString(), progress);
        } else if (kind == QLatin1String("damaged")) {
            QFile file(archive);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Truncated to 4096 bytes of 'x', so the file is no zip at all.
            file.write(QByteArray(4096, 'x'));
        } else if (kind == QLatin1String("cut short")) {
            QFile file(archive);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            // One byte in the middle is flipped by XOR with 0x5a while the size stays the same,
            // e.g. 0x41 becomes 0x1b.
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
            file.seek(0);
            file.write(bytes);
        } else if (kind == QLatin1String("not a database")) {
            // The entry is replaced by 8192 bytes of 'a', so the zip opens but its content is no
            // database.
            archive = tamperedBackup(archive, out.filePath(QString()), [](const QString& file) {
                QFile text(file);
                QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
                text.write(QByteArray(8192, 'a'));
            });
        } else if (kind == QLatin1String("other version")) {
            archive = tamperedBackup(archive, out.filePath(QString()), [](const QString& file) {
                auto image = db::Database::open(sqliteFile(file));
                // The version table now names 0.9, which the restore has to refuse by name.
                image->exec(QStringLiteral("UPDATE \"Версия\" SET \"БД\" = '0.9'"));
            });
        } else if (kind == QLatin1String("no registry tables")) {
            archive = tamperedBackup(archive, out.filePath(QString()), [](const QString& file) {
                auto image = db::Database::open(sqliteFile(file));
                // Foreign keys are off first so they cannot stop the drop of "Человек".
                image->exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
                image->exec(QStringLiteral("DROP TABLE \"Человек\""));
            });
        }

        // Only "no" declines; every other kind confirms, so its refusal has to come from checking
        // the archive.
        const auto confirm = [&] { return kind != QLatin1String("no"); };
        if (kind == QLatin1String("no")) {
            QCOMPARE(archivekeeper::restoreBackup(params, archive, confirm, progress), RestoreResult::Declined);
        } else {
            try {
                archivekeeper::restoreBackup(params, archive, confirm, progress);
                // Reaching this line means a tampered archive was restored, which fails the test.
                QFAIL("the restore went through");
            } catch (const Error& error) {
                QVERIFY2(error.message().contains(message), qPrintable(error.message()));
            }
        }
        // Whatever the refusal, the live data still equals the state after the delete, not the
        // backup.
        QCOMPARE(test::registryContent(*live, allTables()), changed);
        if (backend == QLatin1String("sqlite"))
            QCOMPARE(hiddenEntries(QFileInfo(params.sqliteFile).path()), QStringList());
    }

    // A restore stopped dead at any point leaves the old database or the new
    // one, whole, never a mix.
    void killedRestoreLeavesOneWholeDatabase()
    {
        db::ConnectionParams params;
        auto live = test::filledRegistry(QStringLiteral("sqlite"), &params);
        const auto backedUp = test::registryContent(*live, allTables());
        QTemporaryDir out;
        const QString archive = out.filePath(QStringLiteral("b.zip"));
        NoProgress progress;
        archivekeeper::makeBackup(params, archive, progress);
        live->exec(QStringLiteral("DELETE FROM \"Обследование\""));
        const auto current = test::registryContent(*live, allTables());
        // The live connection is closed before the helper process restores into the same file.
        live.reset();

        bool sawOld = false;
        bool sawNew = false;
        // killAt runs 1 to 6 one by one, then grows by half, e.g. 6, 9, 13, 19, 28, while below
        // 100000, so early points are tried densely and later ones ever more sparsely.
        for (int killAt = 1; killAt < 100000; killAt = killAt < 6 ? killAt + 1 : killAt * 3 / 2) {
            QProcess helper;
            // The helper gets the database file, the archive and killAt; an abnormal exit means it
            // was stopped at that point.
            helper.start(QStringLiteral(TOLMA_RESTORE_KILL), {params.sqliteFile, archive, QString::number(killAt)});
            QVERIFY(helper.waitForFinished(-1));
            const bool finished = helper.exitStatus() == QProcess::NormalExit;
            // A helper that ran to its end has to exit with code 0, else its error output is
            // shown.
            QVERIFY2(!finished || helper.exitCode() == 0, helper.readAllStandardError().constData());
            auto db = db::Database::open(params);
            QCOMPARE(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            const auto content = test::registryContent(*db, allTables());
            // After every run the file has to be intact and hold exactly one of the two states.
            QVERIFY(content == backedUp || content == current);
            // Old means current, the state before any restore; new means the backed-up state.
            sawOld = sawOld || content == current;
            sawNew = sawNew || content == backedUp;
            // A normal exit means the restore finished before killAt was reached, so larger values
            // would change nothing.
            if (finished)
                break;
            // A kill after the switch leaves the backed-up state; the same delete turns it back
            // into current so the next run restores over the old state again.
            if (content == backedUp) {
                db->exec(QStringLiteral("DELETE FROM \"Обследование\""));
                QCOMPARE(test::registryContent(*db, allTables()), current);
            }
        }
        // Both outcomes have to appear over the runs, so kills really fell before and after the
        // switch.
        QVERIFY(sawOld);
        QVERIFY(sawNew);
    }

    void enablingRule_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        const QString existingFile = QStringLiteral(TOLMA_BIN_DIR "/TOLMA.ini");
        const QString folder = QDir::tempPath();
        const int backup = int(archivekeeper::Action::Backup);
        const int restore = int(archivekeeper::Action::Restore);
        QTest::newRow("restore: existing file") << restore << existingFile << true;
        QTest::newRow("restore: missing file") << restore << folder + QStringLiteral("/нет.zip") << false;
        QTest::newRow("restore: a folder") << restore << folder << false;
        QTest::newRow("restore: empty") << restore << QString() << false;
        QTest::newRow("backup: existing file") << backup << existingFile << true;
        QTest::newRow("backup: new zip in a folder") << backup << folder + QStringLiteral("/новый.ZiP") << true;
        QTest::newRow("backup: other extension") << backup << folder + QStringLiteral("/новый.rar") << false;
        QTest::newRow("backup: missing folder") << backup << folder + QStringLiteral("/нет/новый.zip") << false;
    }
    void enablingRule()
    {
        QFETCH(int, action);
        QFETCH(QString, name);
        // QTEST compares the result with the row's enabled column.
        QTEST(archivekeeper::actionAcceptable(archivekeeper::Action(action), name), "enabled");
    }
};

QTEST_GUILESS_MAIN(TestArchiveKeeper)
#include "tst_archivekeeper.moc"
