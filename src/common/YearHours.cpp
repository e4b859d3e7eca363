/*
 * Holds one process-wide pointer to the hours provider, null until one is installed.
 */
#include "common/YearHours.h"

namespace {
YearHours* installed = nullptr;
}

YearHours* YearHours::current() { return installed; }

void YearHours::install(YearHours* hours) { installed = hours; }
