#pragma once

#include "reports/engine/layout/PageItem.h"

#include <QMarginsF>
#include <QSizeF>
#include <vector>

namespace zep3::reports {

// One prepared page: what painters and exporters draw.
struct Page {
    QSizeF size; // mm
    QMarginsF margins; // of the page's design, mm (spreadsheet page setup)
    std::vector<PageItem> items;
};

using Pages = std::vector<Page>;

} // namespace zep3::reports
