/*
 * Rescans person records and rewrites their error warnings, then prints how many warnings were
 * written. It scans every person with progress shown, or only the ids given with --person. It
 * connects with the default login rather than the administrator one.
 */
#include "Commands.h"
#include "Target.h"
#include "TerminalProgress.h"

#include "RegistryOpen.h"
#include "WarningScanner.h"
#include "core/Error.h"

#include <cstdio>

namespace tolma::cli {

namespace {

QList<qint64> personsOf(const QCommandLineParser& parser)
{
    QList<qint64> persons;
    for (const QString& value : parser.values(QStringLiteral("person"))) {
        bool ok = false;
        // Each value is appended before the check, but a bad one throws at once, so a partial list
        // never leaves this function; "12a" fails, "-5" parses.
        persons << value.toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("Параметр --person должен быть идентификатором лица: %1.").arg(value));
    }
    return persons;
}

} // namespace

int runCheck(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Проверяет данные лиц и заново записывает их предупреждения об ошибках. Без --person проверяются все лица."));
    parser.addHelpOption();
    addTargetOptions(parser);
    parser.addOption({QStringLiteral("person"), QStringLiteral("Идентификатор проверяемого лица (можно несколько раз)."),
                      QStringLiteral("id")});
    parseArguments(parser, arguments);

    const db::ConnectionParams target = targetOf(parser);
    const QList<qint64> persons = personsOf(parser);
    auto db = schema::openRegistry(target);
    errorscan::WarningScanner scanner(*db);
    qint64 written = 0;
    // An empty list means no --person was given.
    if (persons.isEmpty()) {
        TerminalProgress progress;
        written = scanner.scanAll(progress);
    } else {
        written = scanner.scanPersons(persons);
    }
    std::printf("Записано предупреждений: %lld\n", written);
    return 0;
}

} // namespace tolma::cli
