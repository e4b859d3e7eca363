#pragma once

#include "reports/engine/layout/PageItem.h"

#include <QSizeF>
#include <vector>

namespace zep3::reports {

// One prepared page: what painters and exporters draw.
struct Page {
    QSizeF size; // mm
    std::vector<PageItem> items;
};

using Pages = std::vector<Page>;

} // namespace zep3::reports
