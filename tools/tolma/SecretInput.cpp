/*
 * Returns the first line of the named file or of standard input. A file that cannot be opened
 * becomes an Error carrying the file's error text.
 */
#include "SecretInput.h"

#include "core/Error.h"

#include <QFile>

namespace tolma::cli {

QString readSecret(const QString& path)
{
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened)
        throw Error(QStringLiteral("Не удалось прочитать пароль из %1.").arg(path), file.errorString());
    QByteArray line = file.readLine();
    // Every trailing CR and LF is removed, so "pass\r\n" yields "pass". Empty input gives an empty
    // string.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace tolma::cli
