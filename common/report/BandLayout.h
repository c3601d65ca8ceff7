#pragma once

#include "report/LineBreaker.h"
#include "report/PageModel.h"
#include "report/Placeholders.h"
#include "report/ReportTemplate.h"

#include <QList>
#include <QPointF>
#include <QRectF>

namespace tolma::report {

class MetricsCache;
class Report;

/// A cell of one band instance: its final text, broken into lines, and its
/// place in the band after growth.
struct LaidCell {
    const CellTemplate* cell = nullptr;
    QRectF rect;  ///< millimetres from the band's top left corner
    QList<TextRun> runs;
    QList<LineSpan> lines;

    QString text() const;
};

/// One instance of a band: a data row, a header block, a page footer.
struct LaidBand {
    double height = 0;
    QList<LaidCell> cells;
};

/// Lays out one band: fills its cells, breaks their text and applies growth.
/// A growing cell that needs more height takes it; the cells of its row (same
/// top and bottom) grow with it; every cell starting at or below its old
/// bottom moves down by as much, and so does the band's bottom. Cells never
/// shrink. Growing cells are handled from the top down, each seeing the
/// growth of those above it.
class BandLayout {
public:
    BandLayout(const Report& report, MetricsCache& metrics) : m_report(report), m_metrics(metrics) {}

    /// @p lookup answers the placeholders of the band's texts.
    LaidBand layout(const BandTemplate& band, const Lookup& lookup) const;

    /// Puts @p band on @p page with its top left corner at @p origin (millimetres on the paper).
    void place(const LaidBand& band, QPointF origin, BandKind kind, int bandIndex, Page& page) const;

    /// The height the text of @p cell needs.
    double neededHeight(const LaidCell& cell) const;

private:
    LaidCell fill(const CellTemplate& cell, const Lookup& lookup) const;
    void grow(LaidBand& band) const;
    PlacedCell placedCell(const LaidCell& cell, const QRectF& rect, Page& page) const;

    const Report& m_report;
    MetricsCache& m_metrics;
};

} // namespace tolma::report
