/*
 * Cuts expression and script text into tokens on demand, holding nothing but the text and a
 * position. Each call to next() skips blanks and comments, then chooses the token kind from the
 * first character and leaves the position just past the token. Offsets count from the start of the
 * whole text even when reading began in its middle, so errors and closing brackets can be located
 * directly.
 */
#include "reports/engine/expr/Tokenizer.h"

#include "reports/engine/expr/SyntaxError.h"

namespace zep3::reports {

Tokenizer::Tokenizer(QString source, int start) : m_source(std::move(source)), m_pos(start) {}

void Tokenizer::skipSpaceAndComments()
{
    for (;;) {
        while (m_pos < m_source.size() && m_source[m_pos].isSpace())
            ++m_pos;
        // "//" comments run to the end of the line (scripts only in practice)
        if (m_pos + 1 < m_source.size() && m_source[m_pos] == u'/' && m_source[m_pos + 1] == u'/') {
            while (m_pos < m_source.size() && m_source[m_pos] != u'\n')
                ++m_pos;
            // The line break that ended the comment is still unread; another round skips it and
            // whatever blanks or comments follow.
            continue;
        }
        return;
    }
}

Token Tokenizer::next()
{
    skipSpaceAndComments();
    Token t;
    t.offset = m_pos;
    // The position does not move at the end, so further calls keep returning End.
    if (m_pos >= m_source.size()) {
        t.kind = Token::Kind::End;
        return t;
    }
    const QChar c = m_source[m_pos];

    if (c.isDigit()) {
        const int start = m_pos;
        while (m_pos < m_source.size() && m_source[m_pos].isDigit())
            ++m_pos;
        bool integral = true;
        // The dot joins the number only when a digit follows: "3.5" is one token, while "3." gives
        // 3 and then the symbol '.'.
        if (m_pos + 1 < m_source.size() && m_source[m_pos] == u'.' && m_source[m_pos + 1].isDigit()) {
            integral = false;
            ++m_pos;
            while (m_pos < m_source.size() && m_source[m_pos].isDigit())
                ++m_pos;
        }
        t.kind = Token::Kind::Number;
        t.text = m_source.mid(start, m_pos - start);
        t.number = t.text.toDouble();
        t.integral = integral;
        t.length = m_pos - start;
        return t;
    }

    if (c.isLetter() || c == u'_') {
        const int start = m_pos;
        while (m_pos < m_source.size() && (m_source[m_pos].isLetterOrNumber() || m_source[m_pos] == u'_'))
            ++m_pos;
        if (m_pos < m_source.size() && m_source[m_pos] == u'#')
            ++m_pos; // Line#, Page#, TotalPages#
        t.kind = Token::Kind::Identifier;
        t.text = m_source.mid(start, m_pos - start);
        t.length = m_pos - start;
        return t;
    }

    if (c == u'\'' || c == u'"') {
        const QChar quote = c;
        const int start = m_pos++;
        QString text;
        for (;;) {
            if (m_pos >= m_source.size())
                throw SyntaxError(start, QStringLiteral("unterminated %1").arg(quote == u'\'' ? QStringLiteral("text") : QStringLiteral("field name")));
            const QChar d = m_source[m_pos++];
            if (d == quote) {
                // A doubled quote stands for one and does not close the text. 'it''s' yields the
                // four characters it's, yet its length is 7 because that counts source characters,
                // outer quotes included.
                if (m_pos < m_source.size() && m_source[m_pos] == quote) {
                    text += quote;
                    ++m_pos;
                    continue;
                }
                break;
            }
            text += d;
        }
        t.kind = quote == u'\'' ? Token::Kind::String : Token::Kind::QuotedName;
        t.text = text;
        t.length = m_pos - start;
        return t;
    }

    static const QString symbols = QStringLiteral("+-*/=<>(),.:;[]");
    if (symbols.contains(c)) {
        t.kind = Token::Kind::Symbol;
        t.text = QString(c);
        t.length = 1;
        ++m_pos;
        return t;
    }
    throw SyntaxError(m_pos, QStringLiteral("unexpected character '%1'").arg(c));
}

} // namespace zep3::reports
