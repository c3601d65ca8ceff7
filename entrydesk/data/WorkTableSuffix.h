#pragma once

#include <QStringList>

namespace tolma::entry {

/// @p sql with every "_Temp_" (any letter case) replaced by "_Temp_" + @p suffix,
/// so that programs sharing one database keep their work tables apart.
QString applySuffix(const QString& sql, const QString& suffix);

/// A suffix from "0" to "998" that none of @p existingTables carries yet
/// ("_Temp_17PersList" carries 17), drawn at random; any of them when all are taken.
QString drawWorkTableSuffix(const QStringList& existingTables);

} // namespace tolma::entry
