/*
 * Converts Qt text to and from the Windows-1251 bytes of narrow strings.
 */
#include "core/TextCodecs.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tolma {

QByteArray toWindows1251(const QString& text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

QString fromWindows1251(const char* text)
{
    QStringDecoder decoder("windows-1251");
    // A null pointer gives a null QString and is not decoded.
    return text ? decoder.decode(QByteArrayView(text)) : QString();
}

} // namespace tolma
