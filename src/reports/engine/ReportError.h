#pragma once

#include <QString>
#include <stdexcept>

namespace zep3::reports {

// A failure of the report engine: a template that cannot be read or compiled,
// or data that do not match it. Carries where in the template it happened so
// that the caller can show "file:line:column: message"; the engine itself
// never shows anything.
class ReportError : public std::runtime_error {
public:
    ReportError(QString file, int line, int column, QString message);
    explicit ReportError(QString message);

    const QString& file() const { return m_file; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    const QString& message() const { return m_message; }
    // "file:line:column: message", or the message alone without a place
    QString text() const;

private:
    QString m_file;
    int m_line = 0;
    int m_column = 0;
    QString m_message;
};

} // namespace zep3::reports
