#pragma once

#include <QString>

#include <stdexcept>

// A refused dataset operation (a required field left empty, a refresh with
// pending changes, a row constraint). The message is meant for the user.
class DatasetError : public std::runtime_error {
public:
    explicit DatasetError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    QString message() const { return message_; }

private:
    QString message_;
};

// Thrown by a before-delete handler to cancel the deletion without a message.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "operation cancelled"; }
};
