/*
 * Implements the link command: with the default data-editor login, personmatch::LinkageRun
 * compares the records and rewrites the identification links, then the counts are printed.
 */
#include "Commands.h"
#include "Target.h"
#include "TerminalProgress.h"

#include "LinkageRun.h"
#include "RegistryOpen.h"

#include <cstdio>

namespace tolma::cli {

int runLink(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Связывает идентификационные данные: находит лиц, записанных в регистре несколько раз, и заново "
        "записывает таблицу идентификационных связей."));
    parser.addHelpOption();
    addTargetOptions(parser);
    parseArguments(parser, arguments);

    auto db = schema::openRegistry(targetOf(parser));
    TerminalProgress progress;
    const personmatch::LinkageSummary summary = personmatch::LinkageRun(*db, progress).run();
    // This closes the last progress line so that the counts print on lines of their own.
    progress.begin(QString(), 0);
    std::printf("Сравнено записей: %lld\nЗаписано связей: %lld\n", summary.records, summary.links);
    return 0;
}

} // namespace tolma::cli
