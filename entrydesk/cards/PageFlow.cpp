/*
 * Lays out fixed-size white card pages in a grid: adding a page or resizing the followed viewport
 * calls reflow, which places the pages row by row and resizes the flow widget to enclose them.
 */
#include "cards/PageFlow.h"

#include <QEvent>

#include <algorithm>

namespace tolma::entry {

CardPage::CardPage(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // A paper form's rows are long; a narrower type keeps most of them on one line.
    QFont narrow = font();
    narrow.setStretch(QFont::Condensed);
    setFont(narrow);
    setFixedSize(Width, Height);
}

CardPage* PageFlow::addPage()
{
    auto* page = new CardPage(this);
    m_pages << page;
    // Before followWidthOf is called, the flow's own width stands in for the viewport's.
    reflow(m_viewport ? m_viewport->width() : width());
    return page;
}

void PageFlow::followWidthOf(QWidget* viewport)
{
    m_viewport = viewport;
    viewport->installEventFilter(this);
}

bool PageFlow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        reflow(m_viewport->width());
    return QWidget::eventFilter(watched, event);
}

int PageFlow::pagesPerRow(int availableWidth) { return std::max(1, availableWidth / CardPage::OuterWidth); }

void PageFlow::reflow(int availableWidth)
{
    const int perRow = pagesPerRow(availableWidth);
    for (int i = 0; i < m_pages.size(); ++i) {
        // At a width of 1000 a row holds 2 pages, so the third page sits at (2, 636).
        m_pages[i]->move(CardPage::OuterWidth * (i % perRow) + CardPage::Margin,
                         CardPage::OuterHeight * (i / perRow) + CardPage::Margin);
    }
    const int rows = (int(m_pages.size()) + perRow - 1) / perRow;
    const int columns = std::min(perRow, int(m_pages.size()));
    // Three pages at that width give 948 × 1268; with no pages the size stays one page, 474 × 634.
    resize(CardPage::OuterWidth * std::max(1, columns), CardPage::OuterHeight * std::max(1, rows));
}

} // namespace tolma::entry
