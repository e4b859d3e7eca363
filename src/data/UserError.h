#pragma once

#include <QString>

#include <stdexcept>

// An error whose message is meant for the person using the program: Polish,
// saying what failed and what to do. The kinds of such errors derive from
// it, so a window or the batch tool shows message() without asking which
// kind it is; what() holds the same text in UTF-8.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};
