#pragma once

#include "db/Database.h"

#include <QMap>
#include <QStringList>

namespace tolma::test {

/// Every row of a table as text, sorted, with values written alike on both
/// engines (dates as ISO text, numbers without trailing zeros).
QStringList tableRows(db::Database& db, const QString& table, const QStringList& columns);

/// tableRows() of each registry table by name, all its columns.
QMap<QString, QStringList> registryContent(db::Database& db, const QStringList& tables);

} // namespace tolma::test
