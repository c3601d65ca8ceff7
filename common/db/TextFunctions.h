#pragma once

#include <QString>
#include <optional>

namespace tolma::db {

/// What ci() computes: upper case, Ё as Е, trailing blanks removed; the key
/// under which Cyrillic names match regardless of case and of ё/е.
QString caseInsensitiveKey(const QString& text);

/// What dmy() computes: "dd.mm.yyyy", two blanks for an unknown day or month;
/// a null string when the year is unknown.
QString dateText(std::optional<int> year, std::optional<int> month, std::optional<int> day);

} // namespace tolma::db
