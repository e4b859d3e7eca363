#pragma once

#include "reports/engine/data/ReportDataSource.h"
#include "reports/engine/export/ReportExporter.h"
#include "reports/engine/layout/Page.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace zep3::reports {

// The report engine as its callers see it: load a template, hand it its
// datasets by alias and its variables, prepare the pages, then export them
// (the formats: Exporters) or show them in the preview (engine/preview). Every failure is a ReportError
// (with file, line and column where the template is at fault); the engine
// shows nothing itself.
//
//   ReportEngine engine;
//   engine.loadTemplate("reports/dataErrors.zrt");
//   engine.setDataSource("DBXQuery1", headings);
//   engine.setVariable("varRok", 2014);
//   engine.prepare();
//   engine.exportTo(PdfExporter(), "out.pdf");
//
// or, for files only, without holding the pages:
//   auto pdf = PdfExporter().open("out.pdf");
//   engine.stream({pdf.get()});
//   pdf->finish();
class ReportEngine {
public:
    ReportEngine();
    ~ReportEngine();
    ReportEngine(const ReportEngine&) = delete;
    ReportEngine& operator=(const ReportEngine&) = delete;

    // replaces the previous template (and its prepared pages)
    void loadTemplate(const QString& path);
    void loadTemplateText(const QString& text, const QString& fileName);
    bool hasTemplate() const;
    QStringList aliases() const;

    void setDataSource(const QString& alias, std::shared_ptr<const ReportDataSource> source);
    // overrides the value stored in the template
    void setVariable(const QString& name, const QVariant& value);
    void setLocale(const QLocale& locale);
    // the time [Now] prints; when not set, the time of the first layout
    // since the template was loaded, so that pages laid out again show it too
    void setNow(const QDateTime& now);

    // After each page laid out: its number in the pass and the page count,
    // 0 while a template printing [TotalPages#] is in its counting pass.
    // Throwing from it abandons the preparation (no pages are kept).
    using PageProgress = std::function<void(int page, int totalPages)>;

    // lays the pages out afresh from the current data
    const Pages& prepare(const PageProgress& onPage = {});
    const Pages& pages() const;

    // Lays the pages out afresh and hands each, as soon as it is finished, to
    // every writer, keeping none (pages() stays as it was): memory is bounded
    // by the data and a page, not by the page count. The callers finish the
    // writers. Errors as prepare(), and what a writer throws. Returns the
    // page count. knownTotalPages: the page count of an earlier layout over the
    // same template, data and variables, when laying the pages out again: a
    // template printing [TotalPages#] then need not count them first.
    int stream(const std::vector<ReportExporter::PageWriter*>& writers, const PageProgress& onPage = {},
               int knownTotalPages = -1) const;

    // progress and cancelling as ReportExporter::exportPages
    void exportTo(const ReportExporter& exporter, const QString& fileName,
                  const ReportExporter::PageProgress& onPage = {}) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zep3::reports
