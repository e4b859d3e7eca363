#pragma once

#include "data/UserError.h"

// The connection settings cannot be used; the message names the file and
// says what to do.
class ConfigurationError : public UserError {
public:
    using UserError::UserError;
};
