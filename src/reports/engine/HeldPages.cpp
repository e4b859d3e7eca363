/*
 * Hands held pages to a visitor in order, without copying them.
 */
#include "reports/engine/HeldPages.h"

#include <algorithm>

namespace zep3::reports {

void HeldPages::forEach(int from, const Visit& visit)
{
    // A negative from starts at page 0.
    for (int i = std::max(0, from); i < count(); ++i)
        if (!visit(i, pages_[size_t(i)]))
            return;
}

} // namespace zep3::reports
