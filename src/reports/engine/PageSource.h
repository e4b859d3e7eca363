#pragma once

#include "reports/engine/layout/Page.h"

#include <functional>

namespace zep3::reports {

// A report's pages by number (from 0), as the preview shows, finds and
// prints them: held whole (HeldPages) or laid out again on demand
// (PageWindow), so that the preview need not hold every page.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int count() const = 0;
    // a copy of page `index` (0 <= index < count())
    virtual Page page(int index) = 0;
    // Hands pages from..count()-1 in order to `visit` until it returns false.
    // What visit throws leaves forEach.
    using Visit = std::function<bool(int index, const Page& page)>;
    virtual void forEach(int from, const Visit& visit) = 0;
};

} // namespace zep3::reports
