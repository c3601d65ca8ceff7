// Times the opening of a card's printout in the preview, from the print key
// to the first sheet on screen, on a demonstration registry (embedded engine):
//   bench_cardprint [persons, default 1000] [runs per card, default 5]
// Goal: 300 ms. Run it where a display is, or with QT_QPA_PLATFORM=offscreen.
#include "DatabaseSetup.h"
#include "SchemaBuilder.h"
#include "cards/cancercard/TfCancerCard.h"
#include "cards/coupon/TfCodTalon.h"
#include "cards/deathcard/TfDeathCard.h"
#include "cards/regcard/TfRegCard.h"
#include "config/ConnectionString.h"
#include "data/TdmData.h"
#include "db/Database.h"
#include "demo/DemoGenerator.h"
#include "ini/IniFile.h"
#include "report/ui/ReportPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace tolma;

namespace {

/// A registry of @p persons demonstration persons, and TOLMA.ini beside it.
void makeRegistry(const QString& folder, int persons)
{
    db::ConnectionParams params;
    params.sqliteFile = folder + QStringLiteral("/bench.sqlite");
    // Create mode makes a new registry file inside the temporary folder.
    auto db = db::Database::open(params, db::OpenMode::Create);
    // The schema and the own-organisation record are set up before the demo data is generated into
    // them.
    schema::createRegistry(*db);
    schema::setOwnOrganisation(*db, 1, 0, QStringLiteral("Региональный центр"), QStringLiteral("01"));
    demo::DemoOptions options;
    options.persons = persons;
    // The demo is generated without any progress reporting.
    NoProgress progress;
    demo::generateDemo(*db, options, progress);
    // The settings name the folder and the base name bench, the same folder-and-base-name form
    // pointSettingsAt writes for a file. TdmData opened on this folder is then pointed at
    // bench.sqlite.
    IniFile ini = IniFile::load(config::iniPathBeside(folder));
    ini.setValue(QStringLiteral("DataSource"), QStringLiteral("ServerName"), folder);
    ini.setValue(QStringLiteral("DataSource"), QStringLiteral("DatabaseName"), QStringLiteral("bench"));
    ini.save(config::iniPathBeside(folder));
}

/// The document of @p type with the most diagnosis rows: the longest printout.
entry::DocumentKey richestDocument(entry::TdmData& data, int type)
{
    // Each examination of the type is left-joined to its diagnoses on person, type and date.
    // Grouping by the four key columns and ordering by diagnosis count, highest first, keeps the
    // one with the most rows. An examination with no diagnoses counts zero and can still be
    // chosen.
    const QList<QVariantList> rows = data.SelectRows(
        QStringLiteral("SELECT o.\"Идентификатор человека\", o.\"Дата обследования Год\", o.\"Дата обследования Месяц\", "
                       "o.\"Дата обследования День\" FROM \"Обследование\" o LEFT JOIN \"Заболевание\" z "
                       "ON z.\"Идентификатор человека\" = o.\"Идентификатор человека\" "
                       "AND z.\"Тип обследования\" = o.\"Тип обследования\" "
                       "AND z.\"Дата обследования Год\" = o.\"Дата обследования Год\" "
                       "AND z.\"Дата обследования Месяц\" = o.\"Дата обследования Месяц\" "
                       "AND z.\"Дата обследования День\" = o.\"Дата обследования День\" "
                       "WHERE o.\"Тип обследования\" = :type GROUP BY 1, 2, 3, 4 ORDER BY COUNT(z.\"Идентификатор\") DESC "
                       "LIMIT 1"),
        {{QStringLiteral("type"), type}}, 4);
    // With no examination of this type, the default key is returned, and timeCard reports it by
    // its zero person.
    if (rows.isEmpty())
        return {};
    return {rows[0][0].toLongLong(), rows[0][1].toInt(), rows[0][2].toInt(), rows[0][3].toInt(), type};
}

template <class Card>
void timeCard(entry::TdmData& data, const char* name, int type, int runs)
{
    const entry::DocumentKey key = richestDocument(data, type);
    if (!key.person) {
        std::printf("%s: нет документа\n", name);
        return;
    }
    // The card is built and loaded once; only the printout preview inside the loop is timed.
    Card card(data, false);
    card.resize(entry::longTitleWidth(card.kind()) + 1, 700);
    card.LoadCard(key.year, key.month, key.day, key.person);
    card.show();
    // Pending events are handled here, so the card's own first paint is not counted in the first
    // run.
    QCoreApplication::processEvents();
    QList<double> times;
    double first = 0;
    int sheets = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        // Each run times building the printout, constructing the preview, showing it and painting
        // it, through the processing of pending events.
        timer.start();
        // What the print key does up to the first sheet painted.
        report::ReportPreview preview(card.preparePrintout(), &card);
        preview.show();
        preview.repaint();
        QCoreApplication::processEvents();
        times << double(timer.nsecsElapsed()) / 1e6;
        // The first run is kept apart because it can carry one-time costs that later runs do not.
        if (run == 0)
            first = times[0];
        // The sheet count printed is the last run's.
        sheets = int(preview.document().pages.size());
    }
    // After sorting, the median is the middle element and last is the slowest. With the default
    // five runs, index 5/2 = 2 picks the third-fastest run.
    std::sort(times.begin(), times.end());
    std::printf("первое %6.1f мс  медиана %6.1f мс  худшее %6.1f мс  листов %2d  %s\n", first,
                times[times.size() / 2], times.last(), sheets, name);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // An argument that does not parse as a number gives zero through toInt and leads to the usage
    // message.
    const int persons = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    const int runs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    if (persons <= 0 || runs <= 0) {
        std::fputs("Использование: bench_cardprint [число лиц] [повторов на карту]\n", stderr);
        return 2;
    }
    // The temporary folder, and the registry in it, are removed when main returns.
    QTemporaryDir folder;
    try {
        makeRegistry(folder.path(), persons);
        entry::TdmData data(folder.path(), {});
        // Types 1, 2, 4 and 5 pick each card's examinations in richestDocument.
        timeCard<entry::TfRegCard>(data, "регистрационная карта", 1, runs);
        timeCard<entry::TfCodTalon>(data, "талон кодирования", 2, runs);
        timeCard<entry::TfCancerCard>(data, "онкологическая карта", 4, runs);
        timeCard<entry::TfDeathCard>(data, "карта причин смерти", 5, runs);
    } catch (const Error& error) {
        std::fprintf(stderr, "Ошибка: %s\n%s\n", qPrintable(error.message()), qPrintable(error.details()));
        return 1;
    }
    return 0;
}
