#pragma once

#include <QStringList>
#include <optional>

namespace tolma::entry {

/// The direct search of a three-argument start: organisation code (OKPO) and
/// registration card number.
struct DirectSearch {
    QString organisationCode;
    QString registrationNumber;
};

/// What EntryDesk takes from its command line.
struct StartupArguments {
    /// Argument 1: overrides the database name and prefixes every caption.
    QString databaseOverride;
    /// Only exactly three arguments start a direct search.
    std::optional<DirectSearch> directSearch;

    /// "<prefix> <title>" when there is a prefix, else the title.
    QString prefixed(const QString& title) const;
};

/// The arguments after the program name.
StartupArguments parseStartupArguments(const QStringList& arguments);

} // namespace tolma::entry
