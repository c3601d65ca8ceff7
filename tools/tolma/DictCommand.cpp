/*
 * Implements "tolma dict import TABLE FILE". It checks the three positional words, opens the
 * registry with the administrator login and lets schema::importDictionary replace the named
 * dictionary with the CSV rows, then prints the count of rows loaded.
 */
#include "Commands.h"
#include "Target.h"
#include "TerminalProgress.h"

#include "Dictionaries.h"
#include "RegistryOpen.h"
#include "core/Error.h"

#include <cstdio>

namespace tolma::cli {

int runDict(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Загружает справочник из файла CSV (UTF-8, первая строка — "
                                                    "имена столбцов), заменяя его прежнее содержимое."));
    parser.addHelpOption();
    addTargetOptions(parser);
    parser.addPositionalArgument(QStringLiteral("import"), QStringLiteral("Действие: import."));
    parser.addPositionalArgument(QStringLiteral("table"), QStringLiteral("Справочник, например \"Код МКБ\"."));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Файл CSV."));
    parseArguments(parser, arguments);

    const QStringList positional = parser.positionalArguments();
    // The table name is passed as typed, e.g. "Код МКБ" in quotes so the shell keeps it as one
    // word. A wrong action word or count fails before any connection is opened.
    if (positional.size() != 3 || positional.first() != QLatin1String("import"))
        throw Error(QStringLiteral("Использование: tolma dict import ТАБЛИЦА ФАЙЛ"));
    // The dictionaries are read-only to the data-entry login.
    auto db = schema::openRegistry(targetOf(parser, TargetLogin::Administrator));
    TerminalProgress progress;
    const int rows = schema::importDictionary(*db, positional.at(1), positional.at(2), progress);
    progress.begin(QString(), 0);
    std::printf("Справочник «%s»: загружено записей: %d\n", qPrintable(positional.at(1)), rows);
    return 0;
}

} // namespace tolma::cli
