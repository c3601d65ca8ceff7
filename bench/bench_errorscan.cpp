// Times the check of all persons on a new embedded registry filled with demo data:
//   bench_errorscan [persons, default 100000]
// or on an existing embedded registry, left unchanged but for its warnings:
//   bench_errorscan --file registry.sqlite
#include "Check.h"
#include "DatabaseSetup.h"
#include "SchemaBuilder.h"
#include "Dictionaries.h"
#include "WarningScanner.h"
#include "db/Database.h"
#include "demo/DemoGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace tolma;

namespace {

/// Keeps the time each check took: the scanner reports before every check.
class CheckTimes final : public Progress {
public:
    // begin starts the clock for the first check.
    void begin(const QString&, qint64) override { m_timer.start(); }
    // An update with done above zero stores the time since the previous report and restarts the
    // clock, so entry i of seconds is the time between reports i and i+1; the first report, with
    // done 0, only restarts the clock.
    bool update(qint64 done) override
    {
        if (done > 0)
            m_seconds << double(m_timer.nsecsElapsed()) / 1e9;
        m_timer.start();
        return true;
    }
    const QList<double>& seconds() const { return m_seconds; }

private:
    QElapsedTimer m_timer;
    QList<double> m_seconds;
};

// Prints up to eight entries of times, slowest first, naming each after the check at the same
// index of registryChecks, so the times must arrive in the same order as the checks.
void printSlowest(const CheckTimes& times)
{
    const QList<errorscan::Check> checks = errorscan::registryChecks();
    QList<qsizetype> order;
    for (qsizetype index = 0; index < times.seconds().size(); ++index)
        order << index;
    // Indexes are sorted, not the times, so each time stays tied to its check's name; for times
    // {0.5, 2.0, 1.1} the order is 1, 2, 0.
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return times.seconds()[a] > times.seconds()[b]; });
    std::printf("slowest checks\n");
    for (qsizetype index : order.mid(0, 8))
        std::printf("  %6.2f s  %s\n", times.seconds()[index], qPrintable(checks.at(index).name));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // "--file path" selects an existing registry; a lone "--file" leaves existing false, and its
    // toInt gives 0, which ends in the usage message.
    const bool existing = arguments.size() > 2 && arguments.at(1) == QLatin1String("--file");
    // With --file, persons stays at 100000 only to pass the check below and is not used.
    const int persons = !existing && arguments.size() > 1 ? arguments.at(1).toInt() : 100'000;
    if (persons <= 0) {
        std::fputs("Использование: bench_errorscan [число лиц] | --file база.sqlite\n", stderr);
        return 2;
    }
    QTemporaryDir folder;
    db::ConnectionParams params;
    params.sqliteFile = existing ? arguments.at(2) : folder.filePath(QStringLiteral("bench.sqlite"));
    try {
        std::unique_ptr<db::Database> db;
        if (existing) {
            db = db::Database::open(params);
        } else {
            db = db::Database::open(params, db::OpenMode::Create);
            schema::createRegistry(*db);
            schema::setOwnOrganisation(*db, 1, 0, QStringLiteral("Региональный центр"), QStringLiteral("01"));
            NoProgress quiet;
            // The checks look codes up in the dictionaries the registry is delivered with.
            schema::importDictionaryFolder(*db, QStringLiteral(TOLMA_DICTIONARIES), quiet);
            demo::DemoOptions options;
            options.persons = persons;
            options.pairsCsvPath = folder.filePath(QStringLiteral("bench_pairs.csv"));
            // No seed is set here, so the demo data follow whatever default DemoOptions carries.
            demo::generateDemo(*db, options, quiet);
        }
        // Both counts are read before the scan, so persons/s is taken over every person in the
        // registry.
        const qint64 checked = db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")).toLongLong();
        const qint64 documents = db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Обследование\"")).toLongLong();
        CheckTimes times;
        QElapsedTimer timer;
        timer.start();
        // scanAll returns the number of warnings it wrote and reports to times before each check.
        const qint64 warnings = errorscan::WarningScanner(*db).scanAll(times);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        std::printf("persons checked  %lld (documents %lld)\n", checked, documents);
        std::printf("warnings written %lld\n", warnings);
        std::printf("seconds          %.1f\n", seconds);
        std::printf("persons/s        %.0f\n", double(checked) / seconds);
        printSlowest(times);
    } catch (const Error& error) {
        std::fprintf(stderr, "Ошибка: %s\n%s\n", qPrintable(error.message()), qPrintable(error.details()));
        return 1;
    }
    return 0;
}
