// Moves persons of the segment to a new organisation and builds that
// organisation's distribution, timing both, on a registry of either engine.
// The registry is changed: run it on a copy.
//   bench_shift --file registry.sqlite [--count 100000] [--out DIR]
//               [--to ORG] [--rollback] [--trace]
//   bench_shift --server postgresql://host:port --database NAME --user U [...]
// --to moves to an organisation that exists instead of adding one;
// --rollback times the move alone and rolls it back, so the copy can serve
// again; --trace prints each statement's times to the error output.

#include "BenchTarget.h"
#include "Timings.h"

#include "Distribution.h"
#include "Organisations.h"
#include "PersonMove.h"
#include "Segment.h"
#include "core/Error.h"
#include "db/Database.h"
#include "db/StatementObserver.h"
#include "db/Transaction.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

using namespace tolma;

namespace {

/// Prints each statement with the time until the next one began.
void traceStatements()
{
    // Keeps the previous statement and its start times across observer calls. Each call prints the
    // previous statement's wall and CPU time, so the last statement of a run is never printed.
    struct Last {
        QString sql;
        QElapsedTimer wall;
        double processor = 0;
    };
    static Last last;
    db::setStatementObserver([](const QString& sql, const QVariantMap&) {
        if (!last.sql.isEmpty())
            std::fprintf(stderr, "%9.1f ms %9.1f cpu  %s\n", double(last.wall.nsecsElapsed()) / 1e6,
                         bench::processorMilliseconds() - last.processor, qPrintable(last.sql.left(160)));
        last.sql = sql.simplified();
        last.wall.start();
        last.processor = bench::processorMilliseconds();
    });
}

/// Prints the times of each step of a run as it ends (with --trace).
class StepTimes final : public Progress {
public:
    // The wall timer starts at construction. The first update of each step therefore measures from
    // the previous print, or from construction.
    explicit StepTimes(bool print) : m_print(print) { m_wall.start(); }
    void begin(const QString& step, qint64) override
    {
        m_title = step;
        // Resetting to -1 lets a step's first update print even when its value equals the last
        // step's.
        m_done = -1;
    }
    bool update(qint64 done) override
    {
        // Repeated values are skipped. Every call returns true, so the run is never stopped from
        // here.
        if (!m_print || done == m_done)
            return true;
        std::fprintf(stderr, "%9.1f ms %9.1f cpu  step %lld of %s\n", double(m_wall.nsecsElapsed()) / 1e6,
                     bench::processorMilliseconds() - m_processor, static_cast<long long>(done), qPrintable(m_title));
        m_done = done;
        m_wall.start();
        m_processor = bench::processorMilliseconds();
        return true;
    }

private:
    bool m_print;
    QString m_title;
    qint64 m_done = -1;
    QElapsedTimer m_wall;
    double m_processor = bench::processorMilliseconds();
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    bench::addTargetOptions(parser, QStringLiteral("Registry file (changed)."));
    parser.addOption({QStringLiteral("count"), QStringLiteral("Persons to move."), QStringLiteral("n"), QStringLiteral("100000")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the package."), QStringLiteral("dir"),
                      QDir::tempPath()});
    parser.addOption({QStringLiteral("to"), QStringLiteral("Existing organisation to move to."), QStringLiteral("org")});
    parser.addOption({QStringLiteral("rollback"), QStringLiteral("Time the move alone and roll it back.")});
    parser.addOption({QStringLiteral("trace"), QStringLiteral("Print each statement's times.")});
    parser.process(app);
    if (parser.isSet(QStringLiteral("trace")))
        traceStatements();
    const db::ConnectionParams params = bench::targetParams(parser);
    try {
        auto db = db::Database::open(params);
        const int centre = recordshift::ownCentre(*db);
        // Without --to, the id read here is replaced by the organisation that add returns.
        recordshift::Organisation target{parser.value(QStringLiteral("to")).toInt(), {}, {}, 1, 1};
        if (!parser.isSet(QStringLiteral("to")))
            target = recordshift::OrganisationTable(*db).add({0, QStringLiteral("Замер переноса"), QStringLiteral("ЗП"), 1, 1});
        const recordshift::IdRange segment = recordshift::IdRange::of(centre, recordshift::SegmentOrganisation);
        // Selects the first count persons of the segment by ascending id, from segment.first up to
        // but not including segment.end.
        const db::BoundSql first{QStringLiteral("SELECT \"Идентификатор\" FROM \"Человек\" WHERE \"Идентификатор\" >= :a "
                                                "AND \"Идентификатор\" < :b ORDER BY \"Идентификатор\" LIMIT :n"),
                                 {{QStringLiteral("a"), segment.first},
                                  {QStringLiteral("b"), segment.end},
                                  {QStringLiteral("n"), parser.value(QStringLiteral("count")).toLongLong()}}};
        std::printf("persons: %lld, organisation %d\n",
                    db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")).toLongLong(), target.id);
        StepTimes progress(parser.isSet(QStringLiteral("trace")));
        bench::Timings move;
        const bool rollback = parser.isSet(QStringLiteral("rollback"));
        // Without --rollback, movePersons does the whole move. With it, PersonMove runs inside a
        // Transaction that lives only for the lambda and is not committed here.
        const recordshift::MoveSummary summary = move.time([&] {
            if (!rollback)
                return recordshift::movePersons(*db, target.id, first, progress);
            db::Transaction transaction(*db);
            return recordshift::PersonMove(*db, target.id).run(first, progress);
        });
        move.print("move", QStringLiteral("persons %1, parents %2, documents %3")
                               .arg(summary.persons)
                               .arg(summary.parents)
                               .arg(summary.documents));
        // A rolled-back run stops here and builds no distribution.
        if (rollback) {
            std::printf("peak memory %.0f MB\n", bench::peakMegabytes());
            return 0;
        }
        // Closes this connection before buildDistribution, which receives only the connection
        // parameters.
        db.reset();
        bench::Timings build;
        const recordshift::DistributionResult result = build.time([&] {
            // Passes the parameters, the target id, the --out folder, the bin folder beside the
            // executable's folder, and the label "замер".
            return recordshift::buildDistribution({params, target.id, parser.value(QStringLiteral("out")),
                                                   QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"),
                                                   QStringLiteral("замер")},
                                                  progress);
        });
        build.print("distribution", QStringLiteral("persons %1 in %2").arg(result.persons).arg(result.folder));
        std::printf("peak memory %.0f MB\n", bench::peakMegabytes());
        return 0;
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(error.message()), qPrintable(error.details()));
        return 1;
    }
}
