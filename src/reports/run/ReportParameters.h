#pragma once

#include <optional>

// The values a report run binds to its queries and sets as variables.
struct ReportParameters {
    int parWydzial = 0;
    int parRok = 0;
    int parSemestr = 0;
    std::optional<int> parDlaKogo; // the faculty chosen for the settlement reports
    std::optional<int> idOsoba;    // the person of a personal report for one person
};
