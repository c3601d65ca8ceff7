#include "WarningScanner.h"

#include "config/ConnectionString.h"
#include "core/Error.h"
#include "core/TextCodecs.h"
#include "db/Database.h"
#include "loader/HostApi.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace {

/// Every identifier of the arguments; an argument may hold several, one per line.
QList<qint64> personsOf(const char* const* personIds, int count)
{
    QList<qint64> persons;
    for (int index = 0; personIds && index < count; ++index) {
        const QStringList lines = tolma::fromWindows1251(personIds[index]).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            bool ok = false;
            const qint64 person = line.trimmed().toLongLong(&ok);
            if (ok)
                persons << person;
            else if (!line.trimmed().isEmpty())
                std::fprintf(stderr, "ErrorScan: пропущен неверный идентификатор лица «%s»\n", qPrintable(line.trimmed()));
        }
    }
    return persons;
}

void checkPersons(const char* connectionString, const QList<qint64>& persons)
{
    const auto params = tolma::config::parseConnectionString(tolma::fromWindows1251(connectionString));
    auto db = tolma::db::Database::open(params);
    tolma::errorscan::WarningScanner(*db).scanPersons(persons);
}

} // namespace

// The caller relies on one effect: the warnings of the listed persons match
// their documents. Nothing is reported back, so failures go to stderr.
extern "C" __attribute__((visibility("default"))) void CheckErrors(const char* connectionString,
                                                                   const char* const* personIds, int count)
{
    // The database drivers need an application object; a host without one gets it for the call.
    std::unique_ptr<QCoreApplication> application;
    int argc = 1;
    char name[] = "ErrorScan";
    char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);
    try {
        const QList<qint64> persons = personsOf(personIds, count);
        if (!persons.isEmpty() && connectionString)
            checkPersons(connectionString, persons);
    } catch (const tolma::Error& error) {
        std::fprintf(stderr, "ErrorScan: %s\n%s\n", qPrintable(error.message()), qPrintable(error.details()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ErrorScan: %s\n", error.what());
    }
}
