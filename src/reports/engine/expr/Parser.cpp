/*
 * Builds an ExprNode tree from tokens by recursive descent, with one token of lookahead held in
 * m_current. Each precedence level gets its operands from the next tighter level, and parsePrimary
 * goes back to parseExpression for brackets and arguments. Names are resolved through the current
 * NameResolver the moment they are met, so the resolver has to be in place before the text it
 * governs is parsed. parseExpression stops at the first token it cannot use and leaves it in
 * m_current, so checking for the end of the input is up to the caller. Failures leave as
 * SyntaxError carrying an offset into the source.
 */
#include "reports/engine/expr/Parser.h"

#include "reports/engine/expr/AggregateRegistry.h"
#include "reports/engine/expr/BuiltinFunctions.h"
#include "reports/engine/expr/SyntaxError.h"

#include <cmath>

namespace zep3::reports {

namespace {

// Words that cannot start an operand. The keywords that can (case, if, true, false, null) are
// missing here because parsePrimary handles them before it asks.
bool isReserved(const Token& t)
{
    static const char* words[] = {"and", "or", "not", "div", "mod", "then", "else", "of", "end"};
    for (const char* w : words)
        if (t.isKeyword(w))
            return true;
    return false;
}

QString describe(const Token& t)
{
    switch (t.kind) {
    case Token::Kind::End:
        return QStringLiteral("end of expression");
    case Token::Kind::String:
        return QStringLiteral("'%1'").arg(t.text);
    case Token::Kind::QuotedName:
        return QStringLiteral("\"%1\"").arg(t.text);
    default:
        return QStringLiteral("'%1'").arg(t.text);
    }
}

} // namespace

// Nodes are created here so that they are counted: "1 + 2 * 3" costs five, three literals and two
// operators. Node 2000 is still accepted, the next one throws. Brackets and a unary plus create no
// node and cost nothing.
std::unique_ptr<ExprNode> Parser::makeNode(ExprNode::Kind kind, int offset)
{
    if (++m_nodes > maxNodes)
        throw SyntaxError(offset, QStringLiteral("the expression is too long (more than %1 operations)").arg(maxNodes));
    auto n = std::make_unique<ExprNode>();
    n->kind = kind;
    n->offset = offset;
    return n;
}

// Takes ownership of both operands and stores them as children 0 (left) and 1 (right). The offset
// is the operator's, so an error about the operation points at its sign rather than at the left
// operand.
std::unique_ptr<ExprNode> Parser::binary(ExprNode::Op op, std::unique_ptr<ExprNode> l, std::unique_ptr<ExprNode> r, int offset)
{
    auto n = makeNode(ExprNode::Kind::Binary, offset);
    n->op = op;
    n->children.push_back(std::move(l));
    n->children.push_back(std::move(r));
    return n;
}

// Guards the recursion: whichever method can call itself without passing through parseExpression
// (parseNot, parseUnary) holds one of these too. "((1))" reaches three levels, one for the whole
// expression and one per bracket.
Parser::Nesting::Nesting(Parser& p, int offset) : m_parser(p)
{
    if (++m_parser.m_nesting > maxNesting)
        throw SyntaxError(offset, QStringLiteral("the expression nests too deeply (more than %1 levels)").arg(maxNesting));
}

Parser::Nesting::~Nesting()
{
    --m_parser.m_nesting;
}

// Reads the first token at once, so m_current is valid before any other method runs. The tokenizer
// and the resolver are held by reference and pointer, and both must outlive the parser.
Parser::Parser(Tokenizer& tokens, const NameResolver& names, AggregateInterner aggregates)
    : m_tokens(tokens), m_names(&names), m_aggregates(std::move(aggregates))
{
    m_current = m_tokens.next();
}

Token Parser::take()
{
    Token t = m_current;
    // Remembers where the consumed token ended; parseCall needs it to cut an aggregate's argument
    // out of the source without the blanks or the symbol that follow.
    m_previousEnd = t.offset + t.length;
    m_current = m_tokens.next();
    return t;
}

void Parser::expectSymbol(QChar c)
{
    if (!atSymbol(c))
        throw SyntaxError(m_current.offset, QStringLiteral("expected '%1' but found %2").arg(c).arg(describe(m_current)));
    take();
}

void Parser::expectKeyword(const char* word)
{
    if (!atKeyword(word))
        throw SyntaxError(m_current.offset, QStringLiteral("expected '%1' but found %2").arg(QLatin1String(word), describe(m_current)));
    take();
}

QString Parser::expectIdentifier(const char* what)
{
    if (m_current.kind != Token::Kind::Identifier)
        throw SyntaxError(m_current.offset, QStringLiteral("expected %1 but found %2").arg(QLatin1String(what), describe(m_current)));
    return take().text;
}

// Looks at the source text instead of the next token, which keeps the lookahead at one token and
// makes spacing count: "<=" is one operator, "< =" is not.
bool Parser::adjacentSymbol(QChar c) const
{
    // the character right after the current one-character symbol
    const int pos = m_current.offset + 1;
    return pos < m_tokens.source().size() && m_tokens.source()[pos] == c;
}

bool Parser::atAssignment() const
{
    return atSymbol(u':') && adjacentSymbol(u'=');
}

void Parser::takeAssignment()
{
    if (!atAssignment())
        throw SyntaxError(m_current.offset, QStringLiteral("expected ':=' but found %1").arg(describe(m_current)));
    // The tokenizer delivers ':' and '=' as separate tokens, hence two takes.
    take();
    take();
}

// Entry point for callers and for nested expressions alike. An 'if' needs its 'else', and its
// children are stored as condition, then-value, else-value. The else-value is a full expression,
// so in "if a then 1 else 2 + 3" the sum belongs to the else part.
std::unique_ptr<ExprNode> Parser::parseExpression()
{
    // a whole expression, not one nested in another: its own node budget
    if (m_nesting == 0)
        m_nodes = 0;
    const Nesting nested(*this, m_current.offset);
    if (atKeyword("if")) {
        const Token start = take();
        auto n = makeNode(ExprNode::Kind::If, start.offset);
        n->children.push_back(parseExpression());
        expectKeyword("then");
        n->children.push_back(parseExpression());
        expectKeyword("else");
        n->children.push_back(parseExpression());
        return n;
    }
    return parseOr();
}

// Folds to the left: "a or b or c" becomes (a or b) or c. The loop adds no recursion, so a long
// chain is limited by the node count and not by the nesting limit.
std::unique_ptr<ExprNode> Parser::parseOr()
{
    auto left = parseAnd();
    while (atKeyword("or")) {
        const int at = take().offset;
        left = binary(ExprNode::Op::Or, std::move(left), parseAnd(), at);
    }
    return left;
}

// Operands come from parseNot, so "a and not b" needs no brackets.
std::unique_ptr<ExprNode> Parser::parseAnd()
{
    auto left = parseNot();
    while (atKeyword("and")) {
        const int at = take().offset;
        left = binary(ExprNode::Op::And, std::move(left), parseNot(), at);
    }
    return left;
}

// Calls itself for "not not a", and otherwise takes a whole comparison as operand: "not a = b"
// means not (a = b).
std::unique_ptr<ExprNode> Parser::parseNot()
{
    if (atKeyword("not")) {
        const Nesting nested(*this, m_current.offset);
        const int at = take().offset;
        auto n = makeNode(ExprNode::Kind::Unary, at);
        n->op = ExprNode::Op::Not;
        n->children.push_back(parseNot());
        return n;
    }
    return parseComparison();
}

// Consumes a comparison operator if one is present; otherwise returns None and leaves the token
// alone. The two-character forms are tested before the single ones, or "<>" would be read as '<'
// followed by a stray '>'.
ExprNode::Op Parser::comparisonOperator()
{
    if (atSymbol(u'=')) {
        take();
        return ExprNode::Op::Eq;
    }
    if (atSymbol(u'<')) {
        if (adjacentSymbol(u'>')) {
            take();
            take();
            return ExprNode::Op::Ne;
        }
        if (adjacentSymbol(u'=')) {
            take();
            take();
            return ExprNode::Op::Le;
        }
        take();
        return ExprNode::Op::Lt;
    }
    if (atSymbol(u'>')) {
        if (adjacentSymbol(u'=')) {
            take();
            take();
            return ExprNode::Op::Ge;
        }
        take();
        return ExprNode::Op::Gt;
    }
    return ExprNode::Op::None;
}

// Takes at most one operator, so comparisons do not chain: in "a < b < c" the second '<' is left
// in m_current for the caller.
std::unique_ptr<ExprNode> Parser::parseComparison()
{
    auto left = parseAdditive();
    // Saved before comparisonOperator() moves past the operator.
    const int at = m_current.offset;
    const ExprNode::Op op = comparisonOperator();
    if (op == ExprNode::Op::None)
        return left;
    return binary(op, std::move(left), parseAdditive(), at);
}

// Folding to the left matters for subtraction: "10 - 3 - 2" is (10 - 3) - 2 = 5, where grouping
// from the right would give 9.
std::unique_ptr<ExprNode> Parser::parseAdditive()
{
    auto left = parseMultiplicative();
    for (;;) {
        ExprNode::Op op = ExprNode::Op::None;
        if (atSymbol(u'+'))
            op = ExprNode::Op::Add;
        else if (atSymbol(u'-'))
            op = ExprNode::Op::Sub;
        else
            return left;
        const int at = take().offset;
        left = binary(op, std::move(left), parseMultiplicative(), at);
    }
}

// The four operators share one level and group from the left: "100 / 10 * 2" is (100 / 10) * 2 =
// 20, not 5.
std::unique_ptr<ExprNode> Parser::parseMultiplicative()
{
    auto left = parseUnary();
    for (;;) {
        ExprNode::Op op = ExprNode::Op::None;
        if (atSymbol(u'*'))
            op = ExprNode::Op::Mul;
        else if (atSymbol(u'/'))
            op = ExprNode::Op::Div;
        else if (atKeyword("div"))
            op = ExprNode::Op::IntDiv;
        else if (atKeyword("mod"))
            op = ExprNode::Op::Mod;
        else
            return left;
        const int at = take().offset;
        left = binary(op, std::move(left), parseUnary(), at);
    }
}

// A sign binds tighter than '*', so "-a * b" is (-a) * b. A plus is dropped without a node, yet
// still counts as a level, because a long run of signs recurses just as deeply.
std::unique_ptr<ExprNode> Parser::parseUnary()
{
    if (atSymbol(u'-') || atSymbol(u'+')) {
        const Nesting nested(*this, m_current.offset);
        if (atSymbol(u'+')) {
            take();
            return parseUnary();
        }
        const int at = take().offset;
        auto n = makeNode(ExprNode::Kind::Unary, at);
        n->op = ExprNode::Op::Neg;
        n->children.push_back(parseUnary());
        return n;
    }
    return parsePrimary();
}

std::unique_ptr<ExprNode> Parser::parsePrimary()
{
    // A copy, since take() replaces m_current while the cases below still need this token's text
    // and offset.
    const Token t = m_current;
    switch (t.kind) {
    case Token::Kind::Number: {
        take();
        auto n = makeNode(ExprNode::Kind::Literal, t.offset);
        // Stays false for a number with a fraction and for an integer outside the 64-bit range.
        // 9223372036854775807 is kept as an integer, 9223372036854775808 becomes a real number.
        bool fits = false;
        const qlonglong i = t.integral ? t.text.toLongLong(&fits) : 0;
        // A literal too big even for a double arrives as infinity and is refused here. The message
        // quotes 20 characters at most, because such a literal can be hundreds of digits long.
        if (!std::isfinite(t.number))
            throw SyntaxError(t.offset, QStringLiteral("the number %1… is too large").arg(t.text.left(20)));
        // an integer beyond 64 bits stays a real number rather than turning into 0
        n->literal = fits ? Value::fromInt(i) : Value::fromDouble(t.number);
        return n;
    }
    case Token::Kind::String: {
        take();
        auto n = makeNode(ExprNode::Kind::Literal, t.offset);
        n->literal = Value::fromString(t.text);
        return n;
    }
    case Token::Kind::Identifier:
        if (t.isKeyword("case"))
            return parseCase(take());
        // The 'if' is not consumed here, since parseExpression expects to find it. This lets a
        // conditional stand as an operand, as in "1 + if a then 2 else 3".
        if (t.isKeyword("if"))
            return parseExpression();
        if (t.isKeyword("true") || t.isKeyword("false")) {
            take();
            auto n = makeNode(ExprNode::Kind::Literal, t.offset);
            n->literal = Value::fromBool(t.isKeyword("true"));
            return n;
        }
        // A null literal keeps the default-constructed Value that makeNode leaves in the node.
        if (t.isKeyword("null")) {
            take();
            return makeNode(ExprNode::Kind::Literal, t.offset);
        }
        // Leaves the switch for the error at the end, so a missing operand as in "a + then" is
        // reported at the keyword instead of as an unknown name.
        if (isReserved(t))
            break;
        take();
        // The bracket alone decides between a call and a name, so a function and a variable may
        // share a name.
        if (atSymbol(u'('))
            return parseCall(t);
        return parseName(t, false);
    case Token::Kind::Symbol:
        // Grouping shows in the shape of the tree only; the inner node is returned as it is.
        if (t.isSymbol(u'(')) {
            take();
            auto inner = parseExpression();
            expectSymbol(u')');
            return inner;
        }
        // Where an operand is expected, '<' opens a bracketed name. It cannot be mistaken for
        // "less than", which comparisonOperator looks for only after a left operand.
        if (t.isSymbol(u'<')) {
            // <varRok>, <alias."field">
            take();
            if (m_current.kind != Token::Kind::Identifier)
                throw SyntaxError(m_current.offset, QStringLiteral("expected a name after '<'"));
            const Token name = take();
            auto n = parseName(name, true);
            expectSymbol(u'>');
            return n;
        }
        break;
    default:
        break;
    }
    throw SyntaxError(t.offset, QStringLiteral("unexpected %1").arg(describe(t)));
}

// The order of the tests decides what hides what: parameters come before system names, then
// variables, then properties. A script parameter called Line hides the line number, while a report
// variable called Page is out of reach behind the system name.
std::unique_ptr<ExprNode> Parser::parseName(const Token& name, bool inAngles)
{
    Q_UNUSED(inAngles);
    if (atSymbol(u'.')) {
        take();
        if (m_current.kind != Token::Kind::QuotedName && m_current.kind != Token::Kind::Identifier)
            throw SyntaxError(m_current.offset, QStringLiteral("expected a field name after '%1.'").arg(name.text));
        const Token field = take();
        if (!m_names->isAlias(name.text))
            throw SyntaxError(name.offset, QStringLiteral("unknown dataset alias '%1'").arg(name.text));
        auto n = makeNode(ExprNode::Kind::Field, name.offset);
        n->name = name.text;
        n->field = field.text;
        return n;
    }
    const int param = m_names->parameter(name.text);
    if (param >= 0) {
        auto n = makeNode(ExprNode::Kind::Parameter, name.offset);
        n->index = param;
        n->name = name.text;
        return n;
    }
    struct SystemName {
        const char* name;
        ExprNode::SystemValue value;
    };
    // Page and TotalPages mean the same with or without '#', and Date is another spelling of Now.
    // Line and Line# are two different values.
    static const SystemName systemNames[] = {
        {"Line", ExprNode::SystemValue::Line},
        {"Line#", ExprNode::SystemValue::LineRunning},
        {"Page", ExprNode::SystemValue::Page},
        {"Page#", ExprNode::SystemValue::Page},
        {"TotalPages", ExprNode::SystemValue::TotalPages},
        {"TotalPages#", ExprNode::SystemValue::TotalPages},
        {"Now", ExprNode::SystemValue::Now},
        {"Date", ExprNode::SystemValue::Now},
    };
    for (const auto& s : systemNames) {
        if (name.text.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
            auto n = makeNode(ExprNode::Kind::System, name.offset);
            n->system = s.value;
            n->name = name.text;
            return n;
        }
    }
    if (m_names->isVariable(name.text)) {
        auto n = makeNode(ExprNode::Kind::Variable, name.offset);
        n->name = name.text;
        return n;
    }
    if (m_names->allowsProperties()) {
        static const char* properties[] = {"Text", "Value", "Visible", "Frame"};
        for (const char* p : properties) {
            if (name.text.compare(QLatin1String(p), Qt::CaseInsensitive) == 0) {
                auto n = makeNode(ExprNode::Kind::Property, name.offset);
                // Stores the table's spelling, so "TEXT" and "text" both give "Text" and later
                // code can compare exactly.
                n->name = QLatin1String(p);
                return n;
            }
        }
    }
    // A known alias without a field gets its own message, which is more useful than "unknown
    // name".
    if (m_names->isAlias(name.text))
        throw SyntaxError(name.offset, QStringLiteral("dataset alias '%1' needs a field: %1.\"field\"").arg(name.text));
    throw SyntaxError(name.offset, QStringLiteral("unknown name '%1'").arg(name.text));
}

// Tries aggregates first, then script functions, then built-ins, so a script function replaces a
// built-in of the same name but cannot replace an aggregate. Argument counts are checked here,
// before anything is evaluated.
std::unique_ptr<ExprNode> Parser::parseCall(const Token& name)
{
    // The current token is still the '(', so the argument text begins one character further on.
    const int argsStart = m_current.offset + 1;
    expectSymbol(u'(');

    const auto aggregate = AggregateRegistry::canonicalName(name.text);
    if (aggregate) {
        if (!m_names->allowsAggregates())
            throw SyntaxError(name.offset, QStringLiteral("aggregate '%1' is not allowed here").arg(name.text));
        if (m_aggregateDepth > 0)
            throw SyntaxError(name.offset, QStringLiteral("aggregates cannot be nested"));
        auto n = makeNode(ExprNode::Kind::Aggregate, name.offset);
        n->name = *aggregate;
        // Stays raised while the argument is parsed, so an aggregate buried at any depth in it is
        // refused too.
        ++m_aggregateDepth;
        n->children.push_back(parseExpression());
        --m_aggregateDepth;
        // Has to be read before the ',' or ')' is taken, as each take() moves m_previousEnd.
        const int argEnd = m_previousEnd;
        if (atSymbol(u',')) {
            take();
            const Token band = m_current;
            n->band = expectIdentifier("a data band name");
            if (!m_names->isDataBand(n->band))
                throw SyntaxError(band.offset, QStringLiteral("unknown data band '%1'").arg(n->band));
        }
        expectSymbol(u')');
        // Calls with equal keys can share one id. "Sum( 1 + 2 )" gives the aggregate's canonical
        // name followed by "|1 + 2|", the band part being empty. Outer blanks are trimmed but
        // inner ones are kept, so "1+2" makes a different key.
        const QString key = n->name + u'|' + m_tokens.source().mid(argsStart, argEnd - argsStart).trimmed()
            + u'|' + n->band;
        n->index = m_aggregates ? m_aggregates(key) : -1;
        return n;
    }

    std::vector<std::unique_ptr<ExprNode>> args;
    if (!atSymbol(u')')) {
        args.push_back(parseExpression());
        while (atSymbol(u',')) {
            take();
            args.push_back(parseExpression());
        }
    }
    expectSymbol(u')');

    // The resolver's index goes into the node, which is how the call finds its function at run
    // time.
    const int script = m_names->scriptFunction(name.text);
    if (script >= 0) {
        const int arity = m_names->scriptFunctionArity(script);
        if (int(args.size()) != arity)
            throw SyntaxError(name.offset, QStringLiteral("function '%1' takes %2 argument(s), %3 given")
                                               .arg(name.text).arg(arity).arg(args.size()));
        auto n = makeNode(ExprNode::Kind::ScriptCall, name.offset);
        n->name = name.text;
        n->index = script;
        n->children = std::move(args);
        return n;
    }
    const int builtin = BuiltinFunctions::find(name.text);
    if (builtin < 0)
        throw SyntaxError(name.offset, QStringLiteral("unknown function '%1'").arg(name.text));
    if (!BuiltinFunctions::acceptsArity(builtin, int(args.size())))
        throw SyntaxError(name.offset, QStringLiteral("wrong number of arguments for '%1'").arg(name.text));
    auto n = makeNode(ExprNode::Kind::Call, name.offset);
    n->name = name.text;
    n->index = builtin;
    n->children = std::move(args);
    return n;
}

// Children are the subject, then a label and a result for each entry, then the else-value if there
// is one. The example below gives six: x, 1, 'a', 2, 'b', 'c'. hasElse tells a reader that the
// last child stands alone and is not part of a pair.
std::unique_ptr<ExprNode> Parser::parseCase(const Token& start)
{
    // case x of 1: 'a', 2: 'b' else 'c' end   (',' or ';' between entries)
    auto n = makeNode(ExprNode::Kind::Case, start.offset);
    n->children.push_back(parseExpression());
    expectKeyword("of");
    while (!atKeyword("else") && !atKeyword("end")) {
        // Labels are parsed at the additive level, so "1 + 1" works as a label but a comparison
        // needs brackets.
        n->children.push_back(parseAdditive());
        expectSymbol(u':');
        n->children.push_back(parseExpression());
        // A separator may also follow the last entry, just before 'else' or 'end'.
        if (atSymbol(u',') || atSymbol(u';'))
            take();
        else if (!atKeyword("else") && !atKeyword("end"))
            throw SyntaxError(m_current.offset, QStringLiteral("expected ',', 'else' or 'end' but found %1").arg(describe(m_current)));
    }
    if (atKeyword("else")) {
        take();
        n->hasElse = true;
        n->children.push_back(parseExpression());
        if (atSymbol(u';'))
            take();
    }
    expectKeyword("end");
    return n;
}

} // namespace zep3::reports
