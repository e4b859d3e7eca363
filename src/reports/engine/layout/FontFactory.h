#pragma once

#include "reports/engine/model/TextStyle.h"

#include <QFont>

namespace zep3::reports {

// The QFont of a text style. Arial is served by Liberation Sans where Arial
// itself is not installed (metric-compatible, so layouts do not move).
class FontFactory {
public:
    static QFont font(const TextStyle& style);
    static void installSubstitutions();
};

} // namespace zep3::reports
