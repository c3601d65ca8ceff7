// Times form No. 15 on an existing registry, which it changes only in the
// form's own tables (work on a copy):
//   bench_form15 registry.sqlite [report year, default 2020]
// or on a PostgreSQL database:
//   bench_form15 postgresql://host:port/database [report year]
#include "Criteria.h"
#include "Form15.h"
#include "Form15Template.h"
#include "FormHeader.h"
#include "FormParameters.h"
#include "FormScripts.h"
#include "core/Error.h"
#include "db/Database.h"
#include "report/PdfExport.h"
#include "report/Report.h"
#include "report/ReportLayout.h"

#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>

using namespace tolma;

namespace {

/// The seconds each script batch took, to name the slowest.
class BatchTimes final : public Progress {
public:
    // begin restarts the clock so the first batch is measured from the start of its step.
    void begin(const QString&, qint64) override { m_timer.start(); }
    // Prints the time since the previous report with the counter passed in, then restarts, so each
    // line is the time of one batch.
    bool update(qint64 done) override
    {
        std::printf("    batch %lld: %.2f s\n", done, double(m_timer.nsecsElapsed()) / 1e9);
        m_timer.start();
        return true;
    }

private:
    QElapsedTimer m_timer;
};

db::ConnectionParams target(const QString& where)
{
    db::ConnectionParams params;
    if (!where.startsWith(QStringLiteral("postgresql://"))) {
        params.sqliteFile = where;
        return params;
    }
    const QUrl url(where);
    params.engine = db::Engine::Postgres;
    params.host = url.host();
    params.port = url.port(5432);
    params.database = url.path().mid(1);
    // The server login comes from TOLMA_BENCH_USER, or "postgres" when it is unset; no password is
    // set here.
    params.user = qEnvironmentVariable("TOLMA_BENCH_USER", QStringLiteral("postgres"));
    return params;
}

// Returns the seconds since the last start and restarts the timer, so successive calls print
// consecutive phases.
double seconds(QElapsedTimer& timer)
{
    const double elapsed = double(timer.nsecsElapsed()) / 1e9;
    timer.start();
    return elapsed;
}

} // namespace

int main(int argc, char* argv[])
{
    // An unset QT_QPA_PLATFORM becomes offscreen so the GUI application needed for layout and PDF
    // starts without a display; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fputs("Использование: bench_form15 база.sqlite | postgresql://сервер:порт/база [отчётный год]\n", stderr);
        return 2;
    }
    // The report year is 2020 by default; a non-number gives 0.
    const int year = arguments.size() > 2 ? arguments.at(2).toInt() : 2020;
    try {
        auto db = db::Database::open(target(arguments.at(1)));
        const statsheet::FormScripts scripts(QStringLiteral(TOLMA_SCRIPTS));
        BatchTimes batches;
        QElapsedTimer timer;
        timer.start();
        // A false result from preparing the form tables is turned into an Error, so the run stops
        // before any form is built.
        if (!statsheet::ensureFormTables(*db, scripts, batches))
            throw Error(QStringLiteral("Таблицы формы не подготовлены."));
        std::printf("preparatory actions: %.2f s\n", seconds(timer));
        // The formation date is 5 March of the year after the report year: 2020 gives 2021-03-05
        // and formation year "2021".
        statsheet::FormHeader header = statsheet::FormHeader::fromParameters({}, QDate(year + 1, 3, 5));
        header.reportYear = QString::number(year);
        header.formationYear = QString::number(year + 1);
        statsheet::ParameterStore store(*db);
        // Header and criteria parameters are stored in the database before the scripts run.
        store.storeAll(header.parameters());
        store.storeAll(statsheet::Criteria().parameters());
        report::Report form(statsheet::form15Template());
        // Restarted so that storing the parameters is not counted in the scripts phase; total
        // covers scripts, layout and PDF, but not the MEDSTAT export after them.
        timer.start();
        QElapsedTimer total;
        total.start();
        statsheet::prepareForm(*db, scripts, form, header, batches);
        std::printf("scripts and fill: %.2f s\n", seconds(timer));
        QTemporaryDir folder;
        NoProgress quiet;
        // The PDF goes to a temporary folder removed at exit; only its time is kept.
        report::writePdf(report::layoutReport(form), folder.filePath(QStringLiteral("form15.pdf")), quiet);
        std::printf("layout and PDF: %.2f s\n", seconds(timer));
        std::printf("form No. 15 total: %.2f s, persons on record at the end of %d: %s\n", double(total.nsecsElapsed()) / 1e9,
                    year, qPrintable(form.value(QStringLiteral("Memo61"))));
        statsheet::exportMedstat(*db, scripts, header.reportYear, QStringLiteral("4501"),
                                 folder.filePath(QStringLiteral("4501.DBF")), quiet);
        std::printf("MEDSTAT table: %.2f s\n", seconds(timer));
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(error.message()), qPrintable(error.details()));
        return 1;
    }
    return 0;
}
