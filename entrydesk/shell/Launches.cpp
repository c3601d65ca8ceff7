#include "shell/Launches.h"

#include "data/TdmData.h"

#include "core/TextCodecs.h"
#include "ui/LibraryLaunch.h"
#include "ui/Prompter.h"

namespace tolma::entry {

void runErrorCheck(const QString& programDir, const QString& connectionString, qint64 person, QWidget* parent)
{
    const QByteArray connection = toWindows1251(connectionString);
    const QByteArray line = QByteArray::number(person);
    const char* lines[] = {line.constData()};
    ui::launchLibrary(parent, programDir, QStringLiteral("ErrorScan"), "CheckErrors", ui::LaunchStyle::QuietNamed,
                      [&](QFunctionPointer entry) {
                          reinterpret_cast<CheckErrorsProc>(entry)(connection.constData(), lines, 1);
                      });
}

void runDirectSearch(TdmData&, const DirectSearch& search, QWidget* parent)
{
    ui::prompter().inform(parent, ui::Prompter::Icon::Information,
                          QStringLiteral("Поиск по коду организации %1 и регистрационному номеру %2 "
                                         "появится вместе с окном поиска.")
                              .arg(search.organisationCode, search.registrationNumber));
}

} // namespace tolma::entry
