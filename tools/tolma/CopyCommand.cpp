/*
 * Implements "tolma copy make", which writes a copy of the data for the higher level into a ZIP
 * archive through copymaker::makeCopy, and routes "tolma copy load" to runCopyLoad. A
 * TerminalCopyObserver reports stages and errors on stderr while the copy runs. The outcome text
 * goes to stdout on success or stderr otherwise.
 */
#include "Commands.h"
#include "SecretInput.h"
#include "Target.h"

#include "CopyRun.h"
#include "core/Error.h"

#include <cstdio>

namespace tolma::cli {

namespace {

class TerminalCopyObserver final : public copymaker::CopyObserver {
public:
    void stage(const QString& text) override { std::fprintf(stderr, "%s...\n", qPrintable(text)); }
    // Returns true for every step; no input is read.
    bool stepDone() override { return true; }
    void error(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

} // namespace

int runCopy(const QStringList& arguments)
{
    // arguments[0] is the command name, so this tests the word right after it; value() yields an
    // empty string when there is none.
    if (arguments.value(1) == QLatin1String("load"))
        return runCopyLoad(arguments);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "copy make ФАЙЛ.zip: формирует копию данных для вышестоящего уровня в архиве ZIP. Пароль на архив "
        "читается из файла (первая строка) или, для «-», со стандартного ввода; без --password-file архив "
        "без пароля."));
    parser.addHelpOption();
    addTargetOptions(parser);
    parser.addOption({QStringLiteral("password-file"), QStringLiteral("Файл с паролем на архив или «-»."),
                      QStringLiteral("file")});
    parser.addPositionalArgument(QStringLiteral("make"), QStringLiteral("Действие: make."));
    parser.addPositionalArgument(QStringLiteral("archive"), QStringLiteral("Файл архива ZIP."));
    parseArguments(parser, arguments);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2 || positional.first() != QLatin1String("make"))
        throw Error(QStringLiteral("Укажите действие и файл архива: tolma copy make ФАЙЛ.zip."));

    copymaker::CopyRequest request;
    request.source = targetOf(parser, TargetLogin::Administrator);
    request.archivePath = positional.at(1);
    // Without --password-file the request keeps its default password.
    if (parser.isSet(QStringLiteral("password-file")))
        request.password = readSecret(parser.value(QStringLiteral("password-file")));
    TerminalCopyObserver observer;
    const copymaker::CopyOutcome outcome = copymaker::makeCopy(request, observer);
    std::fprintf(outcome == copymaker::CopyOutcome::Succeeded ? stdout : stderr, "%s\n",
                 qPrintable(copymaker::outcomeText(outcome, request.archivePath)));
    // Any outcome other than Succeeded gives exit code 1.
    return outcome == copymaker::CopyOutcome::Succeeded ? 0 : 1;
}

} // namespace tolma::cli
