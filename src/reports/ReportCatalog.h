#pragma once

#include "reports/ReportDefinition.h"

// Every report of the program, by its batch key.
class ReportCatalog {
public:
    static const QList<ReportDefinition>& all();
    // Null when no report has that key.
    static const ReportDefinition* find(const QString& key);
};
