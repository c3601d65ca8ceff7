/*
 * Starts the administration program. It installs Russian translations, shows the welcome window,
 * and runs the event loop only when start succeeds; otherwise it exits with 1.
 */
#include "admindesk/TfMasterWelcome.h"

#include "loader/LibraryLoader.h"
#include "ui/Translations.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    tolma::ui::installRussianTranslations();
    QApplication::setApplicationName(QStringLiteral("ТОЛМА КВИЛ - Администрирование"));
    tolma::admin::TfMasterWelcome welcome(tolma::programDir());
    welcome.show();
    if (!welcome.start())
        return 1;
    return QApplication::exec();
}
