/*
 * Rewrites a statement with named placeholders into one with "?" marks, plus the names in the
 * order of those marks. toPositional() makes one pass from left to right and tries, at each
 * position, a quoted run, a comment, "::", a placeholder and last a plain character. Apart from
 * placeholders, the text is copied unchanged; skipQuoted() finds where a quoted run ends.
 */
#include "data/NamedParameters.h"

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Index just past a quoted run starting at `from` (which holds the quote).
// Backslash escapes and doubled quotes both stay inside the run.
qsizetype skipQuoted(const QString& s, qsizetype from)
{
    const QChar quote = s[from];
    qsizetype i = from + 1;
    while (i < s.size()) {
        // A backslash takes the next character with it, so \' does not end the run; between
        // backticks it is an ordinary character.
        if (s[i] == u'\\' && quote != u'`') {
            i += 2;
            continue;
        }
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

} // namespace

PositionalStatement toPositional(const QString& s)
{
    PositionalStatement out;
    out.text.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            const qsizetype end = skipQuoted(s, i);
            out.text += QStringView(s).mid(i, end - i);
            i = end;
        } else if (c == u'#' || (c == u'-' && i + 2 < s.size() && s[i + 1] == u'-' && s[i + 2].isSpace())) {
            qsizetype end = s.indexOf(u'\n', i);
            end = end < 0 ? s.size() : end;
            out.text += QStringView(s).mid(i, end - i);
            i = end;
        } else if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
            qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? s.size() : end + 2;
            out.text += QStringView(s).mid(i, end - i);
            i = end;
        } else if (c == u':' && i + 1 < s.size() && s[i + 1] == u':') {
            // Both colons are consumed together; otherwise the second one in "a::b" would start a
            // placeholder named b.
            out.text += QStringLiteral("::");
            i += 2;
        } else if (c == u':' && i + 1 < s.size() && isNameStart(s[i + 1])
                   && (i == 0 || !isNamePart(s[i - 1]))) {
            // "a = :id OR b = :id" gives "a = ? OR b = ?" with the order id, id.
            qsizetype end = i + 1;
            while (end < s.size() && isNamePart(s[end]))
                ++end;
            out.parameterOrder << s.mid(i + 1, end - i - 1);
            out.text += u'?';
            i = end;
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}
