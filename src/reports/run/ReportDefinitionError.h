#pragma once

#include "data/UserError.h"

// A report definition that does not fit the run: a query needs a parameter
// the run does not supply, or names one both as a run and a fixed parameter.
// A fault of the program, reported instead of running with a NULL.
class ReportDefinitionError : public UserError {
public:
    using UserError::UserError;
};
