#pragma once

#include "reports/engine/expr/Token.h"

#include <QStringView>

namespace zep3::reports {

// Reads tokens one at a time from a position in a text, so that an
// expression embedded in "[...]" can be read up to its closing bracket and
// the literal text resumes after it.
class Tokenizer {
public:
    Tokenizer(QString source, int start = 0);

    Token next();
    int position() const { return m_pos; }
    void setPosition(int pos) { m_pos = pos; }
    const QString& source() const { return m_source; }

private:
    void skipSpaceAndComments();

    const QString m_source; // const: reading a shared text never detaches (copies) it
    int m_pos = 0;
};

} // namespace zep3::reports
