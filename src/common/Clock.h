#pragma once

#include <QDate>

// Today's date as the program sees it: the system's calendar, unless a test
// has set a date of its own, so that what depends on "today" (the login's
// default year) can be checked on any day.
class Clock {
public:
    static QDate today();
    // An invalid date returns to the system's calendar.
    static void setToday(const QDate& date);
};
