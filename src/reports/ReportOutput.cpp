#include "reports/ReportOutput.h"

ReportOutput::ReportOutput(const ReportDefinition& report, const ReportData& data) : report_(report), data_(data)
{
}

void ReportOutput::exportTo(const QString& path)
{
    // The report engine lays out and writes the pages here.
    throw TemplateError(QStringLiteral("reports/%1: szablony raportów nie są jeszcze obsługiwane (%2).")
                            .arg(report_.templateName, path));
}

void ReportOutput::preview(QWidget* parent)
{
    Q_UNUSED(parent);
    throw TemplateError(QStringLiteral("reports/%1: szablony raportów nie są jeszcze obsługiwane.").arg(report_.templateName));
}
