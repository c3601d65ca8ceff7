/*
 * Starts work that runs outside the main menu's own dialogs. One helper runs the external error
 * check for one person. The other runs a search directly, with card and document-list objects
 * built just for that search.
 */
#include "shell/Launches.h"

#include "data/TdmData.h"
#include "search/TfSearch.h"
#include "shell/DocumentCards.h"
#include "shell/DocumentListLauncher.h"
#include "shell/KeyboardLayouts.h"

#include "core/TextCodecs.h"
#include "ui/LibraryLaunch.h"

namespace tolma::entry {

void runErrorCheck(const QString& programDir, const QString& connectionString, qint64 person, QWidget* parent)
{
    const QByteArray connection = toWindows1251(connectionString);
    const QByteArray line = QByteArray::number(person);
    // The entry point takes a Windows-1251 connection string and an array of person-id text lines
    // with their count; here there is one line.
    const char* lines[] = {line.constData()};
    ui::launchLibrary(parent, programDir, QStringLiteral("ErrorScan"), "CheckErrors", ui::LaunchStyle::QuietNamed,
                      [&](QFunctionPointer entry) {
                          reinterpret_cast<CheckErrorsProc>(entry)(connection.constData(), lines, 1);
                      });
}

void runDirectSearch(TdmData& data, const DirectSearch& search, const QString& programDir, QWidget* parent)
{
    // The cards and the launcher are declared before the search window that refers to them, so
    // they outlive it.
    RegistryCards cards(data, programDir);
    DocumentListLauncher documentLists(data, cards);
    TfSearch window(data, documentLists, keyboardLayouts(), parent);
    window.searchRegistration(search.organisationCode, search.registrationNumber);
}

} // namespace tolma::entry
