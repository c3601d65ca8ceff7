/*
 * Implements the indexes command: it opens the registry with the administrator login, builds the
 * indexes that schema::createMissingIndexes finds absent, and prints how many were made and how
 * long it took.
 */
#include "Commands.h"
#include "Target.h"
#include "TerminalProgress.h"

#include "RegistryIndexes.h"
#include "RegistryOpen.h"

#include <QElapsedTimer>
#include <cstdio>

namespace tolma::cli {

int runIndexes(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Создаёт индексы, которых нет в базе данных регистра, созданной прежней версией программ. "
        "На большом регистре это занимает минуты; пока индекс строится, сохранение данных ждёт."));
    parser.addHelpOption();
    addTargetOptions(parser);
    parseArguments(parser, arguments);

    auto db = schema::openRegistry(targetOf(parser, TargetLogin::Administrator));
    QElapsedTimer elapsed;
    elapsed.start();
    QStringList created;
    {
        // The progress object gets its own scope so that its destructor closes the open progress
        // line on stderr before the result is printed.
        TerminalProgress progress;
        created = schema::createMissingIndexes(*db, progress);
    }
    // Elapsed milliseconds are printed as seconds with one decimal; for example, 83450 ms prints
    // as 83.5.
    if (created.isEmpty())
        std::puts("Все индексы уже есть.");
    else
        std::printf("Создано индексов: %lld за %.1f с\n", static_cast<long long>(created.size()),
                    double(elapsed.elapsed()) / 1000.0);
    return 0;
}

} // namespace tolma::cli
