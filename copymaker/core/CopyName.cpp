#include "CopyName.h"

#include <QDir>
#include <QFileInfo>

namespace tolma::copymaker {

QString proposedCopyName(const QString& folder, const QString& prefix, const QDate& date)
{
    return QDir(folder).filePath(prefix + date.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".ZIP"));
}

bool copyNameAcceptable(const QString& fileName)
{
    // The name is asked for in full, folder included.
    const QFileInfo file(fileName);
    return file.isAbsolute() && file.dir().exists() && fileName.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

} // namespace tolma::copymaker
