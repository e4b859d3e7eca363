#pragma once

#include <exception>

// How far a report run has come. The run calls it on the user-interface
// thread between its steps; a step may throw RunCancelled to stop the run.
class RunProgress {
public:
    virtual ~RunProgress() = default;
    // before query `index` (0-based) of `count` runs
    virtual void queryStarting(int index, int count) = 0;
    // after page `page` is laid out; `total` is 0 while the page count is not
    // known yet (the counting pass of a template printing the page total)
    virtual void pageLaidOut(int page, int total) = 0;
};

// The user stopped a run: it ends where it is, with nothing shown.
class RunCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "report run cancelled"; }
};
