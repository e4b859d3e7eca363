/*
 * Compiles a script of functions and handlers and runs them against an EvalContext. parse() reads
 * the source twice: declaredFunctions first collects names and argument counts, so a body can call
 * a function defined further down, and then the bodies are compiled with a Parser whose names go
 * through ScriptScope. A function is a single expression, evaluated by call() in a CallFrame that
 * holds its arguments. A handler is a list of assignments and if statements, which runHandler
 * carries out by setting properties on the context. Functions are addressed by their position in
 * the source, so both passes have to meet them in the same order.
 */
#include "reports/engine/expr/Script.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/expr/Evaluator.h"
#include "reports/engine/expr/Parser.h"
#include "reports/engine/expr/SyntaxError.h"
#include "reports/engine/expr/Tokenizer.h"

namespace zep3::reports {

namespace {

// Names inside the script: a function's parameters and all script functions
// first, then whatever the report offers.
class ScriptScope : public NameResolver {
public:
    // Keeps references to both arguments, so the resolver and the function list must outlive the
    // scope.
    ScriptScope(const NameResolver& outer, const std::vector<std::pair<QString, int>>& functions)
        : m_outer(outer), m_functions(functions)
    {
    }
    // Called before each body is parsed, replacing what the previous one left. Properties are
    // readable in handlers only.
    void setParameters(QStringList params, bool properties)
    {
        m_params = std::move(params);
        m_properties = properties;
    }
    // The position found here becomes the Parameter node's index, and CallFrame uses it to pick
    // the argument.
    int parameter(const QString& n) const override
    {
        for (int i = 0; i < m_params.size(); ++i)
            if (m_params[i].compare(n, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    bool isVariable(const QString& n) const override { return m_outer.isVariable(n); }
    bool isAlias(const QString& n) const override { return m_outer.isAlias(n); }
    // Searches the list from the first pass, not the functions compiled so far, which is what
    // makes forward and recursive calls resolve.
    int scriptFunction(const QString& n) const override
    {
        for (int i = 0; i < int(m_functions.size()); ++i)
            if (m_functions[i].first.compare(n, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    int scriptFunctionArity(int i) const override { return m_functions[i].second; }
    bool isDataBand(const QString& n) const override { return m_outer.isDataBand(n); }
    bool allowsProperties() const override { return m_properties; }
    // With aggregates refused throughout the script, parse() can create its Parser without an
    // interner.
    bool allowsAggregates() const override { return false; }

private:
    const NameResolver& m_outer;
    const std::vector<std::pair<QString, int>>& m_functions;
    QStringList m_params;
    bool m_properties = false;
};

// The frame of one script function call: its arguments, the rest from the caller.
class CallFrame : public EvalContext {
public:
    CallFrame(EvalContext& outer, std::vector<Value> args) : m_outer(outer), m_args(std::move(args)) {}
    Value field(const ExprNode& n) override { return m_outer.field(n); }
    Value variable(const QString& n) override { return m_outer.variable(n); }
    Value system(ExprNode::SystemValue w) override { return m_outer.system(w); }
    Value aggregate(const ExprNode& n) override { return m_outer.aggregate(n); }
    Value callScript(int f, std::vector<Value> a) override { return m_outer.callScript(f, std::move(a)); }
    // An index outside the arguments yields a default Value instead of reading past the vector.
    Value parameter(int i) override { return i >= 0 && i < int(m_args.size()) ? m_args[i] : Value(); }

private:
    EvalContext& m_outer;
    std::vector<Value> m_args;
};

// What a handler may assign, which differs from what it may read: parsePrimary's names offer Value
// for reading, while Color, Fill and Bold can only be set.
const char* const propertyNames[] = {"Visible", "Frame", "Text", "Color", "Fill", "Bold"};

// if statements within each other, at most
constexpr int maxStatementNesting = 100;

// Reads statements up to the closing 'end', or up to 'else' inside an if, and leaves that keyword
// for the caller to consume. Semicolons are skipped wherever a statement could start, so they may
// be repeated or left out.
std::vector<Script::Statement> parseStatements(Parser& p, bool inIf, int nesting = 0)
{
    // Statement recursion does not pass through parseExpression, so Parser::maxNesting does not
    // cover it. The handler's own list is level 0: 100 ifs within each other pass, one more
    // throws.
    if (nesting > maxStatementNesting)
        throw SyntaxError(p.peek().offset, QStringLiteral("if statements nest too deeply (more than %1 levels)").arg(maxStatementNesting));
    std::vector<Script::Statement> out;
    for (;;) {
        while (p.atSymbol(u';'))
            p.take();
        if (p.atKeyword("end") || (inIf && p.atKeyword("else")))
            return out;
        if (p.peek().kind == Token::Kind::End)
            throw SyntaxError(p.peek().offset, QStringLiteral("expected 'end'"));
        Script::Statement st;
        if (p.atKeyword("if")) {
            p.take();
            st.isIf = true;
            st.value = p.parseExpression();
            p.expectKeyword("then");
            st.thenBranch = parseStatements(p, true, nesting + 1);
            if (p.atKeyword("else")) {
                p.take();
                // Also parsed as part of an if, so a second 'else' ends this branch and then fails
                // at the 'end' expected below.
                st.elseBranch = parseStatements(p, true, nesting + 1);
            }
            p.expectKeyword("end");
        } else {
            const Token target = p.peek();
            const QString name = p.expectIdentifier("a property to set");
            bool known = false;
            for (const char* prop : propertyNames)
                if (name.compare(QLatin1String(prop), Qt::CaseInsensitive) == 0) {
                    // Keeps the table's spelling, whatever case the script used, so setProperty
                    // sees one form of each name.
                    st.target = QLatin1String(prop);
                    known = true;
                }
            if (!known)
                throw SyntaxError(target.offset, QStringLiteral("'%1' cannot be set; a handler sets Visible, Frame, Text, Color, Fill or Bold").arg(name));
            p.takeAssignment();
            st.value = p.parseExpression();
        }
        out.push_back(std::move(st));
    }
}

} // namespace

Script::Script() = default;
Script::~Script() = default;
Script::Script(Script&&) noexcept = default;
Script& Script::operator=(Script&&) noexcept = default;

// A light scan that reports no errors of its own and leaves them to parse(). "function f(a, b)"
// yields the pair f and 2, by counting the identifiers between the brackets.
std::vector<std::pair<QString, int>> Script::declaredFunctions(const QString& source)
{
    std::vector<std::pair<QString, int>> out;
    Tokenizer t(source);
    Token prev;
    for (Token tok = t.next(); tok.kind != Token::Kind::End; tok = t.next()) {
        if (prev.isKeyword("function") && tok.kind == Token::Kind::Identifier) {
            int arity = 0;
            Token open = t.next();
            if (open.isSymbol(u'(')) {
                for (Token a = t.next(); a.kind != Token::Kind::End && !a.isSymbol(u')'); a = t.next())
                    if (a.kind == Token::Kind::Identifier)
                        ++arity;
            }
            out.emplace_back(tok.text, arity);
            // Without this reset prev would still be the word 'function', and the next identifier,
            // often the first one of the body, would be recorded as another function.
            prev = Token();
            continue;
        }
        prev = tok;
    }
    return out;
}

Script Script::parse(const QString& source, const NameResolver& outer)
{
    Script script;
    // Declared before the scope and the parser because both refer back to it, directly or through
    // each other.
    const auto declared = declaredFunctions(source);
    ScriptScope scope(outer, declared);
    Tokenizer tokens(source);
    Parser p(tokens, scope);
    while (p.peek().kind != Token::Kind::End) {
        if (p.atKeyword("function")) {
            p.take();
            Function f;
            const Token nameTok = p.peek();
            f.name = p.expectIdentifier("a function name");
            // Looks only at functions already compiled, so the error points at the second
            // definition.
            if (script.functionIndex(f.name) >= 0)
                throw SyntaxError(nameTok.offset, QStringLiteral("function '%1' is defined twice").arg(f.name));
            p.expectSymbol(u'(');
            if (!p.atSymbol(u')')) {
                f.parameters << p.expectIdentifier("a parameter name");
                while (p.atSymbol(u',')) {
                    p.take();
                    f.parameters << p.expectIdentifier("a parameter name");
                }
            }
            p.expectSymbol(u')');
            // Must come before the body is parsed, since names are resolved during parsing. The
            // body's first token has been read already, but not yet looked up.
            scope.setParameters(f.parameters, false);
            f.body = p.parseExpression();
            if (p.atSymbol(u';'))
                p.take();
            p.expectKeyword("end");
            script.m_functions.push_back(std::move(f));
        } else if (p.atKeyword("handler")) {
            p.take();
            Handler h;
            h.name = p.expectIdentifier("a handler name");
            // Clears the parameters of the function before it, which would otherwise still resolve
            // inside the handler.
            scope.setParameters({}, true);
            h.statements = parseStatements(p, false);
            p.expectKeyword("end");
            script.m_handlers.push_back(std::move(h));
        } else {
            throw SyntaxError(p.peek().offset, QStringLiteral("expected 'function' or 'handler'"));
        }
        while (p.atSymbol(u';'))
            p.take();
    }
    return script;
}

// Ignores case and returns -1 for an unknown name. parse() also uses it while the list is still
// growing.
int Script::functionIndex(const QString& name) const
{
    for (int i = 0; i < int(m_functions.size()); ++i)
        if (m_functions[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The index is not checked; it has to come from functionIndex or a resolved call.
int Script::functionArity(int index) const
{
    return int(m_functions[index].parameters.size());
}

// Returns the first match, or -1, which runHandler accepts and ignores.
int Script::handlerIndex(const QString& name) const
{
    for (int i = 0; i < int(m_handlers.size()); ++i)
        if (m_handlers[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The index must be valid. The frame takes over the arguments and lives only for this call, so a
// called function reads its own parameters and not those of its caller.
Value Script::call(int function, std::vector<Value> args, EvalContext& outer) const
{
    // functions may call each other; the evaluator bounds how deep and how often
    CallFrame frame(outer, std::move(args));
    return Evaluator::evaluate(*m_functions[function].body, frame);
}

// Passes the root of each compiled expression, functions first, and leaves walking the children to
// the visitor. Both branches of an if are included, whichever would run.
void Script::forEachExpression(const std::function<void(const ExprNode&)>& visit) const
{
    // A named std::function captured by reference, so that the lambda can call itself for the
    // branches.
    std::function<void(const std::vector<Statement>&)> statements = [&](const std::vector<Statement>& list) {
        for (const auto& st : list) {
            visit(*st.value);
            statements(st.thenBranch);
            statements(st.elseBranch);
        }
    };
    for (const auto& f : m_functions)
        visit(*f.body);
    for (const auto& h : m_handlers)
        statements(h.statements);
}

void Script::runHandler(int handler, EvalContext& context) const
{
    if (handler >= 0 && handler < int(m_handlers.size()))
        run(m_handlers[handler].statements, context);
}

// Each assignment reaches the context before the next statement is evaluated, so if a later
// expression throws, the earlier properties stay set. Only the chosen branch of an if is
// evaluated.
void Script::run(const std::vector<Statement>& statements, EvalContext& context) const
{
    for (const auto& st : statements) {
        if (st.isIf)
            run(Evaluator::evaluate(*st.value, context).toBool() ? st.thenBranch : st.elseBranch, context);
        else
            context.setProperty(st.target, Evaluator::evaluate(*st.value, context));
    }
}

} // namespace zep3::reports
