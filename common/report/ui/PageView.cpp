/*
 * Shows one laid-out Page on a dark desk, scaled from millimetres to pixels by the logical DPI
 * times the zoom. Setters store their state, resize the widget to sizeHint() and repaint. The view
 * keeps the Page pointer without owning it.
 */
#include "report/ui/PageView.h"

#include "report/PageModel.h"
#include "report/PagePainter.h"

#include <QPainter>

namespace tolma::report {

namespace {

constexpr int kGap = 12;  // pixels of desk around the paper

} // namespace

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
}

void PageView::setPage(const Page* page)
{
    m_page = page;
    m_highlight = {};
    updateGeometry();
    resize(sizeHint());
    update();
}

void PageView::setZoom(double zoom)
{
    m_zoom = zoom;
    resize(sizeHint());
    update();
}

void PageView::setHighlight(const QRectF& rect)
{
    m_highlight = rect;
    update();
}

QPointF PageView::pixelsPerMm() const
{
    // At 96 logical DPI this gives about 3.78 pixels per millimetre.
    return {logicalDpiX() / 25.4, logicalDpiY() / 25.4};
}

double PageView::paperWidth() const
{
    return m_page ? m_page->size.width() * pixelsPerMm().x() : 0;
}

QSize PageView::sizeHint() const
{
    if (!m_page)
        return {2 * kGap, 2 * kGap};
    const QPointF scale = pixelsPerMm() * m_zoom;
    // For example, 210 mm paper at 96 DPI and zoom 1 gives 210 × 3.78, truncated to 793, plus 24
    // for the gaps, so 817 pixels.
    return QSize(int(m_page->size.width() * scale.x()) + 2 * kGap, int(m_page->size.height() * scale.y()) + 2 * kGap);
}

void PageView::paintEvent(QPaintEvent*)
{
    if (!m_page)
        return;
    QPainter painter(this);
    const QPointF scale = pixelsPerMm() * m_zoom;
    painter.translate(kGap, kGap);
    painter.fillRect(QRectF(0, 0, m_page->size.width() * scale.x(), m_page->size.height() * scale.y()), Qt::white);
    if (!m_highlight.isEmpty())
        painter.fillRect(QRectF(m_highlight.left() * scale.x(), m_highlight.top() * scale.y(),
                                m_highlight.width() * scale.x(), m_highlight.height() * scale.y()),
                         QColor(255, 230, 0, 140));
    painter.setRenderHint(QPainter::Antialiasing);
    // This transform is combined with the gap translation rather than replacing it. The highlight
    // is filled first, so the page's text and lines lie over it.
    painter.setTransform(twipsToDevice(*this, m_zoom), true);
    paintPage(painter, *m_page);
}

} // namespace tolma::report
