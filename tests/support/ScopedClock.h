#pragma once

#include "common/Clock.h"

// Sets the program's "today" for its lifetime and returns to the system's
// calendar when it ends, also when a test fails half-way.
class ScopedClock {
public:
    explicit ScopedClock(const QDate& today) { Clock::setToday(today); }
    ~ScopedClock() { Clock::setToday(QDate()); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};
