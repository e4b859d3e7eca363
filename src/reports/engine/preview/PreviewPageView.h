#pragma once

#include "reports/engine/layout/Page.h"

#include <QRectF>
#include <QWidget>

namespace zep3::reports {

// Shows one prepared page at a zoom, with an optional marked box (a find hit).
class PreviewPageView : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPageView(QWidget* parent = nullptr);

    void setPage(const Page* page);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    void setMark(const QRectF& rectMm);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pxPerMm() const;

    const Page* m_page = nullptr;
    double m_zoom = 1.0;
    QRectF m_mark;
};

} // namespace zep3::reports
