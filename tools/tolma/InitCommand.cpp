/*
 * Implements the init command, which creates the registry database and loads its dictionaries.
 * runInit declares the options. whenExistsOf then decides what happens to an existing database,
 * and setupOf collects the numbers, names, dictionary folder and connection into a RegistrySetup.
 * schema::setUpRegistry does the work, and its report chooses the message. A bad option value
 * becomes a tolma::Error that propagates to the caller.
 */
#include "Commands.h"
#include "Target.h"
#include "TerminalProgress.h"

#include "DatabaseSetup.h"
#include "core/Error.h"
#include "loader/LibraryLoader.h"

#include <QDir>
#include <cstdio>

namespace tolma::cli {

namespace {

// QString::toInt fails on empty text, non-numeric text or a value outside int range. Any of these
// becomes an Error that quotes the option name and the text that was given.
int intOption(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("Параметр --%1 должен быть целым числом, а не «%2».").arg(name, parser.value(name)));
    return value;
}

// --if-missing gives Keep and --replace gives Replace; with neither flag the result is Refuse.
// Giving both is rejected before either is used.
schema::WhenExists whenExistsOf(const QCommandLineParser& parser)
{
    const bool keep = parser.isSet(QStringLiteral("if-missing"));
    const bool replace = parser.isSet(QStringLiteral("replace"));
    if (keep && replace)
        throw Error(QStringLiteral("Параметры --if-missing и --replace исключают друг друга."));
    return keep ? schema::WhenExists::Keep : replace ? schema::WhenExists::Replace : schema::WhenExists::Refuse;
}

// Positional arguments are refused because init takes only options. Every option has a default in
// runInit, so each value is defined even when it is not given, though --centre and --organisation
// must still parse as integers. The connection uses the administrator login, while the data-entry
// login and file access come from TOLMA.ini.
schema::RegistrySetup setupOf(const QCommandLineParser& parser)
{
    if (!parser.positionalArguments().isEmpty())
        throw Error(QStringLiteral("Лишний параметр: %1.").arg(parser.positionalArguments().first()));
    schema::RegistrySetup setup;
    setup.centre = intOption(parser, QStringLiteral("centre"));
    setup.organisation = intOption(parser, QStringLiteral("organisation"));
    setup.name = parser.value(QStringLiteral("name"));
    setup.code = parser.value(QStringLiteral("code"));
    setup.dictionaryFolder = parser.value(QStringLiteral("dictionaries"));
    setup.target = targetOf(parser, TargetLogin::Administrator);
    setup.dataEntryLogin = dataEntryLogin();
    setup.fileAccess = fileAccess();
    return setup;
}

} // namespace

int runInit(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Создаёт базу данных регистра со справочниками. Существующая база не изменяется, пока не указан --replace."));
    parser.addHelpOption();
    addTargetOptions(parser);
    // The defaults are centre 1, organisation 0, the name and code of a regional centre, and a
    // dictionaries folder beside the program. --if-missing and --replace take no value.
    parser.addOptions({
        {QStringLiteral("centre"), QStringLiteral("Номер регионального центра своей организации (0–99)."),
         QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("organisation"), QStringLiteral("Номер своей организации (0–999; 0 — сам региональный центр)."),
         QStringLiteral("n"), QStringLiteral("0")},
        {QStringLiteral("name"), QStringLiteral("Название своей организации."), QStringLiteral("text"),
         QStringLiteral("Региональный центр")},
        {QStringLiteral("code"), QStringLiteral("Код своей организации (до двух знаков)."), QStringLiteral("code"),
         QStringLiteral("01")},
        {QStringLiteral("dictionaries"), QStringLiteral("Папка со справочниками в CSV."), QStringLiteral("folder"),
         QDir(programDir()).filePath(QStringLiteral("dictionaries"))},
        {QStringLiteral("if-missing"), QStringLiteral("Ничего не делать, если база регистра уже есть.")},
        {QStringLiteral("replace"), QStringLiteral("Заменить существующую базу новой (все её данные будут потеряны).")},
    });
    parseArguments(parser, arguments);

    // Both are computed before the database is touched, so a wrong combination of options fails
    // before anything is created or replaced.
    const schema::WhenExists whenExists = whenExistsOf(parser);
    const schema::RegistrySetup setup = setupOf(parser);
    TerminalProgress progress;
    const schema::SetupReport report = schema::setUpRegistry(setup, whenExists, progress);
    // An empty step with a total of zero closes any progress line left open, so the result message
    // starts on a fresh line.
    progress.begin(QString(), 0);
    const QString where = db::describe(setup.target);
    switch (report.result) {
    case schema::SetupReport::Result::Kept:
        std::printf("База данных уже есть: %s\n", qPrintable(where));
        break;
    case schema::SetupReport::Result::Created:
        std::printf("База данных создана: %s\n", qPrintable(where));
        break;
    case schema::SetupReport::Result::Replaced:
        std::printf("База данных создана заново, прежняя заменена: %s\n", qPrintable(where));
        break;
    }
    // The report may carry an extra note, which is printed after the result only when it is not
    // empty.
    if (!report.note.isEmpty())
        std::printf("%s\n", qPrintable(report.note));
    return 0;
}

} // namespace tolma::cli
