#pragma once

#include "reports/engine/expr/Value.h"

#include <QString>
#include <memory>
#include <vector>

namespace zep3::reports {

// A node of a compiled expression. Names are resolved while parsing, so a
// node already knows whether it reads a field, a variable, a script
// function's parameter or an aggregate. Nodes do not change once compiled:
// which column of which dataset a field reads is the run's business.
struct ExprNode {
    enum class Kind {
        Literal,
        Field,      // alias."field"
        Variable,   // varRok, <varRok>
        Parameter,  // a script function's argument
        System,     // Line, Line#, Page#, TotalPages#, Now
        Property,   // Text, Value of the object being printed (handlers, highlights)
        Unary,
        Binary,
        Call,       // built-in scalar function
        ScriptCall, // function of the template's script
        Aggregate,  // Sum, Max, Min, Count, Avg over a data band
        If,         // if c then a else b
        Case        // case x of v: r, ... else d end
    };
    enum class Op { None, Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Not, Neg };
    enum class SystemValue { Line, LineRunning, Page, TotalPages, Now };

    Kind kind = Kind::Literal;
    Op op = Op::None;
    SystemValue system = SystemValue::Line;
    int offset = 0;   // in the expression's source
    Value literal;
    QString name;     // alias, variable, function or property name
    QString field;    // field name of a Field node
    QString band;     // data band of an Aggregate ("" = the nearest one)
    int index = -1;   // parameter, script function or aggregate id
    bool hasElse = false;
    std::vector<std::unique_ptr<ExprNode>> children;
};

} // namespace zep3::reports
