/*
 * Splits an object's text into literal and expression segments, and compiles a bare condition
 * without brackets. A single pass over the text collects plain characters until a '[' hands the
 * position to a fresh Tokenizer and Parser; the position of the closing ']' then tells the pass
 * where to resume. Errors leave as SyntaxError with offsets into the same text. The finished
 * segments are only read afterwards, in the order they were written.
 */
#include "reports/engine/expr/TextTemplate.h"

#include "reports/engine/expr/SyntaxError.h"
#include "reports/engine/expr/Tokenizer.h"

namespace zep3::reports {

TextTemplate TextTemplate::compile(const QString& text, const NameResolver& names,
                                   const Parser::AggregateInterner& aggregates)
{
    TextTemplate t;
    t.m_source = text;
    QString literal;
    int literalStart = 0;
    int i = 0;
    int expressions = 0;
    auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            Segment s;
            s.literal = literal;
            s.offset = literalStart;
            t.m_segments.push_back(std::move(s));
            literal.clear();
        }
    };
    while (i < text.size()) {
        if (text[i] != u'[') {
            if (literal.isEmpty())
                literalStart = i;
            literal += text[i++];
            continue;
        }
        // The pending literal must go in before the expression, or the segments would lose their
        // printing order.
        flushLiteral();
        if (++expressions > maxExpressions)
            throw SyntaxError(i, QStringLiteral("more than %1 expressions in one text").arg(maxExpressions));
        Tokenizer tokens(text, i + 1);
        Parser parser(tokens, names, aggregates);
        if (parser.atSymbol(u']'))
            throw SyntaxError(i, QStringLiteral("empty expression '[]'"));
        Segment s;
        s.offset = i + 1;
        s.expression = parser.parseExpression();
        if (!parser.atSymbol(u']'))
            throw SyntaxError(parser.peek().offset, parser.peek().kind == Token::Kind::End
                                                        ? QStringLiteral("missing ']'")
                                                        : QStringLiteral("expected ']' but found '%1'").arg(parser.peek().text));
        // The parser, not a search, finds the end, so a ']' inside quotes does not close the
        // expression. In "Str. [Page#] z" the ']' is at offset 11 and literal text resumes at 12.
        i = parser.peek().offset + 1;
        t.m_segments.push_back(std::move(s));
    }
    flushLiteral();
    return t;
}

std::unique_ptr<ExprNode> TextTemplate::compileExpression(const QString& text, const NameResolver& names,
                                                          const Parser::AggregateInterner& aggregates)
{
    Tokenizer tokens(text);
    Parser parser(tokens, names, aggregates);
    auto node = parser.parseExpression();
    if (parser.peek().kind != Token::Kind::End)
        throw SyntaxError(parser.peek().offset, QStringLiteral("unexpected '%1' after the expression").arg(parser.peek().text));
    return node;
}

const ExprNode* TextTemplate::soleExpression() const
{
    // One space beside the brackets is a second segment, so "[x] " yields null here.
    if (m_segments.size() == 1 && m_segments.front().expression)
        return m_segments.front().expression.get();
    return nullptr;
}

bool TextTemplate::isLiteral() const
{
    for (const auto& s : m_segments)
        if (s.expression)
            return false;
    return true;
}

} // namespace zep3::reports
