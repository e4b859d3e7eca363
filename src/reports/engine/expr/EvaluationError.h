#pragma once

#include "reports/engine/ReportError.h"

namespace zep3::reports {

struct ExprNode;

// A fault found while an expression runs (a runaway recursion, too much
// work for one value). It names the node where it happened; the engine
// turns that into the file, line and column of the template.
class EvaluationError : public ReportError {
public:
    EvaluationError(const ExprNode& node, QString message) : ReportError(std::move(message)), m_node(&node) {}
    const ExprNode& node() const { return *m_node; }

private:
    const ExprNode* m_node;
};

} // namespace zep3::reports
