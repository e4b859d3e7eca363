/*
 * Looks up report "czesc-d" in the catalog and runs it, keeping the rows in results_.
 */
#include "reports/run/TZEPRaportyDataModule.h"

#include "reports/run/ReportCatalog.h"
#include "reports/run/ReportDefinitionError.h"

const ReportDefinition& TZEPRaportyDataModule::definition()
{
    const ReportDefinition* report = ReportCatalog::find(QStringLiteral("czesc-d"));
    if (!report)
        throw ReportDefinitionError(QStringLiteral("Brak definicji raportu „czesc-d” w programie."));
    return *report;
}

const ReportData& TZEPRaportyDataModule::run(const ReportParameters& parameters, RunProgress* progress)
{
    // Emptied first, so that a run that throws does not leave an earlier run's rows behind.
    results_ = ReportData();
    results_ = runner_.run(definition(), parameters, progress);
    return results_;
}
