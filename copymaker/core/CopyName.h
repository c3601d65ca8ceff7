#pragma once

#include <QDate>
#include <QString>

namespace tolma::copymaker {

/// The archive name offered at start: @p folder, the prefix, then yymmdd of
/// @p date and ".ZIP" (prefix X on 7 March 2009: X090307.ZIP).
QString proposedCopyName(const QString& folder, const QString& prefix, const QDate& date);

/// Whether "Копия" may be pressed for @p fileName: a full name whose folder
/// exists and whose extension is .zip in any letter case.
bool copyNameAcceptable(const QString& fileName);

} // namespace tolma::copymaker
