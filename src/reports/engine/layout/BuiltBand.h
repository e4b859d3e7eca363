#pragma once

#include "reports/engine/layout/PageItem.h"
#include "reports/engine/model/TextObject.h"

#include <QString>
#include <utility>
#include <vector>

namespace zep3::reports {

// A band evaluated for the current row, not yet placed: its boxes (x from
// the left margin, y from the band's top) and the height it takes.
struct BuiltBand {
    double height = 0;
    std::vector<PageItem> items;
    // texts printed by objects that suppress repeats, remembered once placed
    std::vector<std::pair<const TextObject*, QString>> printedTexts;
    // further parts of a cross-table wider than the page, a page each
    std::vector<BuiltBand> continuations;
};

} // namespace zep3::reports
