// Times the intake of one organisation's copy into a regional segment's
// registry, stage by stage, wall and processor time:
//   bench_intake --registry SEGMENT.sqlite [--persons 100000] [--organisation 4]
//   bench_intake --server host:port --database NAME --user LOGIN [--fill N] [...]
// The organisation's database is generated with the demo data, its copy made
// by the copy for the upper level, and then loaded into the segment, which
// changes: run it on a copy of the registry.
#include "CopyRun.h"
#include "DatabaseSetup.h"
#include "IntakeRun.h"
#include "SchemaBuilder.h"
#include "Timings.h"

#include "db/Database.h"
#include "demo/DemoGenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace tolma;

namespace {

// Name and code are used both for the organisation's own registry and for its row in the segment,
// so the segment knows it by the same name and code.
const QString OrganisationName = QStringLiteral("ГБУЗ «Ёлкинская ЦРБ»");
const QString OrganisationCode = QStringLiteral("ЁЛ");

/// Prints each stage with the time it took as the next one begins.
class StageClock final : public copyintake::IntakeObserver {
public:
    // The wall clock starts once; each stage keeps its start as an offset into it.
    StageClock() { m_wall.start(); }
    ~StageClock() override { close(); }

    // A new stage first prints the one before it, then records its own text and both start times.
    void stage(const QString& text) override
    {
        close();
        m_stage = text;
        m_wallStart = m_wall.nsecsElapsed();
        m_processorStart = bench::processorMilliseconds();
    }
    bool stepDone() override { return true; }
    void error(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    // Every question from the intake is answered yes, so the run never waits for input.
    bool confirm(const QString&) override { return true; }

    // Prints the open stage with its wall and processor seconds and clears it; with no open stage
    // it does nothing, so the explicit call after loadCopy and the one in the destructor print the
    // last stage only once.
    void close()
    {
        if (m_stage.isEmpty())
            return;
        std::printf("  %-80s %8.1f s   processor %8.1f s\n", qPrintable(m_stage),
                    double(m_wall.nsecsElapsed() - m_wallStart) / 1e9,
                    (bench::processorMilliseconds() - m_processorStart) / 1e3);
        std::fflush(stdout);
        m_stage.clear();
    }

private:
    QElapsedTimer m_wall;
    QString m_stage;
    qint64 m_wallStart = 0;
    double m_processorStart = 0;
};

// Runs one step and prints its wall time, the processor time the process used during it and the
// peak memory so far; an exception skips the print and reaches main's handler.
template <typename Step>
void timed(const char* what, Step step)
{
    QElapsedTimer timer;
    timer.start();
    const double processor = bench::processorMilliseconds();
    step();
    std::printf("%-40s %8.1f s   processor %8.1f s   peak %6.0f MB\n", what, double(timer.nsecsElapsed()) / 1e9,
                (bench::processorMilliseconds() - processor) / 1e3, bench::peakMegabytes());
    std::fflush(stdout);
}

/// An organisation's own registry of the segment's centre, filled with its persons only.
db::ConnectionParams makeOrganisation(const QString& folder, int centre, int organisation, int persons)
{
    // The organisation's registry is a new file in the working folder, created with the segment's
    // centre number so that its copy belongs to that segment.
    db::ConnectionParams params;
    params.sqliteFile = QDir(folder).filePath(QStringLiteral("organisation.sqlite"));
    auto db = db::Database::open(params, db::OpenMode::Create);
    schema::createRegistry(*db);
    schema::setOwnOrganisation(*db, centre, organisation, OrganisationName, OrganisationCode);
    demo::DemoOptions options;
    options.persons = persons;
    options.seed = 7;
    // With no subordinate organisations the organisation's demo data hold only its own persons.
    options.subordinateOrganisations = 0;
    NoProgress progress;
    demo::generateDemo(*db, options, progress);
    // Neither upper-level form is entered there (their documents go with
    // them), so the intake keeps the segment's forms and regenerates warnings.
    db->exec(QStringLiteral("UPDATE \"Собственные данные\" SET \"Редактирование формы СОЗ\" = 0, \"Редактирование формы СПС\" = 0"));
    db->exec(QStringLiteral("DELETE FROM \"Онкологическое обследование\""));
    db->exec(QStringLiteral("DELETE FROM \"Исследование причин смерти\""));
    return params;
}

/// A new segment's registry filled as `tolma demo` fills it.
void fillSegment(const db::ConnectionParams& params, int persons)
{
    // The schema and own organisation are created only when the person table is missing, so --fill
    // can also add demo persons to a registry that already has data.
    auto db = db::Database::open(params);
    if (!db->tableExists(QStringLiteral("Человек"))) {
        schema::createRegistry(*db);
        schema::setOwnOrganisation(*db, 1, 0, QStringLiteral("Региональный центр"), QStringLiteral("01"));
    }
    demo::DemoOptions options;
    options.persons = persons;
    options.seed = 7;
    NoProgress progress;
    demo::generateDemo(*db, options, progress);
}

/// The segment knows the organisation with the same parameters.
int registerOrganisation(db::Database& segment, int organisation)
{
    // The segment's centre number is read from its own data and returned, so the organisation is
    // built under the same centre.
    const int centre = segment.scalar(QStringLiteral("SELECT \"Идентификатор РЦ\" FROM \"Собственные данные\"")).toInt();
    // Deleting the row first lets the benchmark run again on the same segment without a second row
    // for the organisation.
    segment.exec(QStringLiteral("DELETE FROM \"Подчинённые организации\" WHERE \"Идентификатор РЦ\" = :c "
                                "AND \"Идентификатор организации\" = :o"),
                 {{QStringLiteral("c"), centre}, {QStringLiteral("o"), organisation}});
    // Values are given by position, so they must follow the table's column order: centre,
    // organisation, name, code and two zeros.
    segment.exec(QStringLiteral("INSERT INTO \"Подчинённые организации\" VALUES (:c, :o, :name, :code, 0, 0)"),
                 {{QStringLiteral("c"), centre},
                  {QStringLiteral("o"), organisation},
                  {QStringLiteral("name"), OrganisationName},
                  {QStringLiteral("code"), OrganisationCode}});
    return centre;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    // Options with a fourth element have a default (persons 100000, organisation 1, work /tmp);
    // --fill has none and is acted on only when set.
    parser.addOptions({{QStringLiteral("registry"), QStringLiteral("embedded segment registry"), QStringLiteral("file")},
                       {QStringLiteral("server"), QStringLiteral("host:port"), QStringLiteral("address")},
                       {QStringLiteral("database"), QStringLiteral("server database"), QStringLiteral("name")},
                       {QStringLiteral("user"), QStringLiteral("server login"), QStringLiteral("login")},
                       {QStringLiteral("persons"), QStringLiteral("persons of the copy"), QStringLiteral("n"),
                        QStringLiteral("100000")},
                       {QStringLiteral("organisation"), QStringLiteral("its number in the segment"), QStringLiteral("n"),
                        QStringLiteral("1")},
                       {QStringLiteral("fill"), QStringLiteral("first fill the segment with demo persons"),
                        QStringLiteral("n")},
                       {QStringLiteral("work"), QStringLiteral("folder for the organisation and its copy"),
                        QStringLiteral("folder"), QStringLiteral("/tmp")}});
    parser.process(app);

    db::ConnectionParams segmentParams;
    if (parser.isSet(QStringLiteral("server"))) {
        // "db:6000" gives host db and port 6000; without a colon the port is 5432.
        const QStringList address = parser.value(QStringLiteral("server")).split(QLatin1Char(':'));
        segmentParams.engine = db::Engine::Postgres;
        segmentParams.host = address.value(0);
        segmentParams.port = address.value(1, QStringLiteral("5432")).toInt();
        segmentParams.database = parser.value(QStringLiteral("database"));
        segmentParams.user = parser.value(QStringLiteral("user"));
    } else {
        // The registry path is made absolute before use.
        segmentParams.sqliteFile = QFileInfo(parser.value(QStringLiteral("registry"))).absoluteFilePath();
    }
    const int persons = parser.value(QStringLiteral("persons")).toInt();
    const int organisation = parser.value(QStringLiteral("organisation")).toInt();
    // The working folder is created under --work and removed, with the organisation database and
    // its copy, when work goes out of scope.
    QTemporaryDir work(QDir(parser.value(QStringLiteral("work"))).filePath(QStringLiteral("bench-intake-XXXXXX")));
    try {
        if (parser.isSet(QStringLiteral("fill")))
            timed("segment filled with demo data",
                  [&] { fillSegment(segmentParams, parser.value(QStringLiteral("fill")).toInt()); });
        int centre = 0;
        {
            auto segment = db::Database::open(segmentParams);
            centre = registerOrganisation(*segment, organisation);
            std::printf("segment: %lld persons\n",
                        segment->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")).toLongLong());
        }
        db::ConnectionParams organisationParams;
        timed("organisation's database (demo data)",
              [&] { organisationParams = makeOrganisation(work.path(), centre, organisation, persons); });
        const QString archive = work.filePath(QStringLiteral("copy.zip"));
        timed("copy for the upper level", [&] {
            // Observer local to this step: stage texts are ignored, every step goes on, and errors
            // are printed.
            struct Quiet final : copymaker::CopyObserver {
                void stage(const QString&) override {}
                bool stepDone() override { return true; }
                void error(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
            } quiet;
            if (copymaker::makeCopy({organisationParams, archive, QStringLiteral("пароль")}, quiet)
                != copymaker::CopyOutcome::Succeeded)
                throw Error(QStringLiteral("копия не сформирована"));
        });
        std::printf("copy archive %.0f MB\n", double(QFileInfo(archive).size()) / 1e6);
        timed("intake", [&] {
            StageClock clock;
            // The intake gets the segment, the archive, the same password the copy was made with,
            // and the intake script path.
            const copyintake::IntakeResult result = copyintake::loadCopy(
                {segmentParams, archive, QStringLiteral("пароль"), QStringLiteral(TOLMA_INTAKE_SCRIPT)}, clock);
            // Closing the last stage here prints its line before the "intake" total line.
            clock.close();
            // A result other than Succeeded throws, which skips the final count.
            if (result.outcome != copyintake::IntakeOutcome::Succeeded)
                throw Error(QStringLiteral("копия не загружена"));
        });
        // Reopened after the intake to count the persons now in the segment.
        auto segment = db::Database::open(segmentParams);
        std::printf("segment after: %lld persons\n",
                    segment->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")).toLongLong());
    } catch (const Error& error) {
        std::fprintf(stderr, "Ошибка: %s\n%s\n", qPrintable(error.message()), qPrintable(error.details()));
        return 1;
    }
    return 0;
}
