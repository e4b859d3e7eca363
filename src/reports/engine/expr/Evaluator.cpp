#include "reports/engine/expr/Evaluator.h"

#include "reports/engine/expr/BuiltinFunctions.h"

#include <cmath>

namespace zep3::reports {

namespace {

bool integral(const Value& v)
{
    return v.isNull() || v.type() == Value::Type::Int || v.type() == Value::Type::Bool;
}

} // namespace

Value Evaluator::binary(ExprNode::Op op, const Value& l, const Value& r)
{
    using Op = ExprNode::Op;
    switch (op) {
    case Op::Add:
        if (l.isString() || r.isString())
            return Value::fromString(l.toString() + r.toString());
        [[fallthrough]];
    case Op::Sub:
    case Op::Mul:
        if (integral(l) && integral(r)) {
            const qint64 a = l.toInt(), b = r.toInt();
            return Value::fromInt(op == Op::Add ? a + b : op == Op::Sub ? a - b : a * b);
        } else {
            const double a = l.toDouble(), b = r.toDouble();
            return Value::fromDouble(op == Op::Add ? a + b : op == Op::Sub ? a - b : a * b);
        }
    case Op::Div: {
        const double b = r.toDouble();
        if (b == 0.0)
            return {}; // a division by zero prints as nothing rather than "inf"
        return Value::fromDouble(l.toDouble() / b);
    }
    case Op::IntDiv:
    case Op::Mod: {
        const qint64 b = r.toInt();
        if (b == 0)
            return {};
        return Value::fromInt(op == Op::IntDiv ? l.toInt() / b : l.toInt() % b);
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
        return {};
    }
}

Value Evaluator::evaluate(const ExprNode& n, EvalContext& ctx)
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
    case Kind::Aggregate:
        return ctx.aggregate(n);
    case Kind::Unary: {
        const Value v = evaluate(*n.children[0], ctx);
        if (n.op == ExprNode::Op::Not)
            return Value::fromBool(!v.toBool());
        if (integral(v))
            return Value::fromInt(-v.toInt());
        return Value::fromDouble(-v.toDouble());
    }
    case Kind::Binary: {
        // and/or short-circuit so that a guard can protect the other side
        if (n.op == ExprNode::Op::And)
            return Value::fromBool(evaluate(*n.children[0], ctx).toBool() && evaluate(*n.children[1], ctx).toBool());
        if (n.op == ExprNode::Op::Or)
            return Value::fromBool(evaluate(*n.children[0], ctx).toBool() || evaluate(*n.children[1], ctx).toBool());
        return binary(n.op, evaluate(*n.children[0], ctx), evaluate(*n.children[1], ctx));
    }
    case Kind::Call: {
        std::vector<Value> args;
        args.reserve(n.children.size());
        for (const auto& c : n.children)
            args.push_back(evaluate(*c, ctx));
        return BuiltinFunctions::call(n.index, args);
    }
    case Kind::ScriptCall: {
        std::vector<Value> args;
        args.reserve(n.children.size());
        for (const auto& c : n.children)
            args.push_back(evaluate(*c, ctx));
        return ctx.callScript(n.index, std::move(args));
    }
    case Kind::If:
        return evaluate(*n.children[evaluate(*n.children[0], ctx).toBool() ? 1 : 2], ctx);
    case Kind::Case: {
        const Value selector = evaluate(*n.children[0], ctx);
        const size_t pairsEnd = n.children.size() - (n.hasElse ? 1 : 0);
        for (size_t i = 1; i + 1 < pairsEnd; i += 2) {
            if (selector.compare(evaluate(*n.children[i], ctx)) == 0)
                return evaluate(*n.children[i + 1], ctx);
        }
        return n.hasElse ? evaluate(*n.children.back(), ctx) : Value();
    }
    }
    return {};
}

} // namespace zep3::reports
