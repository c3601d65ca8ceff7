/*
 * Starts the program: it installs Russian translations, parses the arguments after the program
 * name, names the application and runs the welcome window.
 */
#include "shell/StartupArguments.h"
#include "shell/TfWelcome.h"

#include "loader/LibraryLoader.h"
#include "ui/Translations.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    tolma::ui::installRussianTranslations();
    const auto arguments = tolma::entry::parseStartupArguments(QApplication::arguments().mid(1));
    QApplication::setApplicationName(arguments.prefixed(QStringLiteral("ТОЛМА КВИЛ")));

    tolma::entry::TfWelcome welcome(arguments, tolma::programDir());
    welcome.show();
    // A failed start exits with 1. A direct search ends with 0 as soon as start returns, without
    // entering the event loop.
    if (!welcome.start())
        return 1;
    if (arguments.directSearch)
        return 0;
    return QApplication::exec();
}
