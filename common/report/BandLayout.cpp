/*
 * Turns a band template into laid cells with their final text and line breaks, grows them to fit,
 * and places them on a page as positioned text fragments and rules. layout() calls fill() for each
 * cell, then grow(). place() shifts each laid cell by the band's origin and calls placedCell(),
 * which aligns the block of lines vertically and each line horizontally, cuts lines into fragments
 * along the text runs, and appends underline and frame rules to the page. All measurements are
 * millimetres from the shared MetricsCache, compared with a 0.001 mm tolerance.
 */
#include "report/BandLayout.h"

#include "report/FontMap.h"
#include "report/Report.h"

#include <algorithm>

namespace tolma::report {

namespace {

// Tolerance for comparing positions, so rounding in summed widths and heights does not make cells
// look misaligned or clipped.
constexpr double kEpsilon = 0.001;  // millimetres

bool same(double a, double b)
{
    return std::abs(a - b) < kEpsilon;
}

double contentWidth(const CellTemplate& cell)
{
    // Padding is taken on both sides; a cell narrower than twice its padding gets 0, not a
    // negative width.
    return std::max(0.0, cell.width - 2 * cell.padding);
}

double lineLeft(const CellTemplate& cell, const QRectF& rect, double lineWidth)
{
    const double left = rect.left() + cell.padding;
    switch (cell.halign) {
    case HAlign::Center:
        return left + (contentWidth(cell) - lineWidth) / 2;
    case HAlign::Right:
        return left + contentWidth(cell) - lineWidth;
    case HAlign::Left:
        break;
    }
    return left;
}

double blockTop(const CellTemplate& cell, const QRectF& rect, double blockHeight)
{
    switch (cell.valign) {
    case VAlign::Center:
        // No vertical padding is applied. Example: rect height 10, block 4 gives top + 3; a block
        // taller than the rect starts above its top.
        return rect.top() + (rect.height() - blockHeight) / 2;
    case VAlign::Bottom:
        return rect.bottom() - blockHeight;
    case VAlign::Top:
        break;
    }
    return rect.top();
}

void addFrame(const CellTemplate& cell, const QRectF& rect, QList<Rule>& rules)
{
    const Frame& frame = cell.frame;
    // Each marked side is its own rule along the rect's edge, drawn with the cell's frame width.
    if (frame.left)
        rules.append({QLineF(rect.topLeft(), rect.bottomLeft()), cell.frameWidth});
    if (frame.top)
        rules.append({QLineF(rect.topLeft(), rect.topRight()), cell.frameWidth});
    if (frame.right)
        rules.append({QLineF(rect.topRight(), rect.bottomRight()), cell.frameWidth});
    if (frame.bottom)
        rules.append({QLineF(rect.bottomLeft(), rect.bottomRight()), cell.frameWidth});
}

} // namespace

QString LaidCell::text() const
{
    QString result;
    // Runs are joined in order; line spans index into this joined text.
    for (const TextRun& run : runs)
        result += run.text;
    return result;
}

LaidBand BandLayout::layout(const BandTemplate& band, const Lookup& lookup) const
{
    LaidBand laid;
    // Starts at the template height; grow() only adds to it.
    laid.height = band.height;
    laid.cells.reserve(band.cells.size());
    for (const CellTemplate& cell : band.cells)
        laid.cells.append(fill(cell, lookup));
    grow(laid);
    return laid;
}

LaidCell BandLayout::fill(const CellTemplate& cell, const Lookup& lookup) const
{
    LaidCell laid;
    laid.cell = &cell;
    laid.rect = QRectF(cell.left, cell.top, cell.width, cell.height);
    // A named cell with a filled value from the report shows that value as one run in place of its
    // template runs and placeholders; unnamed cells never ask.
    const std::optional<QString> value = cell.name.isEmpty() ? std::nullopt : m_report.filledValue(cell.name);
    if (value) {
        laid.runs.append({*value, cell.underline});
    } else {
        for (const TextRun& run : cell.runs)
            laid.runs.append({fillPlaceholders(run.text, lookup, cell.name), run.underline || cell.underline});
    }
    // The whole filled text is compared; a match leaves no runs, so the text broken below is
    // empty.
    if (!cell.blankWhen.isEmpty() && cell.blankWhen.contains(laid.text()))
        laid.runs.clear();
    laid.lines = breakLines(laid.text(), m_metrics.of(cell.font), contentWidth(cell), cell.wrap);
    return laid;
}

double BandLayout::neededHeight(const LaidCell& laid) const
{
    // Line count times pitch, as placedCell() computes the block. Example: 3 lines of 4.2 mm with
    // 0.3 mm spacing need 13.5 mm.
    return laid.lines.size() * (m_metrics.of(laid.cell->font).lineHeight() + laid.cell->lineSpacing);
}

void BandLayout::grow(LaidBand& band) const
{
    QList<qsizetype> growing;
    for (qsizetype i = 0; i < band.cells.size(); ++i)
        if (band.cells.at(i).cell->grow)
            growing.append(i);
    // Stable, so cells with equal tops keep template order.
    std::stable_sort(growing.begin(), growing.end(), [&band](qsizetype a, qsizetype b) {
        return band.cells.at(a).cell->top < band.cells.at(b).cell->top;
    });
    for (const qsizetype index : growing) {
        // Copied before the loop, because the loop also grows this cell's own rect, which matches
        // itself as the same row.
        const QRectF grower = band.cells.at(index).rect;
        const double extra = neededHeight(band.cells.at(index)) - grower.height();
        // Cells never shrink: a cell needing less than its height is skipped.
        if (extra < kEpsilon)
            continue;
        for (LaidCell& other : band.cells) {
            // Example: grower 10–15 needing 8 mm gives extra 3; a cell 10–15 becomes 10–18, a cell
            // starting at 15 moves to 18, and a cell spanning 5–12 stays as it is.
            if (same(other.rect.top(), grower.top()) && same(other.rect.bottom(), grower.bottom()))
                other.rect.setHeight(other.rect.height() + extra);
            else if (other.rect.top() > grower.bottom() - kEpsilon)
                other.rect.translate(0, extra);
        }
        band.height += extra;
    }
}

void BandLayout::place(const LaidBand& band, QPointF origin, BandKind kind, int bandIndex, Page& page) const
{
    for (const LaidCell& laid : band.cells) {
        // Only the placed copy is moved to paper coordinates; the laid band keeps band
        // coordinates.
        PlacedCell placed = placedCell(laid, laid.rect.translated(origin), page);
        placed.band = kind;
        placed.bandIndex = bandIndex;
        page.cells.append(std::move(placed));
    }
}

PlacedCell BandLayout::placedCell(const LaidCell& laid, const QRectF& rect, Page& page) const
{
    const CellTemplate& cell = *laid.cell;
    const TextMetrics& metrics = m_metrics.of(cell.font);
    PlacedCell placed;
    placed.name = cell.name;
    placed.rect = rect;
    placed.text = laid.text();
    placed.font = cell.font;
    const double pitch = metrics.lineHeight() + cell.lineSpacing;
    const double blockHeight = laid.lines.size() * pitch;
    // Clipped when the block of lines is taller than the cell.
    placed.clipped = blockHeight > rect.height() + kEpsilon;
    double top = blockTop(cell, rect, blockHeight);
    for (const LineSpan& span : laid.lines) {
        const double lineTop = top;
        top += pitch;
        // Lines wholly above or below the rect are dropped but still advance top; partly visible
        // lines are kept.
        if (lineTop >= rect.bottom() - kEpsilon || top <= rect.top() + kEpsilon)
            continue;
        const double lineWidth = metrics.width(placed.text.mid(span.start, span.length));
        // A line wider than the content area also marks the cell clipped.
        placed.clipped = placed.clipped || lineWidth > contentWidth(cell) + kEpsilon;
        const double x = lineLeft(cell, rect, lineWidth);
        TextLine line{lineTop + metrics.ascent(), {}};
        qsizetype runStart = 0;
        // runStart walks the runs' positions in the joined text; each run is intersected with the
        // span. Example: runs "ab" and "cdef", span start 1 length 3 give "b" from the first run
        // and "cd" from the second.
        for (const TextRun& run : laid.runs) {
            const qsizetype from = std::max(runStart, span.start);
            const qsizetype to = std::min(runStart + run.text.size(), span.start + span.length);
            runStart += run.text.size();
            if (from >= to)
                continue;
            // The fragment's x is the line's x plus the width of the line text before it; widths
            // add up only because kerning is off.
            const Fragment fragment{x + metrics.width(placed.text.mid(span.start, from - span.start)),
                                    placed.text.mid(from, to - from)};
            if (run.underline) {
                // The underline sits at baseline plus the font's underline position and spans the
                // fragment's width.
                const double y = line.baseline + metrics.underlinePosition();
                page.rules.append({QLineF(fragment.x, y, fragment.x + metrics.width(fragment.text), y),
                                   metrics.lineWidth()});
            }
            line.fragments.append(fragment);
        }
        placed.lines.append(line);
    }
    // Frames follow the underlines, on the cell's rect in paper coordinates.
    addFrame(cell, rect, page.rules);
    return placed;
}

} // namespace tolma::report
