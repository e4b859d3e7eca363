#pragma once

#include "reports/engine/expr/ExprNode.h"
#include "reports/engine/expr/Value.h"

#include <vector>

namespace zep3::reports {

// Where an expression gets its data while it is evaluated: the layout
// answers fields, variables, line and page numbers and aggregates; a script
// function's frame answers its parameters.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual Value field(const ExprNode& node) = 0;
    virtual Value variable(const QString& name) = 0;
    virtual Value system(ExprNode::SystemValue which) = 0;
    virtual Value aggregate(const ExprNode& node) = 0;
    virtual Value callScript(int function, std::vector<Value> args) = 0;
    virtual Value parameter(int) { return {}; }
    virtual Value property(const QString&) { return {}; }
    virtual void setProperty(const QString&, const Value&) {}
};

} // namespace zep3::reports
