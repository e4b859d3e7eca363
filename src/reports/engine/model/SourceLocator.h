#pragma once

#include "reports/engine/model/SourcePosition.h"

#include <QString>
#include <vector>

namespace zep3::reports {

// Maps places in a template file's text to lines and columns: a raw offset,
// or a character of an attribute's (decoded) value, so that a fault inside
// an expression points at the very character.
class SourceLocator {
public:
    explicit SourceLocator(const QString& text);

    SourcePosition at(qint64 offset) const;
    // tagEnd: the offset just after the element's start tag
    SourcePosition inAttribute(qint64 tagEnd, const QString& attribute, int decodedIndex) const;
    SourcePosition ofElement(qint64 tagEnd) const;
    SourcePosition ofAttributeName(qint64 tagEnd, const QString& attribute) const;
    qint64 tagStart(qint64 tagEnd) const;
    const QString& text() const { return m_text; }

private:
    QString m_text;
    std::vector<qint64> m_lineStarts;

    // The walk of the last attribute value, resumed by the next question
    // about the same attribute at a later character: a text with thousands
    // of expressions is then located in one pass, not one pass per expression.
    struct Walk {
        qint64 tagEnd = -1;
        QString attribute;
        qint64 tagStart = 0;
        qint64 valueStart = -1; // -1: the attribute was not found
        int index = 0;
        qint64 pos = 0;
    };
    mutable Walk m_walk;
};

} // namespace zep3::reports
