#pragma once

#include "core/Progress.h"
#include "db/ConnectionParams.h"
#include "db/DatabaseImage.h"

#include <QString>

namespace tolma::db {
class Database;
}

namespace tolma::recordshift {

/// The database file inside the package's archive and the archive's name.
inline constexpr char DistributionDatabase[] = "TOLMA.sqlite";
inline constexpr char DistributionArchive[] = "TOLMA_DST.zip";
/// Stages of a build, each one progress step.
constexpr int DistributionSteps = 10;

struct DistributionRequest {
    db::ConnectionParams source;  ///< the segment's working database, as the administrator
    int organisation = 0;
    QString parentFolder;         ///< where the folder OrgTOLMASetup_<code> is made (the user's documents)
    QString programDir;           ///< holds WISetup and script/reformWarnings192.sql
    QString password;             ///< of the archive; must not be empty
};

struct DistributionResult {
    QString folder;
    qint64 persons = 0;
};

/// The folder name of an organisation's package; throws tolma::Error for a
/// code that cannot name a folder.
QString packageFolderName(const QString& code);

/// Which rows of every registry table an organisation's database holds:
/// the dictionaries and the version whole, its persons with their documents
/// (oncology and death-cause ones only when it edits that form), following
/// the links so that every reference in the package is satisfied; nothing
/// of other persons, warnings or organisations.
QList<db::ImageTable> organisationImageTables(db::Database& db, int organisation);

/// Builds the distribution of one organisation: a new database of the
/// embedded engine with the schema, the dictionaries and exactly the
/// organisation's data, the organisation as its own ("Собственные данные"),
/// the warnings rebuilt, archived with AES-256 under the password, in the
/// folder OrgTOLMASetup_<code> together with TOLMA.ini for the organisation
/// and the installation files (WISetup). The folder is put in place whole:
/// after a failure an older package stays as it was. The working database
/// is tidied first, as for a copy.
DistributionResult buildDistribution(const DistributionRequest& request, Progress& progress);

} // namespace tolma::recordshift
