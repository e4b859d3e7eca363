#pragma once

#include <QLocale>
#include <QString>

#include <array>
#include <optional>

// The two values a course derives per form of classes: total hours (hours
// per group times groups) and the combined pay coefficient. Pure functions
// on the texts of the window's edits; they throw ConversionError for a text
// that is not a number.

// An empty text is 0, anything else a decimal integer.
int readInteger(const QString& text);
// A number in the locale's format (decimal comma in Polish).
double readNumber(const QString& text, const QLocale& locale = QLocale());

// hours × groups as a 32-bit product, in plain decimal digits.
QString totalHoursText(const QString& plannedHours, const QString& groups);

// 1 times the coefficient of each ticked condition (null: not ticked) in the
// order Sobota, Niedziela, Dojazd, Po 21, then times the English multiplier
// when the text is not empty and above 0; single precision after every step.
// A product too large for single precision is a ConversionError as well.
float combinedCoefficient(const std::array<std::optional<float>, 4>& tickedCoefficients,
                          const QString& englishText, const QLocale& locale = QLocale());
// The new-course dialog's lecture rule: ×1.2 for more than 100 students.
float withLectureRule(float coefficient, const QString& studentsText);

// Two significant digits, a third digit of 5 or more rounding away from
// zero on the exact decimal expansion of the value; trailing zeros and a
// needless separator dropped; scientific form (at least four exponent
// digits) from 100 up and below 0.00001.
QString coefficientText(float coefficient, const QLocale& locale = QLocale());
