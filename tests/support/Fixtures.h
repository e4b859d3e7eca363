#pragma once

#include <QString>

// A small faculty for database tests: faculties 1 and 2, departments 1 and 2
// of faculty 1 and 3 of faculty 2, titles, positions, one kind of studies,
// a coefficient set in force, users "ala" (plain-text password "tajne",
// role 1) and "ola" (hashed, role 2, department 2), courses 1 and 2 of
// faculty 1 in winter 2026 (course 2 taught for faculty 99, which does not
// exist), course 3 in summer 2026, persons 1 and 2 of 2026 and the
// assignment of person 1 to course 1.
QString smallFacultyFixture();

// The optional change history table, as db/history.sql creates it.
QString historyTableSql();
