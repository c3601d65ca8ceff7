/*
 * Implements "tolma copy load", which loads a lower level's copy (ZIP archive or mdf file) into
 * the administrator's target through copyintake::loadCopy, using the default script file and an
 * optional archive password. The terminal observer prints stages and errors to stderr. It answers
 * each confirmation from the --yes flag without reading input, so the command never waits for a
 * user. The outcome text goes to stdout with exit code 0 on success, otherwise to stderr with 1.
 */
#include "Commands.h"
#include "SecretInput.h"
#include "Target.h"

#include "IntakeRun.h"
#include "core/Error.h"

#include <cstdio>

namespace tolma::cli {

namespace {

/// Answers the question before replacing a whole segment as --yes says.
class TerminalIntakeObserver final : public copyintake::IntakeObserver {
public:
    explicit TerminalIntakeObserver(bool yes) : m_yes(yes) {}
    void stage(const QString& text) override { std::fprintf(stderr, "%s...\n", qPrintable(text)); }
    bool stepDone() override { return true; }
    void error(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    // Prints the question and the chosen answer, so a run without --yes shows which flag would
    // allow the replacement.
    bool confirm(const QString& question) override
    {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(question),
                     m_yes ? "Да (--yes)." : "Нет: чтобы заменить данные, укажите --yes.");
        return m_yes;
    }

private:
    bool m_yes;
};

} // namespace

int runCopyLoad(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "copy load ФАЙЛ: загружает копию данных с нижестоящего уровня (архив ZIP или файл TOLMA_Copy.mdf). "
        "Пароль на архив читается из файла (первая строка) или, для «-», со стандартного ввода. Замена данных "
        "всего своего регионального сегмента выполняется только с --yes."));
    parser.addHelpOption();
    addTargetOptions(parser);
    parser.addOption({QStringLiteral("password-file"), QStringLiteral("Файл с паролем на архив или «-»."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("yes"), QStringLiteral("Заменять данные своего регионального сегмента без вопроса.")});
    parser.addPositionalArgument(QStringLiteral("load"), QStringLiteral("Действие: load."));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Архив ZIP или файл TOLMA_Copy.mdf."));
    parseArguments(parser, arguments);
    const QStringList positional = parser.positionalArguments();
    // Only the count is checked: the first word is not compared with load here, since runCopy
    // calls this only when the word after the command name is load.
    if (positional.size() != 2)
        throw Error(QStringLiteral("Укажите файл копии данных: tolma copy load ФАЙЛ."));

    copyintake::IntakeRequest request;
    request.target = targetOf(parser, TargetLogin::Administrator);
    request.source = positional.at(1);
    request.scriptFile = copyintake::defaultScriptFile();
    if (parser.isSet(QStringLiteral("password-file")))
        request.password = readSecret(parser.value(QStringLiteral("password-file")));
    TerminalIntakeObserver observer(parser.isSet(QStringLiteral("yes")));
    const copyintake::IntakeResult result = copyintake::loadCopy(request, observer);
    const bool succeeded = result.outcome == copyintake::IntakeOutcome::Succeeded;
    std::fprintf(succeeded ? stdout : stderr, "%s\n", qPrintable(copyintake::outcomeText(result)));
    return succeeded ? 0 : 1;
}

} // namespace tolma::cli
