// Times the person search on a generated registry:
//   bench_search [persons, default 1000000] [database file | postgresql://host:port/name] [kind]
// The database is generated when it does not exist yet and kept, so later
// runs measure at once. Each kind of search (or only those whose title
// contains kind) runs for 25 different persons (criteria without an index
// for 3) and is timed up to the first screen of its results; the count of
// the rows found, which the results window shows after its first screen, is
// timed apart.
#include "DatabaseSetup.h"
#include "RegistryOpen.h"
#include "Dictionaries.h"
#include "data/PersonSearch.h"
#include "data/RegistryReaders.h"
#include "data/SqlSession.h"
#include "db/Database.h"
#include "demo/DemoGenerator.h"
#include "Timings.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace tolma;

namespace {

db::ConnectionParams paramsOf(const QString& target)
{
    db::ConnectionParams params;
    if (target.startsWith(QLatin1String("postgresql://"))) {
        const QUrl url(target);
        params.engine = db::Engine::Postgres;
        params.host = url.host();
        params.port = url.port(5432);
        params.database = url.path().mid(1);
        params.user = url.userName().isEmpty() ? QStringLiteral("postgres") : url.userName();
    } else {
        params.sqliteFile = target;
    }
    return params;
}

// The search joins the address sources, so a registry needs its dictionaries.
std::unique_ptr<db::Database> withDictionaries(std::unique_ptr<db::Database> db)
{
    // Dictionaries are imported only while the address-source table is empty, so a registry kept
    // from an earlier run is not imported again.
    if (db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Источник адресной информации\"")).toInt() == 0) {
        NoProgress progress;
        schema::importDictionaryFolder(*db, QStringLiteral(TOLMA_DICTIONARY_DIR), progress);
    }
    return db;
}

// Opens the registry as it is when setUpRegistry reports Kept. Otherwise the registry has just
// been set up: persons are generated with a fixed seed, the indexes are rebuilt after the bulk
// insert, and the dictionaries are added.
std::unique_ptr<db::Database> openOrGenerate(const db::ConnectionParams& params, int persons)
{
    schema::RegistrySetup setup;
    setup.target = params;
    setup.name = QStringLiteral("Региональный центр");
    setup.code = QStringLiteral("01");
    setup.dictionaryFolder = QStringLiteral(TOLMA_DICTIONARY_DIR);
    NoProgress quiet;
    if (schema::setUpRegistry(setup, schema::WhenExists::Keep, quiet).result == schema::SetupReport::Result::Kept)
        return withDictionaries(schema::openRegistry(params));
    std::printf("generating %d persons…\n", persons);
    std::fflush(stdout);
    auto db = schema::openRegistry(params);
    demo::DemoOptions options;
    options.persons = persons;
    options.seed = 1;
    NoProgress progress;
    demo::generateDemo(*db, options, progress);
    db->dialect().reindex(*db);
    return withDictionaries(std::move(db));
}

/// A registered person as the operator would know them.
struct Sample {
    QString surname;
    QString name;
    QDate birth;
    int okpo = 0;
    int number = 0;
    QString snils;
};

// Takes persons who have a СНИЛС and an examination of type 1, keeping only ids divisible by 997
// so the samples spread across the id range. Rows after the first count are not read into samples.
QList<Sample> samplesOf(db::Database& db, int count)
{
    QSqlQuery rows = db.query(QStringLiteral(
        "SELECT H.\"Фамилия\", H.\"Имя\", H.\"Дата рождения\", R.\"Код ОКПО\", R.\"Регистрационный номер\", H.\"СНИЛС\" "
        "FROM \"Человек\" H JOIN \"Обследование\" E ON E.\"Идентификатор человека\" = H.\"Идентификатор\" "
        "AND E.\"Тип обследования\" = 1 JOIN \"Учёт\" R ON R.\"Идентификатор\" = E.\"Идентификатор учёта\" "
        "WHERE H.\"СНИЛС\" IS NOT NULL AND H.\"Идентификатор\" % 997 = 0"));
    QList<Sample> samples;
    while (rows.next() && samples.size() < count) {
        // The birth date arrives as a date or as a date-time depending on the engine, so the date
        // part is taken from whichever is valid.
        const QDate birth = rows.value(2).toDate().isValid() ? rows.value(2).toDate() : rows.value(2).toDateTime().date();
        samples << Sample{rows.value(0).toString(), rows.value(1).toString(), birth, rows.value(3).toInt(),
                          rows.value(4).toInt(),    rows.value(5).toString()};
    }
    return samples;
}

using Criteria = std::function<entry::SearchCriteria(const Sample&)>;

// Holds the kind filter from the third argument. An empty string is contained in every title, so
// by default every kind runs.
QString onlyKind;

