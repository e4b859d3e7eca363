#pragma once

#include "reports/engine/expr/EvalContext.h"

namespace zep3::reports {

// Evaluates a compiled expression tree against a context. Arithmetic keeps
// integers integral; '/' always divides as real numbers; '+' joins texts
// when either side is a text.
class Evaluator {
public:
    static Value evaluate(const ExprNode& node, EvalContext& context);
    static Value binary(ExprNode::Op op, const Value& left, const Value& right);
};

} // namespace zep3::reports
