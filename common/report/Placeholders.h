#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tolma::report {

/// The value of a "{name}" placeholder, or nothing when the name is unknown.
using Lookup = std::function<std::optional<QString>(const QString& name)>;

/// Replaces every "{name}" in a template text, name being Latin letters,
/// digits and '_' starting with a letter; other braces print as they stand.
/// An unknown name throws tolma::Error naming @p cell: a misspelt column
/// must not print as an empty cell.
QString fillPlaceholders(const QString& text, const Lookup& lookup, const QString& cell);

} // namespace tolma::report
