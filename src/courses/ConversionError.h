#pragma once

#include <QString>

#include <stdexcept>

// A text typed into a number field that is not a number of the system's
// number format; the computation it fed stops and its target keeps its text.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message) : std::runtime_error(message.toStdString()) {}
};
