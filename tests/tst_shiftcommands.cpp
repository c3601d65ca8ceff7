/*
 * Runs the command-line tool as a separate process against an SQLite registry built by the
 * fixture, then reads the database back to check what the tool changed. tolmaRun derives the
 * server and database arguments from the registry file path, sends the given bytes to standard
 * input, and returns the exit code with all output. The shift test moves a person found by an OKPO
 * search, then moves it back by a list read from standard input. It then checks that a call with
 * no selector fails with code 1 and leaves the row as it was. The distribution test passes the
 * archive password on standard input and checks the archive it writes.
 */
#include "ShiftFixture.h"
#include "TestDatabases.h"

#include "archive/ZipArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tolma;
using namespace tolma::test::shift;

namespace {

// Result of one tool run; code stays -1 when the process did not exit normally.
struct Run {
    int code = -1;
    QString output;
};

/// The real tool on an embedded registry file, with @p input on its standard input.
Run tolmaRun(const db::ConnectionParams& params, QStringList arguments, const QByteArray& input = {})
{
    const QFileInfo file(params.sqliteFile);
    // The file's directory becomes the server and its name without the last suffix the database,
    // e.g. /tmp/r/reg.sqlite gives --server /tmp/r --database reg.
    arguments << QStringLiteral("--server") << file.absolutePath() << QStringLiteral("--database") << file.completeBaseName();
    QProcess process;
    process.start(QStringLiteral(TOLMA_BIN_DIR "/tolma"), arguments);
    process.write(input);
    // Closing the write channel gives the tool end of input; a tool reading standard input to its
    // end would otherwise wait until the timeout.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    // Standard output comes first, then standard error, not interleaved, so a failed check prints
    // everything the tool said.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// A shift changes a person's identifier, so tests find the person again by surname, which the
// shift leaves alone.
qint64 personOf(db::Database& db, const QString& surname)
{
    return single(db, QStringLiteral("SELECT \"Идентификатор\" FROM \"Человек\" WHERE \"Фамилия\" = :s"),
                  {{QStringLiteral("s"), surname}});
}

} // namespace

class TestShiftCommands : public QObject {
    Q_OBJECT

private slots:
    void shiftBySearchAndByList()
    {
        db::ConnectionParams params;
        auto db = segmentRegistry(QStringLiteral("sqlite"), &params);
        Rows rows(*db);
        rows.person(id(0, 1), QStringLiteral("Ёлкин"));
        rows.registration(id(0, 1), id(0, 1), 12345678, 1);
        rows.person(id(0, 2), QStringLiteral("Щукин"));
        rows.registration(id(0, 2), id(0, 2), 87654321, 2);

        Run run = tolmaRun(params, {QStringLiteral("shift"), QStringLiteral("--to"), QStringLiteral("2"),
                                    QStringLiteral("--where-okpo"), QStringLiteral("12345678")});
        QVERIFY2(run.code == 0, qPrintable(run.output));
        // Only the person registered under OKPO 12345678 moves; the other keeps its identifier.
        QCOMPARE(personOf(*db, QStringLiteral("Ёлкин")), id(2, 0));
        QCOMPARE(personOf(*db, QStringLiteral("Щукин")), id(0, 2));

        // "-" makes the tool read the person list from standard input, here one identifier per
        // line.
        run = tolmaRun(params, {QStringLiteral("shift"), QStringLiteral("--to"), QStringLiteral("0"), QStringLiteral("--persons"),
                                QStringLiteral("-")},
                       QByteArray::number(id(2, 0)) + "\n");
        QVERIFY2(run.code == 0, qPrintable(run.output));
        // Only the target range is checked, not the exact new identifier.
        QVERIFY(inRange(personOf(*db, QStringLiteral("Ёлкин")), 0));

        // Both ways at once, or neither, is refused before anything changes.
        run = tolmaRun(params, {QStringLiteral("shift"), QStringLiteral("--to"), QStringLiteral("2")});
        QCOMPARE(run.code, 1);
        QVERIFY(inRange(personOf(*db, QStringLiteral("Ёлкин")), 0));
    }

    void distributionReadsThePasswordFromStandardInput()
    {
        db::ConnectionParams params;
        auto db = segmentRegistry(QStringLiteral("sqlite"), &params);
        Rows rows(*db);
        rows.person(id(2, 1), QStringLiteral("Ёлочкин"));
        rows.registration(id(2, 1), id(2, 1), 12345678, 1);
        QTemporaryDir out;
        const Run run = tolmaRun(params, {QStringLiteral("distribution"), QStringLiteral("2"), out.path()}, "Ёлка-пароль\n");
        QVERIFY2(run.code == 0, qPrintable(run.output));
        const QString archive = out.filePath(QStringLiteral("OrgTOLMASetup_ДЁ/TOLMA_DST.zip"));
        QCOMPARE(archiveEntries(archive), QStringList{QStringLiteral("TOLMA.sqlite")});
        QTemporaryDir unpacked;
        NoProgress progress;
        QCOMPARE(unpackArchive(archive, unpacked.path(), QStringLiteral("Ёлка-пароль"), progress).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestShiftCommands)
#include "tst_shiftcommands.moc"
