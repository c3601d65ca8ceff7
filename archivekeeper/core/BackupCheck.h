#pragma once

#include <QString>

namespace tolma::archivekeeper {

/// Refuses a file that cannot replace the working database: not a
/// database, damaged, without the registry's tables and columns, or of
/// another schema version. Throws tolma::Error saying which.
void checkBackupFile(const QString& file);

} // namespace tolma::archivekeeper
