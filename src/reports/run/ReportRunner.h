#pragma once

#include "reports/run/ReportData.h"
#include "reports/run/ReportDefinition.h"
#include "reports/run/ReportParameters.h"

#include <memory>

class DatabaseConnection;
class RunProgress;

// Runs a report's queries in order with the run's parameters and collects
// their rows and the report's variables. A database error stops the run
// (DatabaseError); nothing is written. A query naming a run parameter that
// the run does not supply stops it too (ReportDefinitionError). A progress,
// when given, hears of each query before it runs.
//
// A report defined with its own connection runs on a second connection with
// the program's settings, opened by its first query; the runner keeps it
// until the next run starts, endRun() or the runner's end, so callers keep
// the runner for as long as the run's preview is open.
class ReportRunner {
public:
    explicit ReportRunner(DatabaseConnection& connection);
    ~ReportRunner();
    ReportRunner(const ReportRunner&) = delete;
    ReportRunner& operator=(const ReportRunner&) = delete;

    ReportData run(const ReportDefinition& report, const ReportParameters& parameters,
                   RunProgress* progress = nullptr);

    // Closes the connection of the last run, if it had one of its own.
    void endRun();
    // The connection of the last run when it had one of its own, else null.
    DatabaseConnection* ownConnection() const { return own_.get(); }

    // The SQL text of a query, from the program's resources, its includes
    // expanded (ReportSql).
    static QString sqlOf(const ReportQuery& query);
    // The values a query binds: its run parameters from the run's values,
    // its fixed ones as they stand.
    static QVariantMap bindingsOf(const ReportDefinition& report, const ReportQuery& query,
                                  const QVariantMap& runValues);

private:
    DatabaseConnection& connection_;
    std::unique_ptr<DatabaseConnection> own_;
};
