#pragma once

#include "reports/engine/expr/ExprNode.h"
#include "reports/engine/expr/NameResolver.h"
#include "reports/engine/expr/Tokenizer.h"

#include <functional>
#include <memory>

namespace zep3::reports {

// Recursive-descent parser of the expression language, lowest precedence
// first: if-then-else, or, and, not, comparison, + -, * / div mod, unary
// minus, primary. Comparison binds tighter than and/or, so designs may write
// "a = 0 and b <> 1" without parentheses.
class Parser {
public:
    // interns the canonical text of an aggregate call into a stable id
    using AggregateInterner = std::function<int(const QString& key)>;

    Parser(Tokenizer& tokens, const NameResolver& names, AggregateInterner aggregates = {});

    // Bounds that keep parsing and evaluation within the stack and in
    // reasonable time: how deeply an expression may nest (parentheses,
    // calls, unary operators, if), and how many nodes one expression has.
    static constexpr int maxNesting = 200;
    static constexpr int maxNodes = 2000;

    std::unique_ptr<ExprNode> parseExpression();

    const Token& peek() const { return m_current; }
    Token take();
    bool atSymbol(QChar c) const { return m_current.isSymbol(c); }
    bool atKeyword(const char* word) const { return m_current.isKeyword(word); }
    void expectSymbol(QChar c);
    void expectKeyword(const char* word);
    QString expectIdentifier(const char* what);
    // ':=' written as two adjacent symbols
    bool atAssignment() const;
    void takeAssignment();
    void setResolver(const NameResolver& names) { m_names = &names; }

private:
    // one level of nesting while it lives
    class Nesting {
    public:
        Nesting(Parser& p, int offset);
        ~Nesting();
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& m_parser;
    };

    std::unique_ptr<ExprNode> makeNode(ExprNode::Kind kind, int offset);
    std::unique_ptr<ExprNode> binary(ExprNode::Op op, std::unique_ptr<ExprNode> l, std::unique_ptr<ExprNode> r, int offset);
    std::unique_ptr<ExprNode> parseOr();
    std::unique_ptr<ExprNode> parseAnd();
    std::unique_ptr<ExprNode> parseNot();
    std::unique_ptr<ExprNode> parseComparison();
    std::unique_ptr<ExprNode> parseAdditive();
    std::unique_ptr<ExprNode> parseMultiplicative();
    std::unique_ptr<ExprNode> parseUnary();
    std::unique_ptr<ExprNode> parsePrimary();
    std::unique_ptr<ExprNode> parseName(const Token& name, bool inAngles);
    std::unique_ptr<ExprNode> parseCall(const Token& name);
    std::unique_ptr<ExprNode> parseCase(const Token& start);
    ExprNode::Op comparisonOperator();
    bool adjacentSymbol(QChar c) const;

    Tokenizer& m_tokens;
    const NameResolver* m_names;
    AggregateInterner m_aggregates;
    Token m_current;
    int m_previousEnd = 0;
    int m_aggregateDepth = 0;
    int m_nesting = 0;
    int m_nodes = 0;
};

} // namespace zep3::reports
