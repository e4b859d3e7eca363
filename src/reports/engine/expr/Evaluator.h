#pragma once

#include "reports/engine/expr/EvalContext.h"

namespace zep3::reports {

// Evaluates a compiled expression tree against a context. Arithmetic keeps
// integers integral; '/' always divides as real numbers; '+' joins texts
// when either side is a text.
//
// Every evaluation is bounded: nesting (script functions calling each other
// included) and the number of script calls made for one value are limited,
// and integer arithmetic that would overflow is done in real numbers
// instead of wrapping. A limit reached throws EvaluationError.
class Evaluator {
public:
    static constexpr int maxDepth = 3000;            // nested nodes being evaluated
    static constexpr int maxScriptDepth = 64;        // script functions within each other
    static constexpr qint64 maxScriptCalls = 100000; // script calls for one value

    static Value evaluate(const ExprNode& node, EvalContext& context);
    static Value binary(ExprNode::Op op, const Value& left, const Value& right);
};

} // namespace zep3::reports
