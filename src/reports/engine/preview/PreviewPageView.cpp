/*
 * Draws one page, measured in millimetres, in a widget that resizes itself to the zoomed page.
 * Size, content and mark share the scale of pxPerMm(), so they stay aligned. The page is held by
 * pointer and must outlive its display.
 */
#include "reports/engine/preview/PreviewPageView.h"

#include "reports/engine/render/PagePainter.h"

#include <QPainter>

namespace zep3::reports {

PreviewPageView::PreviewPageView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

void PreviewPageView::setPage(const Page* page)
{
    m_page = page;
    // A mark belongs to the page shown before, so callers set a new one after setPage().
    m_mark = QRectF();
    updateGeometry();
    resize(sizeHint());
    update();
}

void PreviewPageView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    resize(sizeHint());
    update();
}

void PreviewPageView::setMark(const QRectF& rectMm)
{
    m_mark = rectMm;
    update();
}

double PreviewPageView::pxPerMm() const
{
    // 100 % is the page's real size on the screen
    return logicalDpiX() / 25.4 * m_zoom;
}

QSize PreviewPageView::sizeHint() const
{
    if (!m_page)
        return {200, 200};
    // The extra pixel makes up for the cut fraction: 210 mm at 96 dpi and zoom 1.0 is 793.7,
    // giving 794.
    return QSize(int(m_page->size.width() * pxPerMm()) + 1, int(m_page->size.height() * pxPerMm()) + 1);
}

void PreviewPageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_page)
        return;
    PagePainter::paint(p, *m_page, pxPerMm());
    if (m_mark.isValid()) {
        const double s = pxPerMm();
        QColor c(255, 200, 0, 90);
        p.fillRect(QRectF(m_mark.x() * s, m_mark.y() * s, m_mark.width() * s, m_mark.height() * s), c);
    }
}

} // namespace zep3::reports
