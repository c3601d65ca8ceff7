/*
 * Turns the command-line arguments into StartupArguments: any first argument becomes the database
 * override, and exactly three arguments also give the organisation code and registration number
 * for a direct search.
 */
#include "shell/StartupArguments.h"

namespace tolma::entry {

QString StartupArguments::prefixed(const QString& title) const
{
    return databaseOverride.isEmpty() ? title : databaseOverride + QLatin1Char(' ') + title;
}

StartupArguments parseStartupArguments(const QStringList& arguments)
{
    StartupArguments result;
    if (!arguments.isEmpty())
        result.databaseOverride = arguments.first();
    if (arguments.size() == 3)
        result.directSearch = DirectSearch{arguments.at(1), arguments.at(2)};
    return result;
}

} // namespace tolma::entry
