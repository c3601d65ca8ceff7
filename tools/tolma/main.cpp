/*
 * Entry point of tolma. It creates the Qt application object the command needs, looks up the first
 * argument in a table of command functions and runs that function with the remaining arguments. A
 * missing or unknown command prints the usage and exits with 2. A command's own result is returned
 * unchanged, while an escaping tolma::Error or tolma::Cancelled is reported on stderr and gives
 * exit code 1.
 */
#include "Commands.h"

#include "core/Error.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

// The usage goes to stderr, as main's error messages do, which leaves stdout for command results.
void printUsage()
{
    std::fputs("Использование: tolma КОМАНДА [параметры]\n"
               "  init                 создать базу данных регистра со справочниками\n"
               "  demo                 заполнить базу демонстрационными данными\n"
               "  dict import Т ФАЙЛ   загрузить справочник Т из файла CSV\n"
               "  check [--person ID]  проверить данные лиц и записать предупреждения\n"
               "  link                 связать идентификационные данные лиц\n"
               "  print ... ФАЙЛ       записать печатную форму документа в PDF\n"
               "  form15 --pdf ФАЙЛ    подготовить форму № 15 (и таблицу МЕДСТАТ: --dbf ФАЙЛ)\n"
               "  copy make ФАЙЛ.zip   сформировать копию данных для вышестоящего уровня\n"
               "  copy load ФАЙЛ [--yes]  загрузить копию данных с нижестоящего уровня\n"
               "  backup ПАПКА|ФАЙЛ.zip  создать резервную копию базы данных\n"
               "  restore ФАЙЛ.zip [--yes]  восстановить базу данных из резервной копии\n"
               "  shift --to ОРГ ...   отнести лиц к подчинённой организации или вернуть в сегмент\n"
               "  distribution ОРГ ПАПКА  сформировать дистрибутив подчинённой организации\n"
               "  indexes              создать индексы, которых нет в базе прежней версии\n"
               "Параметры команды: tolma КОМАНДА --help\n",
               stderr);
}

/// Printouts measure fonts, so they need a GUI application, on no screen
/// unless one is named: form No. 15 lays out a report, a card's printout is
/// filled through the document's card, a window never shown.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char* argv[])
{
    // argv is read directly because no Qt object exists yet and both the application class and the
    // platform must be chosen first. The two print commands get the offscreen platform unless
    // QT_QPA_PLATFORM is already set, so they run without a display. print needs QApplication for
    // its card window, while form15 needs only QGuiApplication.
    const bool form15 = argc > 1 && qstrcmp(argv[1], "form15") == 0;
    const bool cardPrint = argc > 1 && qstrcmp(argv[1], "print") == 0;
    if ((form15 || cardPrint) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (cardPrint)
        return std::make_unique<QApplication>(argc, argv);
    if (form15)
        return std::make_unique<QGuiApplication>(argc, argv);
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[])
{
    // The application object must exist before QCoreApplication::arguments is read.
    const auto app = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolma"));
    const QStringList arguments = QCoreApplication::arguments();
    const std::map<QString, std::function<int(const QStringList&)>> commands{
        {QStringLiteral("init"), tolma::cli::runInit},
        {QStringLiteral("dict"), tolma::cli::runDict},
        {QStringLiteral("demo"), tolma::cli::runDemo},
        {QStringLiteral("check"), tolma::cli::runCheck},
        {QStringLiteral("link"), tolma::cli::runLink},
        {QStringLiteral("print"), tolma::cli::runPrint},
        {QStringLiteral("form15"), tolma::cli::runForm15},
        {QStringLiteral("copy"), tolma::cli::runCopy},
        {QStringLiteral("backup"), tolma::cli::runBackup},
        {QStringLiteral("restore"), tolma::cli::runRestore},
        {QStringLiteral("shift"), tolma::cli::runShift},
        {QStringLiteral("distribution"), tolma::cli::runDistribution},
        {QStringLiteral("indexes"), tolma::cli::runIndexes},
    };
    // The map lookup is exact and case-sensitive, so both a bare "tolma" and "tolma Init" end in
    // the usage text.
    const auto command = arguments.size() > 1 ? commands.find(arguments.at(1)) : commands.end();
    if (command == commands.end()) {
        printUsage();
        return 2;
    }
    // arguments.mid(1) drops the program path, so "tolma link --server x" gives the command
    // ["link", "--server", "x"].
    try {
        // The parser of each command sees the command as the program name.
        return command->second(arguments.mid(1));
    } catch (const tolma::Error& error) {
        // When an Error has details, they are printed on their own line after the message.
        std::fprintf(stderr, "Ошибка: %s\n", qPrintable(error.message()));
        if (!error.details().isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(error.details()));
    } catch (const tolma::Cancelled&) {
        // tolma::Cancelled prints only a short notice and, like an Error, falls through to exit
        // code 1.
        std::fputs("Прервано.\n", stderr);
    }
    return 1;
}
