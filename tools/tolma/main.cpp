#include "Commands.h"

#include "core/Error.h"

#include <QCoreApplication>
#include <cstdio>
#include <functional>
#include <map>

namespace {

void printUsage()
{
    std::fputs("Использование: tolma КОМАНДА [параметры]\n"
               "  init                 создать базу данных регистра со справочниками\n"
               "  demo                 заполнить базу демонстрационными данными\n"
               "  dict import Т ФАЙЛ   загрузить справочник Т из файла CSV\n"
               "  check [--person ID]  проверить данные лиц и записать предупреждения\n"
               "  copy make ФАЙЛ.zip   сформировать копию данных для вышестоящего уровня\n"
               "  copy load ФАЙЛ [--yes]  загрузить копию данных с нижестоящего уровня\n"
               "  backup ПАПКА|ФАЙЛ.zip  создать резервную копию базы данных\n"
               "  restore ФАЙЛ.zip [--yes]  восстановить базу данных из резервной копии\n"
               "Параметры команды: tolma КОМАНДА --help\n",
               stderr);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolma"));
    const QStringList arguments = QCoreApplication::arguments();
    const std::map<QString, std::function<int(const QStringList&)>> commands{
        {QStringLiteral("init"), tolma::cli::runInit},
        {QStringLiteral("dict"), tolma::cli::runDict},
        {QStringLiteral("demo"), tolma::cli::runDemo},
        {QStringLiteral("check"), tolma::cli::runCheck},
        {QStringLiteral("copy"), tolma::cli::runCopy},
        {QStringLiteral("backup"), tolma::cli::runBackup},
        {QStringLiteral("restore"), tolma::cli::runRestore},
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
