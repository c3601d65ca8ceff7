#pragma once

#include "report/ReportTemplate.h"

#include <QByteArray>
#include <QString>

namespace tolma::report {

/// Reads a printout template written as JSON (see docs/report.md). Every
/// mistake in it — bad JSON, an unknown key or style, a misspelt value, a
/// cell name used twice — throws tolma::Error naming the file and the place,
/// so a template changed by hand fails at once rather than printing wrong.
class TemplateLoader {
public:
    static ReportTemplate fromFile(const QString& path);
    /// @p origin names the template in messages (a file name).
    static ReportTemplate fromJson(const QByteArray& json, const QString& origin);
};

} // namespace tolma::report
