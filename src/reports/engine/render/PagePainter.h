#pragma once

#include "reports/engine/layout/Page.h"

class QPainter;

namespace zep3::reports {

// Paints a prepared page with QPainter: preview, printing and PDF share it.
// The page's top left corner goes to the painter's origin; pxPerMm is the
// device's pixels per millimetre at the wanted zoom.
class PagePainter {
public:
    static void paint(QPainter& painter, const Page& page, double pxPerMm);
    static void paintItem(QPainter& painter, const PageItem& item, double pxPerMm, bool withFill = true);
};

} // namespace zep3::reports
