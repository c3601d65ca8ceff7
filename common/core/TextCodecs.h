#pragma once

#include <QByteArray>
#include <QString>

namespace tolma {

/// Narrow texts that cross a library boundary are Windows-1251.
QByteArray toWindows1251(const QString& text);
QString fromWindows1251(const char* text);

} // namespace tolma
