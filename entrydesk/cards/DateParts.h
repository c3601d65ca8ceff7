#pragma once

#include "core/Error.h"

#include <QStringList>

namespace tolma::entry {

/// The year, month and day parts of a "dd.mm.yyyy" field text, trimmed:
/// a part left blank is empty, which the statement builder stores as NULL.
struct DateParts {
    QString year, month, day;

    explicit DateParts(const QString& text)
        : year(text.mid(6).trimmed()), month(text.mid(3, 2).trimmed()), day(text.mid(0, 2).trimmed())
    {
    }
    QStringList values() const { return {year, month, day}; }
};

/// A typed whole number; throws tolma::Error naming the text when it is none.
inline int wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("«%1» не является целым числом.").arg(text.trimmed()));
    return value;
}

} // namespace tolma::entry
