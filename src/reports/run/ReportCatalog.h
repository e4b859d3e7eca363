#pragma once

#include "reports/run/ReportDefinition.h"
#include "reports/run/ReportParameters.h"

// Every report of the program, by its batch key.
class ReportCatalog {
public:
    static const QList<ReportDefinition>& all();
    // Null when no report has that key.
    static const ReportDefinition* find(const QString& key);
    // A run's preview title, which also names its exported and printed
    // files: the report's name, the year and (for a report of one semester)
    // the semester, "Ustalenie obowiązków 2026 zimowy".
    static QString previewTitle(const ReportDefinition& report, const ReportParameters& parameters);
};
