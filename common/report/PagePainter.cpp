/*
 * Paints one page through QPainter in twips: every rule first, then each cell's text lines over
 * them. The font is switched only when a cell's font differs from the previous one, and
 * save/restore leaves the caller's painter state as it was.
 */
#include "report/PagePainter.h"

#include "report/FontMap.h"
#include "report/PageModel.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace tolma::report {

namespace {

// Millimetres on the paper to the painter's twips.
QPointF twips(double x, double y)
{
    return {x * kTwipsPerMm, y * kTwipsPerMm};
}

void paintText(QPainter& painter, const PlacedCell& cell)
{
    // Only clipped cells get a clip; IntersectClip keeps any clip the caller set, and restore
    // drops the cell's clip before the next cell.
    if (cell.clipped) {
        painter.save();
        const QRectF& r = cell.rect;
        painter.setClipRect(QRectF(twips(r.left(), r.top()), twips(r.right(), r.bottom())), Qt::IntersectClip);
    }
    for (const TextLine& line : cell.lines)
        for (const Fragment& fragment : line.fragments)
            painter.drawText(twips(fragment.x, line.baseline), fragment.text);
    if (cell.clipped)
        painter.restore();
}

} // namespace

void paintPage(QPainter& painter, const Page& page)
{
    painter.save();
    QPen pen(Qt::black);
    // Square caps extend each line by half its width, so frame sides meet at the corners without a
    // notch.
    pen.setCapStyle(Qt::SquareCap);
    for (const Rule& rule : page.rules) {
        pen.setWidthF(rule.width * kTwipsPerMm);
        painter.setPen(pen);
        painter.drawLine(QLineF(twips(rule.line.x1(), rule.line.y1()), twips(rule.line.x2(), rule.line.y2())));
    }
    painter.setPen(Qt::black);
    // Starts from the default FontSpec, so cells in the default font need no setFont call.
    FontSpec current;
    painter.setFont(twipsFont(current));
    for (const PlacedCell& cell : page.cells) {
        if (cell.lines.isEmpty())
            continue;
        if (!(cell.font == current)) {
            current = cell.font;
            painter.setFont(twipsFont(current));
        }
        paintText(painter, cell);
    }
    painter.restore();
}

QTransform twipsToDevice(const QPaintDevice& device, double zoom)
{
    // A twip is 1/1440 inch: on a 96 dpi device at zoom 1 the scale is 96/1440, so 1440 twips
    // become 96 pixels.
    return QTransform::fromScale(zoom * device.logicalDpiX() / 1440.0, zoom * device.logicalDpiY() / 1440.0);
}

} // namespace tolma::report
