/*
 * Formats an engine failure as one message with its place in the template, both for what() and for
 * text().
 */
#include "reports/engine/ReportError.h"

namespace zep3::reports {

namespace {
QString compose(const QString& file, int line, int column, const QString& message)
{
    if (file.isEmpty() && line <= 0)
        return message;
    if (line <= 0)
        return QStringLiteral("%1: %2").arg(file, message);
    return QStringLiteral("%1:%2:%3: %4").arg(file).arg(line).arg(column).arg(message);
}
} // namespace

// The base class is initialised first, so compose() reads file and message before they are moved
// into the members.
ReportError::ReportError(QString file, int line, int column, QString message)
    : std::runtime_error(compose(file, line, column, message).toStdString()),
      m_file(std::move(file)), m_line(line), m_column(column), m_message(std::move(message))
{
}

ReportError::ReportError(QString message)
    : std::runtime_error(message.toStdString()), m_message(std::move(message))
{
}

QString ReportError::text() const
{
    return compose(m_file, m_line, m_column, m_message);
}

} // namespace zep3::reports
