#pragma once

#include "data/UserError.h"
#include "reports/ReportData.h"
#include "reports/ReportDefinition.h"

#include <QString>

#include <memory>
#include <stdexcept>

class QWidget;
class RunProgress;

namespace zep3::reports {
class ReportEngine;
}

// A report's template laid out on a run's data: previewed, or written to
// PDF or XLSX.
class ReportOutput {
public:
    // A template that cannot be read or used; the message names the file,
    // line and column.
    class TemplateError : public UserError {
    public:
        using UserError::UserError;
    };

    // An output file that cannot be written; the message names the file.
    // Not a template fault: the same template writes elsewhere.
    class WriteError : public UserError {
    public:
        using UserError::UserError;
    };

    // Loads <template>.zrt (the working directory's reports/ first, then the
    // installed templates) and lays the pages out, telling a progress of each
    // page; throws TemplateError, and RunCancelled when the progress stops
    // the run.
    ReportOutput(const ReportDefinition& report, const ReportData& data, RunProgress* progress = nullptr);
    ~ReportOutput();

    // The format follows the file's extension (.pdf, .xlsx; anything else is
    // refused with TemplateError). Throws WriteError when the file cannot be
    // written, TemplateError when the pages cannot be exported. With
    // `writeTo`, the file for `path` is written there instead (a staged copy
    // that the caller puts in place).
    void exportTo(const QString& path, const QString& writeTo = {});

    // Shows the pages in the modal preview window (print, export, zoom, find).
    void preview(QWidget* parent);

    int pageCount() const;
    static QString templatePath(const ReportDefinition& report);

private:
    const ReportDefinition& report_;
    std::unique_ptr<zep3::reports::ReportEngine> engine_;
};
