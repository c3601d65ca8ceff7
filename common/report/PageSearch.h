#pragma once

#include <QString>
#include <optional>

namespace tolma::report {

struct Document;

/// A cell of a laid-out document: the sheet and the cell's index on it.
struct TextPosition {
    int page = 0;
    int cell = -1;  ///< -1: before the sheet's first cell
};

/// The next cell after @p from whose text holds @p needle, ignoring case and
/// the difference of ё and е; past the last sheet it goes on from the first.
/// Nothing when no cell holds it or @p needle is blank.
std::optional<TextPosition> findText(const Document& document, const QString& needle, TextPosition from);

} // namespace tolma::report
