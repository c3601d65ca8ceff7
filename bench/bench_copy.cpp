// Times the copy for the upper level, a backup and a restore of an embedded
// registry against VACUUM INTO plus packing the same file, side by side:
//   bench_copy --file registry.sqlite [--server postgresql://host:port --database NAME --user U]
// The file is changed (its maintenance, the restore): run it on a copy.
#include "BenchTarget.h"
#include "Backup.h"
#include "CopyRun.h"

#include "archive/ZipArchive.h"
#include "db/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

using namespace tolma;

namespace {

// Copy observer that ignores stage texts, lets every step go on by returning true, and prints only
// errors to standard error.
class QuietCopy final : public copymaker::CopyObserver {
public:
    void stage(const QString&) override {}
    bool stepDone() override { return true; }
    void error(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

// Peak resident memory of the process so far, in megabytes: on Linux getrusage reports ru_maxrss
// in kilobytes, so 250000 gives 250 MB. The value never falls, so each line shows the highest
// value reached up to that step.
double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1e3;
}

// Runs one step, prints its wall time with the peak memory so far and returns the seconds, so the
// baseline can add two steps together; an exception from run skips the print and reaches main's
// handler.
double timed(const char* what, const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("%-34s %8.1f s   peak so far %.0f MB\n", what, seconds, peakMb());
    // Flushes so each line appears as its step ends, even when output goes to a pipe.
    std::fflush(stdout);
    return seconds;
}

double fileMb(const QString& path)
{
    return double(QFileInfo(path).size()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    bench::addTargetOptions(parser, QStringLiteral("embedded registry"));
    parser.process(app);

    const db::ConnectionParams params = bench::targetParams(parser);
    // The working folder sits beside the registry file so the copies go to the same disk; with no
    // file, "/tmp/x" gives the folder /tmp. The folder and every archive in it are removed when
    // out goes out of scope.
    QTemporaryDir out(QFileInfo(params.sqliteFile.isEmpty() ? QStringLiteral("/tmp/x") : params.sqliteFile).absolutePath()
                      + QStringLiteral("/bench-copy-XXXXXX"));
    try {
        NoProgress progress;
        // The VACUUM INTO baseline runs only for an embedded registry; for a server only the copy,
        // backup and restore are timed.
        if (params.engine == db::Engine::Sqlite) {
            const QString vacuumed = out.filePath(QStringLiteral("vacuum.sqlite"));
            const double vacuum = timed("VACUUM INTO", [&] {
                auto db = db::Database::open(params);
                // VACUUM INTO writes a compacted copy of the open database to the named file; the
                // zip step then packs that file, and the baseline line adds both times.
                db->exec(QStringLiteral("VACUUM INTO :file"), {{QStringLiteral("file"), vacuumed}});
            });
            const double zip = timed("zip of that file", [&] {
                packArchive(out.filePath(QStringLiteral("vacuum.zip")), {vacuumed}, QString(), progress);
            });
            std::printf("%-34s %8.1f s   (file %.0f MB, archive %.0f MB)\n", "baseline", vacuum + zip,
                        fileMb(vacuumed), fileMb(out.filePath(QStringLiteral("vacuum.zip"))));
        }
        QuietCopy observer;
        const QString copy = out.filePath(QStringLiteral("copy.zip"));
        timed("copy for the upper level", [&] {
            // A copy that does not end in Succeeded throws, so backup and restore are not timed
            // after a failed copy.
            if (copymaker::makeCopy({params, copy, QStringLiteral("пароль")}, observer)
                != copymaker::CopyOutcome::Succeeded)
                throw Error(QStringLiteral("копия не сформирована"));
        });
        std::printf("%-34s %8.0f MB\n", "copy archive", fileMb(copy));
        const QString backup = out.filePath(QStringLiteral("backup.zip"));
        timed("backup", [&] { archivekeeper::makeBackup(params, backup, progress); });
        std::printf("%-34s %8.0f MB\n", "backup archive", fileMb(backup));
        // The restore reads the backup just made back into the same registry, with a callback that
        // always returns true; this is why the file is changed.
        timed("restore", [&] { archivekeeper::restoreBackup(params, backup, [] { return true; }, progress); });
    } catch (const Error& error) {
        std::fprintf(stderr, "Ошибка: %s\n%s\n", qPrintable(error.message()), qPrintable(error.details()));
        return 1;
    }
    return 0;
}