/// Each sample searched for; the time is the search with the first screen of
/// the results: 30 rows and the details of the first. Counting the rows is
/// timed apart.
void measure(const char* title, entry::PersonSearch& search, const QList<Sample>& samples, const Criteria& criteriaOf)
{
    // Runs this kind only when its title contains the filter text.
    if (!QString::fromUtf8(title).contains(onlyKind))
        return;
    bench::Timings firstScreen;
    bench::Timings counting;
    qint64 found = 0;
    for (const Sample& sample : samples) {
        firstScreen.time([&] {
            // A failed search still adds its elapsed time to firstScreen but reads no rows. Its
            // count is still timed below.
            if (!search.SearchPersons(criteriaOf(sample)))
                return;
            // Reads at most 30 rows, and fewer when fewer were fetched. The details are then
            // loaded for the first row only.
            for (int row = 0; row < std::min(search.rows().fetched(), 30); ++row)
                search.at(row);
            search.categoriesOf(search.at(0).personId);
            search.addressesOf(search.at(0).personId);
        });
        counting.time([&] { found += search.count(); });
    }
    // Rows per search is the total found over the sample count: 25 samples finding 50 rows in all
    // give 2.0.
    firstScreen.print(title, QStringLiteral("rows/search %1, peak memory %2 MB")
                                 .arg(double(found) / double(samples.size()), 0, 'f', 1)
                                 .arg(bench::peakMegabytes(), 0, 'f', 0));
    counting.print("  counting the rows found");
}

/// The surname as an operator might type it: lower case, with ё and е swapped.
QString typedSurname(const QString& surname)
{
    // Lowers the case, then swaps each ё and е. Семёнова becomes сёменова and Пётрова becomes
    // петрова, so a match must ignore the ё/е difference.
    QString typed = surname.toLower();
    for (QChar& c : typed)
        c = c == QChar(u'ё') ? QChar(u'е') : c == QChar(u'е') ? QChar(u'ё') : c;
    return typed;
}

entry::SearchCriteria byBirthDate(const Sample& s)
{
    entry::SearchCriteria c;
    // The parts are unpadded numbers, so 8 March gives "8" and "3".
    c.birthYear = QString::number(s.birth.year());
    c.birthMonth = QString::number(s.birth.month());
    c.birthDay = QString::number(s.birth.day());
    return c;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1'000'000;
    const QString target = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                    : QStringLiteral("bench_search_%1.sqlite").arg(persons);
    onlyKind = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    // A non-numeric or non-positive count stops the run with the usage text.
    if (persons <= 0) {
        std::fputs("Использование: bench_search [число лиц] [файл базы | postgresql://host:port/база]\n", stderr);
        return 2;
    }
    try {
        // The session owns the opened database. The readers and the search are built over it and
        // must not outlive it.
        entry::SqlSession session(openOrGenerate(paramsOf(target), persons));
        entry::RegistryReaders readers(session);
        entry::PersonSearch search(session, readers);
        const QList<Sample> samples = samplesOf(session.db(), 25);
        if (samples.isEmpty()) {
            std::fputs("В базе нет лиц для поиска.\n", stderr);
            return 1;
        }
        std::printf("%s, %lld samples\n", qPrintable(target), static_cast<long long>(samples.size()));
        // Criteria whose index serves them, each alone, on every sample.
        measure("OKPO", search, samples, [](const Sample& s) {
            entry::SearchCriteria c;
            c.okpo = QString::number(s.okpo);
            return c;
        });
        measure("registration number", search, samples, [](const Sample& s) {
            entry::SearchCriteria c;
            c.regNumber = QString::number(s.number);
            return c;
        });
        measure("surname as typed (lower case, ё/е swapped)", search, samples, [](const Sample& s) {
            entry::SearchCriteria c;
            c.surname = typedSurname(s.surname);
            return c;
        });
        measure("surname prefix (4 letters)", search, samples, [](const Sample& s) {
            entry::SearchCriteria c;
            // Searches by the first four letters followed by the % wildcard.
            c.surname = s.surname.left(4) + QLatin1Char('%');
            return c;
        });
        measure("birth date", search, samples, byBirthDate);
        measure("birth year", search, samples, [](const Sample& s) {
            entry::SearchCriteria c;
            c.birthYear = QString::number(s.birth.year());
            return c;
        });
        measure("СНИЛС", search, samples, [](const Sample& s) {
            entry::SearchCriteria c;
            c.snils = s.snils;
            return c;
        });
        // Criteria without an index of their own: a few samples.
        const QList<Sample> few = samples.mid(0, 3);
        measure("first name", search, few, [](const Sample& s) {
            entry::SearchCriteria c;
            c.firstName = s.name;
            return c;
        });
        // The criteria ignore the sample, so each of the three runs repeats the same search.
        measure("category 1", search, few, [](const Sample&) {
            entry::SearchCriteria c;
            c.category = QStringLiteral("1");
            return c;
        });
        measure("oblast prefix БРЯН%", search, few, [](const Sample&) {
            entry::SearchCriteria c;
            c.oblast = QStringLiteral("БРЯН%");
            return c;
        });
        // Combined.
        measure("surname + first name + birth date", search, samples, [](const Sample& s) {
            entry::SearchCriteria c = byBirthDate(s);
            c.surname = s.surname;
            c.firstName = s.name;
            return c;
        });
        measure("OKPO + registration number", search, samples, [](const Sample& s) {
            entry::SearchCriteria c;
            c.okpo = QString::number(s.okpo);
            c.regNumber = QString::number(s.number);
            return c;
        });
        measure("OKPO + birth year", search, samples, [](const Sample& s) {
            entry::SearchCriteria c;
            c.okpo = QString::number(s.okpo);
            c.birthYear = QString::number(s.birth.year());
            return c;
        });
    } catch (const Error& error) {
        std::fprintf(stderr, "Ошибка: %s\n%s\n", qPrintable(error.message()), qPrintable(error.details()));
        return 1;
    }
    return 0;
}
