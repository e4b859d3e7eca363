#pragma once

#include "reports/engine/PageSource.h"
#include "reports/engine/export/ReportExporter.h"
#include "reports/engine/layout/Page.h"

#include <QWidget>
#include <memory>

class QPrinter;

namespace zep3::reports {

// The preview window's content: a toolbar with print, page setup, export
// (PDF, XLSX), page navigation, zoom (starting at 100 %) and find, over the
// current page. It holds the page it shows; the others come from its page
// source as they are needed (shown, found, printed or exported). The file, printer and page-setup dialogs are those of
// PreviewDialogs::current(). Failures are reported through
// actionFailed(message); the caller decides how to show them.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    // pages held by the preview itself
    void setPages(Pages pages);
    // pages of a source that outlives the preview (or the next setSource)
    void setSource(PageSource& source);
    int pageCount() const;
    // the report's name: the file name an export suggests, the print job's name
    void setDocumentName(const QString& name);
    int currentPage() const; // 0-based
    double zoom() const;
    // the printer of this preview: the page setup changes it and it stays
    // so for every print from this preview
    QPrinter& printer();

public Q_SLOTS:
    void showPage(int index);
    void setZoom(double zoom);
    // to the next larger or smaller of the zoom box's steps
    void zoomIn();
    void zoomOut();
    // from the hit before, or from the current page for a new text; shows
    // the page and marks the hit; false when the text is nowhere
    bool findNext(const QString& text);
    void printPages();
    void pageSetup();
    // the file dialog offers every format, this one first; the format
    // follows the file's extension, else the filter chosen
    void exportWith(int exporterIndex);

Q_SIGNALS:
    void actionFailed(const QString& message);
    // An export was written to this file.
    void exported(const QString& file);
    void pageChanged(int index);

protected:
    // The first showing fits a page wider than the preview to its width.
    void showEvent(QShowEvent* event) override;

private:
    void updateControls();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zep3::reports
