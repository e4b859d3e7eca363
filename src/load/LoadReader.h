#pragma once

#include "load/LoadPerson.h"

#include <QList>

class DatabaseConnection;
class Sesja;

// The persons of the load overview: every person of the Session's faculty
// and year (a department user: of the own department), with the year hours
// of the installed YearHours, the figures of the faculty's statement.
class LoadReader {
public:
    // Throws DatabaseError when the database refuses, and a std::runtime_error
    // when no year hours are installed.
    static QList<LoadPerson> read(DatabaseConnection& connection, const Sesja& sesja);
};
