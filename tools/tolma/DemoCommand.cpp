/*
 * Implements "tolma demo", which fills a registry with generated persons, their documents and a
 * known share of repeated records of the same person, and writes those repeated pairs to a CSV
 * file. optionsOf validates the numeric options and picks the CSV path, which defaults to a spot
 * beside the database through defaultPairsPath, so the target must be resolved first.
 * demo::generateDemo does the work with terminal progress, and the summary counts it returns are
 * printed afterwards.
 */
#include "Commands.h"
#include "Target.h"
#include "TerminalProgress.h"

#include "RegistryOpen.h"
#include "core/Error.h"
#include "demo/DemoGenerator.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace tolma::cli {

namespace {

/// Beside the database: the folder of the embedded database file, or the current folder for a server.
QString defaultPairsPath(const db::ConnectionParams& target)
{
    if (target.engine == db::Engine::Sqlite) {
        const QFileInfo file(target.sqliteFile);
        // completeBaseName drops only the last suffix, so "/data/reg.v2.db" gives
        // "/data/reg.v2_pairs.csv".
        return file.absoluteDir().filePath(file.completeBaseName() + QStringLiteral("_pairs.csv"));
    }
    // For a server the name comes from the database name; for example, database "tolma" gives
    // "tolma_pairs.csv" in the working folder.
    return QDir::current().filePath(target.database + QStringLiteral("_pairs.csv"));
}

demo::DemoOptions optionsOf(const QCommandLineParser& parser, const db::ConnectionParams& target)
{
    demo::DemoOptions options;
    bool ok = false;
    // --persons has no default, unlike --seed and --duplicates, so its absence is reported before
    // parsing.
    if (!parser.isSet(QStringLiteral("persons")))
        throw Error(QStringLiteral("Укажите число лиц: --persons N."));
    options.persons = parser.value(QStringLiteral("persons")).toInt(&ok);
    // Zero persons is accepted; "-1" or "ten" is rejected.
    if (!ok || options.persons < 0)
        throw Error(QStringLiteral("Параметр --persons должен быть целым неотрицательным числом."));
    // The default "1" always parses; a negative value or one above 4294967295 fails toUInt.
    options.seed = parser.value(QStringLiteral("seed")).toUInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("Параметр --seed должен быть целым числом от 0 до 4294967295."));
    options.duplicateShare = parser.value(QStringLiteral("duplicates")).toDouble(&ok);
    if (!ok)
        throw Error(QStringLiteral("Параметр --duplicates должен быть числом, например 0.05."));
    options.pairsCsvPath = parser.isSet(QStringLiteral("pairs")) ? parser.value(QStringLiteral("pairs"))
                                                                 : defaultPairsPath(target);
    options.pairsAccess = fileAccess();
    return options;
}

} // namespace

int runDemo(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Заполняет базу регистра демонстрационными данными: лица, их документы и известный набор "
        "повторных записей одного лица, пары которых записываются в файл CSV."));
    parser.addHelpOption();
    addTargetOptions(parser);
    parser.addOptions({
        {QStringLiteral("persons"), QStringLiteral("Число зарегистрированных лиц (с повторными записями)."),
         QStringLiteral("n")},
        {QStringLiteral("seed"), QStringLiteral("Начальное число: одно и то же даёт те же данные."), QStringLiteral("n"),
         QStringLiteral("1")},
        {QStringLiteral("duplicates"), QStringLiteral("Доля повторных записей одного лица."), QStringLiteral("доля"),
         QStringLiteral("0.05")},
        {QStringLiteral("pairs"), QStringLiteral("Файл пар повторных записей (по умолчанию рядом с базой)."),
         QStringLiteral("file")},
    });
    parseArguments(parser, arguments);

    // Filling a registry with made-up persons and organisations is the administrator's work.
    const db::ConnectionParams target = targetOf(parser, TargetLogin::Administrator);
    // Options need the resolved target, because the default CSV path depends on its engine and its
    // file or database name.
    const demo::DemoOptions options = optionsOf(parser, target);
    auto db = schema::openRegistry(target);
    TerminalProgress progress;
    const demo::DemoSummary summary = demo::generateDemo(*db, options, progress);
    progress.begin(QString(), 0);
    std::printf("Создано лиц: %lld (из них повторных записей: %lld), родителей: %lld\n", summary.persons,
                summary.duplicates, summary.parents);
    std::printf("Документов: %lld, строк всего: %lld\n", summary.documents, summary.rows);
    std::printf("Пары повторных записей: %s\n", qPrintable(QDir::toNativeSeparators(summary.pairsCsvPath)));
    return 0;
}

} // namespace tolma::cli
