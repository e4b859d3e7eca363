#pragma once

#include <QString>
#include <stdexcept>

namespace zep3::reports {

// A fault in an expression or script at an offset of its own text; the
// template reader turns the offset into a line and column of the file.
class SyntaxError : public std::runtime_error {
public:
    SyntaxError(int offset, QString message)
        : std::runtime_error(message.toStdString()), m_offset(offset), m_message(std::move(message))
    {
    }
    int offset() const { return m_offset; }
    const QString& message() const { return m_message; }

private:
    int m_offset;
    QString m_message;
};

} // namespace zep3::reports
