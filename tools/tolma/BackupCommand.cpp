/*
 * Backs up the whole database to a ZIP archive and restores it from one, as two commands that
 * share option parsing and a terminal progress display. runBackup turns its single argument into
 * an archive path with backupArchive, then calls archivekeeper::makeBackup. runRestore passes the
 * archive path as given, along with a confirmation callback that either takes --yes as the answer
 * or asks on the terminal through askOnTerminal. Both connect with the administrator login, and
 * both throw tolma::Error when the positional arguments are wrong.
 */
#include "Commands.h"
#include "Target.h"
#include "TerminalProgress.h"

#include "Backup.h"
#include "core/Error.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace tolma::cli {

namespace {

/// A folder gets a new date-and-time folder with the archive in it.
QString backupArchive(const QString& argument)
{
    // A path is taken as the archive itself only if it ends in .zip (any case) and is not a
    // directory. For example, "copy.ZIP" becomes its absolute path, while a folder named "old.zip"
    // still gets a proposed name.
    if (argument.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive) && !QFileInfo(argument).isDir())
        return QFileInfo(argument).absoluteFilePath();
    return archivekeeper::proposedBackupName(QFileInfo(argument).absoluteFilePath(), QDateTime::currentDateTime());
}

bool askOnTerminal()
{
    std::fputs("ВНИМАНИЕ!\nВсе сведения в базе данных будут заменены сведениями\nиз выбранной резервной копии. "
               "Продолжить? (да/нет) ",
               stderr);
    QTextStream input(stdin);
    const QString answer = input.readLine().trimmed().toLower();
    // The reply is trimmed and lowercased first, so " Y " or "ДА" counts as yes; an empty line or
    // end of input gives false.
    return answer == QLatin1String("да") || answer == QLatin1String("д") || answer == QLatin1String("yes")
        || answer == QLatin1String("y");
}

QString onlyArgument(const QCommandLineParser& parser, const QString& usage)
{
    const QStringList positional = parser.positionalArguments();
    // Zero or several positional arguments are both rejected, with usage naming what is expected.
    if (positional.size() != 1)
        throw Error(QStringLiteral("Укажите %1.").arg(usage));
    return positional.first();
}

} // namespace

int runBackup(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Создаёт резервную копию всей базы данных, не прерывая работу пользователей. Для папки архив "
        "TOLMA_DST.ZIP создаётся в новой папке с датой и временем."));
    parser.addHelpOption();
    addTargetOptions(parser);
    parser.addPositionalArgument(QStringLiteral("target"), QStringLiteral("Папка или файл архива ZIP."));
    parseArguments(parser, arguments);
    const QString archive = backupArchive(onlyArgument(parser, QStringLiteral("папку или файл архива")));
    {
        // The inner block ends the progress object's lifetime before the result line is printed.
        TerminalProgress progress;
        archivekeeper::makeBackup(targetOf(parser, TargetLogin::Administrator), archive, progress);
    }
    std::printf("Резервная копия создана: %s\n", qPrintable(archive));
    return 0;
}

int runRestore(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Заменяет все сведения базы данных сведениями резервной копии. Без --yes спрашивает подтверждение."));
    parser.addHelpOption();
    addTargetOptions(parser);
    parser.addOption({QStringLiteral("yes"), QStringLiteral("Не спрашивать подтверждение.")});
    parser.addPositionalArgument(QStringLiteral("archive"), QStringLiteral("Файл архива ZIP резервной копии."));
    parseArguments(parser, arguments);
    const QString archive = onlyArgument(parser, QStringLiteral("файл архива резервной копии"));
    const bool confirmed = parser.isSet(QStringLiteral("yes"));
    archivekeeper::RestoreResult result;
    {
        TerminalProgress progress;
        // With --yes the callback returns true without touching stdin; otherwise each call asks on
        // the terminal.
        result = archivekeeper::restoreBackup(targetOf(parser, TargetLogin::Administrator), archive,
                                              [confirmed] { return confirmed || askOnTerminal(); }, progress);
    }
    if (result == archivekeeper::RestoreResult::Declined) {
        std::fputs("Восстановление отменено.\n", stderr);
        return 1;
    }
    std::puts("База данных восстановлена из резервной копии.");
    return 0;
}

} // namespace tolma::cli
