#pragma once

#include <QString>

#include <stdexcept>

// The connection settings cannot be used; the message names the file and
// says what to do.
class ConfigurationError : public std::runtime_error {
public:
    explicit ConfigurationError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    QString message() const { return message_; }

private:
    QString message_;
};
