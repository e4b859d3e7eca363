#pragma once

#include "reports/engine/layout/BuiltBand.h"

#include <functional>

namespace zep3::reports {

// Cuts a built band that is taller than the space left on a page: boxes
// above the cut stay, boxes below it move to the continuation, and a box
// crossing the cut keeps above it the lines of its text that fit there and
// continues below with the rest. Boxes that reached the band's bottom reach
// the continuation's bottom too, so a ruled row stays ruled on both pages.
class BandSplitter {
public:
    struct TextParts {
        QString head;
        QString tail;
    };
    // the text lines of a box that fit a height, and the rest
    using CutText = std::function<TextParts(const PageItem& item, double heightMm)>;
    // the height a box needs for its text
    using Measure = std::function<double(const PageItem& item)>;

    struct Parts {
        BuiltBand head; // exactly `cut` high
        BuiltBand tail;
    };
    static Parts split(BuiltBand band, double cut, const CutText& cutText, const Measure& measure);
};

} // namespace zep3::reports
