/*
 * Turns offsets in a stored text into 1-based lines and columns. The constructor indexes the line
 * starts once; at() does a binary search in that index, and the other position lookups find an
 * offset first and end in at(). An element is identified by the offset just after its start tag,
 * from which tagStart searches backwards. inAttribute keeps its progress in m_walk between calls,
 * although it is const.
 */
#include "reports/engine/model/SourceLocator.h"

#include <algorithm>

namespace zep3::reports {

SourceLocator::SourceLocator(const QString& text) : m_text(text)
{
    m_lineStarts.push_back(0);
    for (qint64 i = 0; i < m_text.size(); ++i)
        if (m_text[i] == u'\n')
            m_lineStarts.push_back(i + 1);
}

SourcePosition SourceLocator::at(qint64 offset) const
{
    offset = std::clamp<qint64>(offset, 0, m_text.size());
    const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    const auto line = int(it - m_lineStarts.begin());
    return {line, int(offset - m_lineStarts[line - 1]) + 1};
}

qint64 SourceLocator::tagStart(qint64 tagEnd) const
{
    // no raw '<' can stand inside a tag, so the nearest one before is its start
    const qint64 from = std::min<qint64>(tagEnd - 1, m_text.size() - 1);
    const qint64 start = m_text.lastIndexOf(u'<', from);
    return start < 0 ? 0 : start;
}

SourcePosition SourceLocator::ofElement(qint64 tagEnd) const
{
    return at(tagStart(tagEnd));
}

SourcePosition SourceLocator::ofAttributeName(qint64 tagEnd, const QString& attribute) const
{
    const qint64 start = tagStart(tagEnd);
    for (qint64 pos = m_text.indexOf(attribute, start + 1); pos >= 0 && pos < tagEnd; pos = m_text.indexOf(attribute, pos + 1)) {
        const qint64 after = pos + attribute.size();
        // White space before and '=' or white space after rule out a match within a longer name.
        if (m_text[pos - 1].isSpace() && after < tagEnd && (m_text[after] == u'=' || m_text[after].isSpace()))
            return at(pos);
    }
    return at(start);
}

SourcePosition SourceLocator::inAttribute(qint64 tagEnd, const QString& attribute, int decodedIndex) const
{
    if (m_walk.tagEnd != tagEnd || m_walk.attribute != attribute) {
        m_walk = Walk();
        m_walk.tagEnd = tagEnd;
        m_walk.attribute = attribute;
        m_walk.tagStart = tagStart(tagEnd);
        qint64 pos = m_walk.tagStart;
        for (;;) {
            pos = m_text.indexOf(attribute, pos + 1);
            if (pos < 0 || pos >= tagEnd)
                break;
            if (!m_text[pos - 1].isSpace())
                continue;
            qint64 p = pos + attribute.size();
            while (p < tagEnd && m_text[p].isSpace())
                ++p;
            if (p >= tagEnd || m_text[p] != u'=')
                continue;
            ++p;
            while (p < tagEnd && m_text[p].isSpace())
                ++p;
            if (p >= tagEnd || (m_text[p] != u'"' && m_text[p] != u'\''))
                continue;
            m_walk.valueStart = p + 1;
            break;
        }
        m_walk.pos = m_walk.valueStart;
    }
    if (m_walk.valueStart < 0)
        return at(m_walk.tagStart);
    // The walk only moves forward, so a question about an earlier character starts again at the
    // value's beginning.
    if (decodedIndex < m_walk.index) {
        m_walk.index = 0;
        m_walk.pos = m_walk.valueStart;
    }
    const QChar quote = m_text[m_walk.valueStart - 1];
    // walk the raw value: an entity is one decoded character
    qint64 p = m_walk.pos;
    int i = m_walk.index;
    for (; i < decodedIndex && p < tagEnd && m_text[p] != quote; ++i) {
        // In the raw value a&lt;b, index 2 is b: one step passes a, the next the whole entity.
        if (m_text[p] == u'&') {
            const qint64 semi = m_text.indexOf(u';', p);
            p = semi < 0 ? p + 1 : semi + 1;
        } else {
            ++p;
        }
    }
    m_walk.index = i;
    m_walk.pos = p;
    return at(p);
}

} // namespace zep3::reports
