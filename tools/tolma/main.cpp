#include "Commands.h"

#include "core/Error.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

void printUsage()
{
    std::fputs("Использование: tolma КОМАНДА [параметры]\n"
               "  init                 создать базу данных регистра со справочниками\n"
               "  demo                 заполнить базу демонстрационными данными\n"
               "  dict import Т ФАЙЛ   загрузить справочник Т из файла CSV\n"
               "  check [--person ID]  проверить данные лиц и записать предупреждения\n"
               "  form15 --pdf ФАЙЛ    подготовить форму № 15 (и таблицу МЕДСТАТ: --dbf ФАЙЛ)\n"
               "Параметры команды: tolma КОМАНДА --help\n",
               stderr);
}

/// Form No. 15 lays out a printout, which measures fonts: it needs a GUI
/// application, on no screen unless one is named.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "form15") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[])
{
    const auto app = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolma"));
    const QStringList arguments = QCoreApplication::arguments();
    const std::map<QString, std::function<int(const QStringList&)>> commands{
        {QStringLiteral("init"), tolma::cli::runInit},
        {QStringLiteral("dict"), tolma::cli::runDict},
        {QStringLiteral("demo"), tolma::cli::runDemo},
        {QStringLiteral("check"), tolma::cli::runCheck},
        {QStringLiteral("form15"), tolma::cli::runForm15},
    };
    const auto command = arguments.size() > 1 ? commands.find(arguments.at(1)) : commands.end();
    if (command == commands.end()) {
        printUsage();
        return 2;
    }
    try {
        // The parser of each command sees the command as the program name.
        return command->second(arguments.mid(1));
    } catch (const tolma::Error& error) {
        std::fprintf(stderr, "Ошибка: %s\n", qPrintable(error.message()));
        if (!error.details().isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(error.details()));
    } catch (const tolma::Cancelled&) {
        std::fputs("Прервано.\n", stderr);
    }
    return 1;
}
