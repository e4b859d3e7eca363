#pragma once

#include "reports/run/ReportData.h"
#include "reports/run/ReportRunner.h"

class DatabaseConnection;
class RunProgress;
struct ReportDefinition;
struct ReportParameters;

// The report data module of part D: its queries run on a connection of its
// own, SQLConnectionRaporty (the program's settings), opened by the run's
// first query and closed by endRun() when the run's preview closes. The
// run's results stay with the module until it is released.
class TZEPRaportyDataModule {
public:
    explicit TZEPRaportyDataModule(DatabaseConnection& mainConnection) : runner_(mainConnection) {}

    // Part D's definition: its queries, aliases and template.
    static const ReportDefinition& definition();

    // Runs every query of part D; the results replace those of an earlier run.
    const ReportData& run(const ReportParameters& parameters, RunProgress* progress = nullptr);
    const ReportData& results() const { return results_; }

    // The module's own connection while a run holds it, else null.
    DatabaseConnection* SQLConnectionRaporty() const { return runner_.ownConnection(); }
    void endRun() { runner_.endRun(); }

private:
    ReportRunner runner_;
    ReportData results_;
};
