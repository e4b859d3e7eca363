#pragma once

#include "common/YearHours.h"

// The year hours of the faculty's statement: the shared per-person figures
// of part B (StaffYearHours), whose year total is part B's `wLGDOrok` of a
// summer run, for every person of the faculty.
class StatementYearHours : public YearHours {
public:
    QHash<qlonglong, Person> read(DatabaseConnection& connection, int idWydzial, int rok) override;
};
