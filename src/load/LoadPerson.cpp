/*
 * Takes hours less duty to whole hundredths, so floating-point residue does not count as a
 * difference.
 */
#include "load/LoadPerson.h"

#include <cmath>

double LoadPerson::difference() const { return std::rint((hours - pensum) * 100) / 100; }
