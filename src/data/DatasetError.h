#pragma once

#include "data/UserError.h"

#include <exception>

// A refused dataset operation (a required field left empty, a refresh with
// pending changes, a row constraint).
class DatasetError : public UserError {
public:
    using UserError::UserError;
};

// Thrown by a before-delete handler to cancel the deletion without a message.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "operation cancelled"; }
};
