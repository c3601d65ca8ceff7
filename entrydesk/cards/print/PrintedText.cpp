#include "PrintedText.h"

#include <QHash>

namespace tolma::entry::print {

namespace {

/// How a registration card field differs from its displayed text.
struct Exception {
    /// Print the trimmed text.
    bool trimmed = false;
    /// The trimmed text of an empty field, printed as nothing.
    QString emptyText;
};

const QHash<QString, Exception>& registrationExceptions()
{
    static const QHash<QString, Exception> exceptions{
        {QStringLiteral("meDocNum1"), {true, {}}},
        {QStringLiteral("meZIP3"), {true, {}}},
        {QStringLiteral("meTERSON3"), {true, {}}},
        {QStringLiteral("meOKTMO"), {true, {}}},
        {QStringLiteral("meDateStart7"), {false, QStringLiteral(".  .")}},
        {QStringLiteral("meDateFinish7"), {false, QStringLiteral(".  .")}},
        {QStringLiteral("meDose7"), {false, QStringLiteral(",")}},
    };
    return exceptions;
}

} // namespace

QString printedText(Card card, const QString& field, const QString& shown)
{
    if (card != Card::Registration)
        return shown;
    const auto exception = registrationExceptions().constFind(field);
    if (exception == registrationExceptions().cend())
        return shown;
    const QString trimmed = shown.trimmed();
    if (exception->trimmed)
        return trimmed;
    return trimmed == exception->emptyText ? QString() : shown;
}

} // namespace tolma::entry::print
