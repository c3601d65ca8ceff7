// Times the demo-data generator on a new embedded registry database:
//   bench_demo [persons, default 100000]
#include "DatabaseSetup.h"
#include "SchemaBuilder.h"
#include "db/Database.h"
#include "demo/DemoGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace tolma;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The first argument is the number of persons; text that is not a number gives 0, which, like
    // a negative count, ends with the usage message and code 2.
    const int persons = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100'000;
    if (persons <= 0) {
        std::fputs("Использование: bench_demo [число лиц]\n", stderr);
        return 2;
    }
    // The database lives in a temporary folder that is removed at exit, so every run starts from
    // an empty registry.
    QTemporaryDir folder;
    db::ConnectionParams params;
    params.sqliteFile = folder.filePath(QStringLiteral("bench.sqlite"));
    try {
        auto db = db::Database::open(params, db::OpenMode::Create);
        schema::createRegistry(*db);
        // The registry gets its own organisation, with centre 1 and organisation 0, before the
        // generator runs.
        schema::setOwnOrganisation(*db, 1, 0, QStringLiteral("Региональный центр"), QStringLiteral("01"));
        demo::DemoOptions options;
        options.persons = persons;
        // A fixed seed of 1 keeps the generated data the same from run to run, so timings can be
        // compared.
        options.seed = 1;
        options.pairsCsvPath = folder.filePath(QStringLiteral("bench_pairs.csv"));
        NoProgress progress;
        QElapsedTimer timer;
        // Only generateDemo is timed; creating the schema and the organisation is left out of the
        // seconds and of the rates.
        timer.start();
        const demo::DemoSummary summary = demo::generateDemo(*db, options, progress);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("persons        %lld (second records %lld, parents %lld)\n", summary.persons, summary.duplicates,
                    summary.parents);
        std::printf("documents      %lld\n", summary.documents);
        std::printf("rows written   %lld\n", summary.rows);
        std::printf("seconds        %.1f\n", seconds);
        // Both rates divide by the same seconds: 100000 persons in 40 s give 2500 persons/s.
        std::printf("persons/s      %.0f\n", double(summary.persons) / seconds);
        std::printf("rows/s         %.0f\n", double(summary.rows) / seconds);
        std::printf("database size  %.1f MB\n", double(db->dialect().databaseSize(*db)) / 1e6);
        // ru_maxrss is the peak for the whole run, schema creation included, in kilobytes on
        // Linux.
        std::printf("peak memory    %.1f MB\n", double(usage.ru_maxrss) / 1e3);
    } catch (const Error& error) {
        std::fprintf(stderr, "Ошибка: %s\n%s\n", qPrintable(error.message()), qPrintable(error.details()));
        return 1;
    }
    return 0;
}
