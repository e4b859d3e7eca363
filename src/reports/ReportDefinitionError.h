#pragma once

#include <QString>

#include <stdexcept>

// A report definition that does not fit the run: a query needs a parameter
// the run does not supply, or names one both as a run and a fixed parameter.
// A fault of the program, reported instead of running with a NULL.
class ReportDefinitionError : public std::runtime_error {
public:
    explicit ReportDefinitionError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    QString message() const { return message_; }

private:
    QString message_;
};
