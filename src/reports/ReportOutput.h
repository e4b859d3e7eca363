#pragma once

#include "reports/ReportData.h"
#include "reports/ReportDefinition.h"

#include <QString>

class QWidget;

#include <stdexcept>

// A report's template laid out on a run's data, written to PDF or XLSX.
class ReportOutput {
public:
    // A template that cannot be read or used; the message names the file,
    // line and column.
    class TemplateError : public std::runtime_error {
    public:
        explicit TemplateError(const QString& message)
            : std::runtime_error(message.toStdString()), message_(message)
        {
        }
        QString message() const { return message_; }

    private:
        QString message_;
    };

    // Loads reports/<template> from the working directory; throws TemplateError.
    ReportOutput(const ReportDefinition& report, const ReportData& data);

    // The format follows the file's extension; throws TemplateError or
    // std::runtime_error when the file cannot be written.
    void exportTo(const QString& path);

    // Shows the pages in the modal preview window (print, export, zoom, find).
    void preview(QWidget* parent);

private:
    const ReportDefinition& report_;
    const ReportData& data_;
};
