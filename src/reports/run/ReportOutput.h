#pragma once

#include "data/UserError.h"
#include "reports/run/ReportData.h"
#include "reports/run/ReportDefinition.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

class RunProgress;

namespace zep3::reports {
class PageSource;
class PageWindow;
class ReportEngine;
}

// A report's template laid out on a run's data: written to PDF or XLSX, or
// prepared for the preview, which the reports page shows (PreviewPresenter).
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
    // installed templates) and gives it the run's data; throws TemplateError.
    ReportOutput(const ReportDefinition& report, const ReportData& data);
    ~ReportOutput();

    // Lays the pages out for the preview, telling a progress of each page,
    // and keeps a window of them (PageWindow): the rest are laid out again
    // when the preview needs them. Throws TemplateError, and RunCancelled
    // when the progress stops the run.
    void prepare(RunProgress* progress = nullptr);

    // Lays the pages out afresh and writes them to every file at once, each
    // page as soon as it is laid out, holding none of them; returns the page
    // count. The format follows each file's extension (.pdf, .xlsx; anything
    // else is refused with TemplateError before anything is written). Throws
    // WriteError when a file cannot be written, TemplateError when the pages
    // cannot be laid out or exported; the files are then left as they were.
    // writeNanoseconds: the time spent writing each file, the rest being layout.
    // With `writeTo`, the file for paths[i] is written to writeTo[i] instead
    // (a staged copy that the caller puts in place).
    int exportTo(const QStringList& paths, std::vector<qint64>* writeNanoseconds = nullptr,
                 const QStringList& writeTo = {});

    // The pages prepare() laid out, for the preview; valid while this lives.
    zep3::reports::PageSource& pages();
    static QString templatePath(const ReportDefinition& report);

private:
    const ReportDefinition& report_;
    std::unique_ptr<zep3::reports::ReportEngine> engine_;
    std::unique_ptr<zep3::reports::PageWindow> pages_;
};
