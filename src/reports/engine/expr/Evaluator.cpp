/*
 * Walks a compiled expression tree and computes its value. evaluate() wraps each node: it charges
 * the work, guards the depth, lets evaluateNode() do the step and then checks the length of a
 * resulting text. evaluateNode() recurses through evaluate(), so no child escapes the limits, and
 * leaves data, aggregates and script functions to the EvalContext. The counters live in one Budget
 * per thread, raised and lowered by small scope objects so that a thrown EvaluationError leaves
 * the nesting depths balanced. A RunBudget must be alive for the limits of a whole run to apply.
 */
#include "reports/engine/expr/Evaluator.h"

#include "reports/engine/expr/BuiltinFunctions.h"
#include "reports/engine/expr/EvaluationError.h"

#include <cmath>
#include <limits>

namespace zep3::reports {

namespace {

// Decides between integer and real arithmetic. Null and booleans count as integers, so adding a
// null to an integer does not turn the result into a real.
bool integral(const Value& v)
{
    return v.isNull() || v.type() == Value::Type::Int || v.type() == Value::Type::Bool;
}

// How deep the evaluations on this thread are, and the script calls made
// since the value being computed began: the outermost evaluation, or one row
// of an aggregate (each row is a value of its own: a sum over many rows may
// call a function many times).
struct Budget {
    int depth = 0;
    int rootDepth = 0; // an evaluation entered at this depth starts a new value
    int scriptDepth = 0;
    qint64 scriptCalls = 0;
    // the run's, while a RunBudget lives
    bool inRun = false;
    qint64 runScriptCalls = 0;
    qint64 runSteps = 0;
};
// Each thread counts for itself without locks, so a run's work is counted only on the thread that
// opened its RunBudget.
thread_local Budget budget;

void spend(const ExprNode& n, qint64 steps)
{
    // Added outside a run as well, but checked only within one; the outermost RunBudget starts
    // again from zero.
    budget.runSteps += steps;
    if (budget.inRun && budget.runSteps > Evaluator::maxStepsPerRun)
        throw EvaluationError(n, QStringLiteral("the report's expressions and scripts do too much work: more than %1 "
                                                "evaluation steps in one run")
                                     .arg(Evaluator::maxStepsPerRun));
}

// One level of nesting for the life of an evaluate() call.
struct Enter {
    explicit Enter(const ExprNode& n)
    {
        spend(n, 1);
        // Tested before the depth is raised: equal depths mean that this node is the root of a new
        // value.
        if (budget.depth == budget.rootDepth)
            budget.scriptCalls = 0;
        if (++budget.depth > Evaluator::maxDepth) {
            // The destructor does not run when the constructor throws, so the level has to be
            // given back here.
            --budget.depth;
            throw EvaluationError(n, QStringLiteral("the expression nests too deeply (more than %1 levels)")
                                         .arg(Evaluator::maxDepth));
        }
    }
    ~Enter() { --budget.depth; }
    Enter(const Enter&) = delete;
    Enter& operator=(const Enter&) = delete;
};

// Held while a script function runs. The destructor lowers only the nesting; the call totals stay,
// as they limit the number of calls and not how deep they go.
struct EnterScript {
    EnterScript(const ExprNode& n)
    {
        if (budget.scriptDepth >= Evaluator::maxScriptDepth)
            throw EvaluationError(n, QStringLiteral("script function '%1' recurses too deeply (more than %2 calls within each other)")
                                         .arg(n.name)
                                         .arg(Evaluator::maxScriptDepth));
        if (++budget.scriptCalls > Evaluator::maxScriptCalls)
            throw EvaluationError(n, QStringLiteral("script function '%1' is called more than %2 times for one value")
                                         .arg(n.name)
                                         .arg(Evaluator::maxScriptCalls));
        if (budget.inRun && ++budget.runScriptCalls > Evaluator::maxScriptCallsPerRun)
            throw EvaluationError(n, QStringLiteral("script functions are called more than %1 times in one run "
                                                    "(here '%2')")
                                         .arg(Evaluator::maxScriptCallsPerRun)
                                         .arg(n.name));
        // Raised last, after every check that may throw, so that a refused call leaves the depth
        // as it was.
        ++budget.scriptDepth;
    }
    ~EnterScript() { --budget.scriptDepth; }
    EnterScript(const EnterScript&) = delete;
    EnterScript& operator=(const EnterScript&) = delete;
};

constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

} // namespace

Value Evaluator::binary(ExprNode::Op op, const Value& l, const Value& r)
{
    using Op = ExprNode::Op;
    switch (op) {
    case Op::Add:
        // One text is enough to join: 1 + '2' gives "12". Otherwise '+' goes on as arithmetic
        // below.
        if (l.isString() || r.isString())
            return Value::fromString(l.toString() + r.toString());
        [[fallthrough]];
    case Op::Sub:
    case Op::Mul:
        if (integral(l) && integral(r)) {
            const qint64 a = l.toInt(), b = r.toInt();
            qint64 result = 0;
            const bool overflow = op == Op::Add   ? __builtin_add_overflow(a, b, &result)
                                  : op == Op::Sub ? __builtin_sub_overflow(a, b, &result)
                                                  : __builtin_mul_overflow(a, b, &result);
            if (!overflow)
                return Value::fromInt(result);
            // beyond 64-bit integers: the real result, never a wrapped one
            const double x = double(a), y = double(b);
            return Value::fromDouble(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
        } else {
            const double a = l.toDouble(), b = r.toDouble();
            return Value::fromDouble(op == Op::Add ? a + b : op == Op::Sub ? a - b : a * b);
        }
    case Op::Div: {
        const double b = r.toDouble();
        if (b == 0.0)
            return {}; // a division by zero prints as nothing rather than "inf"
        // Real even for two integers: 7 / 2 gives 3.5.
        return Value::fromDouble(l.toDouble() / b);
    }
    case Op::IntDiv:
    case Op::Mod: {
        if (integral(l) && integral(r)) {
            const qint64 a = l.toInt(), b = r.toInt();
            if (b == 0)
                return {};
            if (b == -1) // INT64_MIN div -1 does not fit (and traps)
                return op == Op::Mod ? Value::fromInt(0) : a == int64Min ? Value::fromDouble(-double(a)) : Value::fromInt(-a);
            // C++ truncates towards zero, and the remainder takes the sign of the left side: -7
            // div 2 is -3 and -7 mod 2 is -1.
            return Value::fromInt(op == Op::IntDiv ? a / b : a % b);
        }
        // reals (maybe beyond 64 bits): truncated as integers would be
        const double a = std::trunc(l.toDouble()), b = std::trunc(r.toDouble());
        if (b == 0.0 || !std::isfinite(a) || !std::isfinite(b))
            return {};
        const double q = op == Op::IntDiv ? std::trunc(a / b) : std::fmod(a, b);
        // Just under 2^63 (about 9.223e18), because converting a larger real to qint64 is
        // undefined.
        if (std::fabs(q) < 9.2e18)
            return Value::fromInt(qint64(q));
        return Value::fromDouble(q);
    }
    case Op::Eq:
        return Value::fromBool(l.compare(r) == 0);
    case Op::Ne:
        return Value::fromBool(l.compare(r) != 0);
    case Op::Lt:
        return Value::fromBool(l.compare(r) < 0);
    case Op::Le:
        return Value::fromBool(l.compare(r) <= 0);
    case Op::Gt:
        return Value::fromBool(l.compare(r) > 0);
    case Op::Ge:
        return Value::fromBool(l.compare(r) >= 0);
    default:
        // And, Or, Not and Neg do not belong here: evaluateNode() handles them itself, the first
        // two because they may have to skip their right side.
        return {};
    }
}

// Only the outermost RunBudget on a thread resets the counters and ends the run. One created
// inside it changes nothing, so nested work counts towards the same run.
Evaluator::RunBudget::RunBudget() : m_outer(!budget.inRun)
{
    if (m_outer) {
        budget.inRun = true;
        budget.runScriptCalls = 0;
        budget.runSteps = 0;
    }
}

Evaluator::RunBudget::~RunBudget()
{
    if (m_outer)
        budget.inRun = false;
}

Value Evaluator::evaluate(const ExprNode& n, EvalContext& ctx)
{
    const Enter enter(n);
    Value v = evaluateNode(n, ctx);
    if (v.isString()) {
        // a text costs its length, and may not grow without end (a script
        // doubling a string would otherwise take gigabytes)
        const qsizetype length = v.toString().size();
        if (length > maxTextLength)
            throw EvaluationError(n, QStringLiteral("a text of %1 characters is made here; a text may have at most %2")
                                         .arg(length)
                                         .arg(maxTextLength));
        // Charged at each node that hands the text on, not just where it is made. A text of 6400
        // characters costs 100 extra steps per node, one under 64 characters none.
        spend(n, length / 64);
    }
    return v;
}

Value Evaluator::evaluateNode(const ExprNode& n, EvalContext& ctx)
{
    using Kind = ExprNode::Kind;
    switch (n.kind) {
    case Kind::Literal:
        return n.literal;
    case Kind::Field:
        return ctx.field(n);
    case Kind::Variable:
        return ctx.variable(n.name);
    case Kind::Parameter:
        return ctx.parameter(n.index);
    case Kind::System:
        return ctx.system(n.system);
    case Kind::Property:
        return ctx.property(n.name);
    case Kind::Aggregate: {
        // the rows are evaluated from within: each row starts a value of its own
        struct Rows {
            // Both are saved before the constructor body moves the root to the current depth. If
            // the aggregate stands at depth 3, a row evaluated from there enters at depth 3 and
            // starts its script calls from 0. The destructor puts the old values back, also on a
            // throw, so the surrounding value goes on with its own count.
            int rootDepth = budget.rootDepth;
            qint64 scriptCalls = budget.scriptCalls;
            Rows() { budget.rootDepth = budget.depth; }
            ~Rows()
            {
                budget.rootDepth = rootDepth;
                budget.scriptCalls = scriptCalls;
            }
        } rows;
        return ctx.aggregate(n);
    }
    case Kind::Unary: {
        const Value v = evaluate(*n.children[0], ctx);
        if (n.op == ExprNode::Op::Not)
            return Value::fromBool(!v.toBool());
        // The lowest 64-bit integer has no positive counterpart, so its negation becomes a real.
        if (integral(v))
            return v.toInt() == int64Min ? Value::fromDouble(-double(int64Min)) : Value::fromInt(-v.toInt());
        return Value::fromDouble(-v.toDouble());
    }
    case Kind::Binary: {
        // and/or short-circuit so that a guard can protect the other side
        if (n.op == ExprNode::Op::And)
            return Value::fromBool(evaluate(*n.children[0], ctx).toBool() && evaluate(*n.children[1], ctx).toBool());
        if (n.op == ExprNode::Op::Or)
            return Value::fromBool(evaluate(*n.children[0], ctx).toBool() || evaluate(*n.children[1], ctx).toBool());
        // C++ does not fix which of the two operands is evaluated first, so nothing may depend on
        // their order.
        return binary(n.op, evaluate(*n.children[0], ctx), evaluate(*n.children[1], ctx));
    }
    case Kind::Call: {
        std::vector<Value> args;
        args.reserve(n.children.size());
        // All arguments are evaluated before the call, so unlike an if node a built-in function
        // cannot keep one of them from running.
        for (const auto& c : n.children)
            args.push_back(evaluate(*c, ctx));
        return BuiltinFunctions::call(n.index, args);
    }
    case Kind::ScriptCall: {
        std::vector<Value> args;
        args.reserve(n.children.size());
        for (const auto& c : n.children)
            args.push_back(evaluate(*c, ctx));
        // Entered only after the arguments are done: in f(f(1)) the inner call has ended before
        // the outer one starts, so the script depth reaches 1 twice and never 2. It must live
        // until callScript() returns.
        const EnterScript call(n);
        return ctx.callScript(n.index, std::move(args));
    }
    case Kind::If:
        // Children are condition, then, else. Only the chosen branch is evaluated, so the other
        // one can neither fail nor cost steps.
        return evaluate(*n.children[evaluate(*n.children[0], ctx).toBool() ? 1 : 2], ctx);
    case Kind::Case: {
        const Value selector = evaluate(*n.children[0], ctx);
        // Children are the selector, then pairs of label and result, then perhaps the else. Two
        // pairs and an else make 6 children, so pairsEnd is 5 and i takes 1 and 3; the else is
        // never taken for a label.
        const size_t pairsEnd = n.children.size() - (n.hasElse ? 1 : 0);
        for (size_t i = 1; i + 1 < pairsEnd; i += 2) {
            // The first equal label wins, and the labels after it are not evaluated.
            if (selector.compare(evaluate(*n.children[i], ctx)) == 0)
                return evaluate(*n.children[i + 1], ctx);
        }
        // With no match and no else the result is null.
        return n.hasElse ? evaluate(*n.children.back(), ctx) : Value();
    }
    }
    return {};
}

} // namespace zep3::reports
