/*
 * Implements "tolma distribution ORG DIR", which builds a setup folder for a subordinate
 * organisation through recordshift::buildDistribution. It uses the administrator connection, the
 * program's own folder and an archive password, then prints the resulting folder and the number of
 * persons it holds.
 */
#include "Commands.h"
#include "SecretInput.h"
#include "Target.h"
#include "TerminalProgress.h"

#include "Distribution.h"
#include "core/Error.h"
#include "loader/LibraryLoader.h"

#include <cstdio>

namespace tolma::cli {

int runDistribution(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "distribution ОРГ ПАПКА: формирует дистрибутив подчинённой организации — папку OrgTOLMASetup_<код> "
        "в ПАПКЕ с базой данных организации в архиве TOLMA_DST.zip (AES-256), TOLMA.ini и файлами установки. "
        "Пароль на архив — первая строка файла --password-file или стандартного ввода."));
    parser.addHelpOption();
    addTargetOptions(parser);
    parser.addOption({QStringLiteral("password-file"), QStringLiteral("Файл с паролем на архив или «-» (по умолчанию)."),
                      QStringLiteral("file")});
    parser.addPositionalArgument(QStringLiteral("org"), QStringLiteral("Номер организации."));
    parser.addPositionalArgument(QStringLiteral("dir"), QStringLiteral("Папка, в которой создаётся папка дистрибутива."));
    parseArguments(parser, arguments);
    const QStringList positional = parser.positionalArguments();
    bool ok = false;
    // value(0) gives an empty string when no positional argument exists, which toInt rejects, so
    // one check covers both a missing and a non-numeric organisation.
    const int organisation = positional.value(0).toInt(&ok);
    if (positional.size() != 2 || !ok)
        throw Error(QStringLiteral("Укажите организацию и папку: tolma distribution ОРГ ПАПКА."));

    recordshift::DistributionRequest request;
    request.source = targetOf(parser, TargetLogin::Administrator);
    request.organisation = organisation;
    request.parentFolder = positional.at(1);
    request.programDir = programDir();
    // Unlike copy make, a password is always read: without --password-file the name "-" is passed,
    // which the description ties to standard input.
    request.password = readSecret(parser.isSet(QStringLiteral("password-file")) ? parser.value(QStringLiteral("password-file"))
                                                                                 : QStringLiteral("-"));
    TerminalProgress progress;
    const recordshift::DistributionResult result = recordshift::buildDistribution(request, progress);
    // persons is cast to long long to match %lld.
    std::printf("Дистрибутив сформирован: %s (лиц: %lld).\n", qPrintable(result.folder),
                static_cast<long long>(result.persons));
    return 0;
}

} // namespace tolma::cli
