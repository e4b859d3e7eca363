#pragma once

#include "common/YearHours.h"

// The year hours of part B of the faculty's statement: its person query run
// for the summer semester, whose `wLGDOrok` is the whole year. Persons of
// its categories that it leaves out (nothing taught, no absences, no
// irregular duties) have 0 hours.
class StatementYearHours : public YearHours {
public:
    QHash<qlonglong, Person> read(DatabaseConnection& connection, int idWydzial, int rok) override;
};
