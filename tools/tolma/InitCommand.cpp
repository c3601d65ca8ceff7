#include "Commands.h"
#include "Target.h"
#include "TerminalProgress.h"

#include "DatabaseSetup.h"
#include "Dictionaries.h"
#include "core/Error.h"
#include "db/Database.h"
#include "loader/LibraryLoader.h"

#include <QDir>
#include <cstdio>

namespace tolma::cli {

namespace {

int intOption(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("Параметр --%1 должен быть целым числом.").arg(name));
    return value;
}

} // namespace

int runInit(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Создаёт базу данных регистра со справочниками."));
    parser.addHelpOption();
    addTargetOptions(parser);
    parser.addOptions({
        {QStringLiteral("centre"), QStringLiteral("Номер регионального центра своей организации."), QStringLiteral("n"),
         QStringLiteral("1")},
        {QStringLiteral("organisation"), QStringLiteral("Номер своей организации (0 — сам региональный центр)."),
         QStringLiteral("n"), QStringLiteral("0")},
        {QStringLiteral("name"), QStringLiteral("Название своей организации."), QStringLiteral("text"),
         QStringLiteral("Региональный центр")},
        {QStringLiteral("code"), QStringLiteral("Код своей организации (до двух знаков)."), QStringLiteral("code"),
         QStringLiteral("01")},
        {QStringLiteral("dictionaries"), QStringLiteral("Папка со справочниками в CSV."), QStringLiteral("folder"),
         QDir(programDir()).filePath(QStringLiteral("dictionaries"))},
        {QStringLiteral("if-missing"), QStringLiteral("Ничего не делать, если база уже есть.")},
        {QStringLiteral("replace"), QStringLiteral("Пересоздать существующую базу (все данные будут потеряны).")},
    });
    parser.process(arguments);

    const db::ConnectionParams target = targetOf(parser, TargetLogin::Administrator);
    if (parser.isSet(QStringLiteral("if-missing")) && schema::registryExists(target)) {
        std::printf("База данных уже есть: %s\n", qPrintable(describe(target)));
        return 0;
    }
    TerminalProgress progress;
    auto db = schema::createRegistryDatabase(target, parser.isSet(QStringLiteral("replace")));
    schema::setOwnOrganisation(*db, intOption(parser, QStringLiteral("centre")),
                               intOption(parser, QStringLiteral("organisation")), parser.value(QStringLiteral("name")),
                               parser.value(QStringLiteral("code")));
    schema::importDictionaryFolder(*db, parser.value(QStringLiteral("dictionaries")), progress);
    progress.begin(QString(), 0);
    std::printf("База данных создана: %s\n", qPrintable(describe(target)));
    return 0;
}

} // namespace tolma::cli
