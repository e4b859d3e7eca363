#pragma once

#include "reports/ReportData.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportParameters.h"

class DatabaseConnection;
class RunProgress;

// Runs a report's queries in order with the run's parameters and collects
// their rows and the report's variables. A database error stops the run
// (DatabaseError); nothing is written. A progress, when given, hears of each
// query before it runs.
class ReportRunner {
public:
    explicit ReportRunner(DatabaseConnection& connection) : connection_(connection) {}

    ReportData run(const ReportDefinition& report, const ReportParameters& parameters,
                   RunProgress* progress = nullptr);

    // The SQL text of a query, from the program's resources.
    static QString sqlOf(const ReportQuery& query);

private:
    DatabaseConnection& connection_;
};
