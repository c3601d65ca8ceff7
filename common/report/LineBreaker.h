#pragma once

#include <QList>
#include <QString>

namespace tolma::report {

class TextMetrics;

/// A line of a text: where it starts in the text and how many characters it holds.
struct LineSpan {
    qsizetype start = 0;
    qsizetype length = 0;

    bool operator==(const LineSpan&) const = default;
};

/// Breaks @p text into the lines a cell @p width millimetres wide prints.
/// '\n' always starts a new line. With @p wrap a line breaks at the last
/// blank that lets it fit; the blanks at that break are dropped, blanks
/// leading a paragraph are kept. A word wider than the cell breaks after
/// its last character that fits. Without @p wrap each paragraph is one line.
QList<LineSpan> breakLines(const QString& text, const TextMetrics& metrics, double width, bool wrap);

} // namespace tolma::report
