#pragma once

#include <QRectF>
#include <QWidget>

namespace tolma::report {

struct Page;

/// One sheet drawn on screen as paper at a zoom, 1 being its true size.
class PageView : public QWidget {
    Q_OBJECT

public:
    explicit PageView(QWidget* parent = nullptr);

    void setPage(const Page* page);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    /// Marks a found cell; millimetres on the paper, empty for none.
    void setHighlight(const QRectF& rect);
    /// The sheet's width in pixels at zoom 1.
    double paperWidth() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF pixelsPerMm() const;

    const Page* m_page = nullptr;
    double m_zoom = 1;
    QRectF m_highlight;
};

} // namespace tolma::report
