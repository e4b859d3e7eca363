#pragma once

#include "reports/engine/layout/Page.h"

#include <QString>

#include <functional>
#include <memory>

namespace zep3::reports {

// A file format the prepared pages can be written to.
class ReportExporter {
public:
    virtual ~ReportExporter() = default;
    virtual QString name() const = 0;          // shown in menus
    virtual QString fileExtension() const = 0; // without the dot
    // After each page written: its number (from 1) and the page count.
    // Throwing from it abandons the export; the file is then left as it was.
    using PageProgress = std::function<void(int page, int pageCount)>;

    // Writes a temporary file beside fileName and puts it in place only when
    // complete. Throws ExportError (a ReportError) when the file cannot be
    // written, ReportError when the pages cannot be exported.
    virtual void exportPages(const Pages& pages, const QString& fileName, const PageProgress& onPage = {}) const = 0;

    // A file being written page by page while the layout goes on, so that a
    // long report is never held whole. Destroyed before finish(), it leaves
    // the file as it was.
    class PageWriter {
    public:
        virtual ~PageWriter() = default;
        virtual void write(const Page& page) = 0;
        // completes the file and puts it in place
        virtual void finish() = 0;
    };
    // Errors as exportPages. A format that needs every page before it can
    // write the first (the default) keeps the pages until finish(). The
    // exporter outlives its writers.
    virtual std::unique_ptr<PageWriter> open(const QString& fileName) const;
};

} // namespace zep3::reports
