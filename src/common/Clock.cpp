/*
 * Keeps the override in a function-local static; while it is invalid, the system date counts.
 */
#include "common/Clock.h"

namespace {
QDate& setDate()
{
    static QDate date;
    return date;
}
} // namespace

QDate Clock::today()
{
    return setDate().isValid() ? setDate() : QDate::currentDate();
}

void Clock::setToday(const QDate& date) { setDate() = date; }
