#pragma once

#include "reports/engine/expr/ExprNode.h"

#include <QColor>
#include <memory>
#include <optional>

namespace zep3::reports {

// A change of look that applies while its condition holds (red cells).
struct Highlight {
    std::unique_ptr<ExprNode> condition;
    QColor color;  // invalid: unchanged
    QColor fill;   // invalid: unchanged
    std::optional<bool> bold;
    std::optional<bool> italic;
};

} // namespace zep3::reports
