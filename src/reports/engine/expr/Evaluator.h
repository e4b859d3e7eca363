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
// instead of wrapping; so are a text's length and, within a run, all script
// calls and all evaluation work. A limit reached throws EvaluationError.
class Evaluator {
public:
    static constexpr int maxDepth = 3000;            // nested nodes being evaluated
    static constexpr int maxScriptDepth = 64;        // script functions within each other
    static constexpr qint64 maxScriptCalls = 100000; // script calls for one value
    // Limits of a whole run (while a RunBudget lives), so that values each
    // within the limits above cannot add up to minutes or gigabytes:
    static constexpr qint64 maxScriptCallsPerRun = 1000000;
    // evaluated nodes, and one more per 64 characters of every text made
    static constexpr qint64 maxStepsPerRun = 200000000;
    // characters of one text value: what a spreadsheet cell holds
    static constexpr qsizetype maxTextLength = 32767;

    // Counts the work of one run on this thread while it lives.
    class RunBudget {
    public:
        RunBudget();
        ~RunBudget();
        RunBudget(const RunBudget&) = delete;
        RunBudget& operator=(const RunBudget&) = delete;

    private:
        bool m_outer;
    };

    static Value evaluate(const ExprNode& node, EvalContext& context);
    static Value binary(ExprNode::Op op, const Value& left, const Value& right);

private:
    static Value evaluateNode(const ExprNode& node, EvalContext& context);
};

} // namespace zep3::reports
