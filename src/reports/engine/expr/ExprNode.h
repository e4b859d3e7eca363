#pragma once

#include "reports/engine/expr/Value.h"

#include <QString>
#include <memory>
#include <vector>

namespace zep3::reports {

// A node of a compiled expression. Names are resolved while parsing, so a
// node already knows whether it reads a field, a variable, a script
// function's parameter or an aggregate; the data-dependent part (which
// column of which dataset) is bound once per run into the slots.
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

    // bound per run: the dataset slot and column a Field reads
    mutable int aliasSlot = -1;
    mutable int fieldSlot = -1;
};

} // namespace zep3::reports
