#pragma once

#include "reports/engine/expr/ExprNode.h"
#include "reports/engine/expr/NameResolver.h"
#include "reports/engine/expr/Parser.h"

#include <QString>
#include <memory>
#include <vector>

namespace zep3::reports {

// An object's text: literal parts and "[expression]" parts, compiled once
// when the template is read.
class TextTemplate {
public:
    struct Segment {
        QString literal;
        std::unique_ptr<ExprNode> expression; // null for a literal segment
        int offset = 0;
    };

    // a text holds at most this many [expressions]
    static constexpr int maxExpressions = 10000;

    TextTemplate() = default;
    // throws SyntaxError with an offset into text
    static TextTemplate compile(const QString& text, const NameResolver& names,
                                const Parser::AggregateInterner& aggregates);
    // a whole expression written without brackets (conditions)
    static std::unique_ptr<ExprNode> compileExpression(const QString& text, const NameResolver& names,
                                                       const Parser::AggregateInterner& aggregates);

    const std::vector<Segment>& segments() const { return m_segments; }
    const QString& source() const { return m_source; }
    bool isEmpty() const { return m_segments.empty(); }
    // exactly one expression and nothing else: its value may stay a number
    const ExprNode* soleExpression() const;
    bool isLiteral() const;

private:
    QString m_source;
    std::vector<Segment> m_segments;
};

} // namespace zep3::reports
