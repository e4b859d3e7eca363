/*
 * Prints the chosen pages of a source in one pass with a single painter. The page numbers are
 * settled first, then the printer is set up for the first page and painting begins; forEach()
 * hands over the pages while `next` walks the chosen list beside it. Each page is painted at real
 * size or fitted inside the margins, and then reported to the caller, who can stop the job by
 * throwing.
 */
#include "reports/engine/preview/PrintJob.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/render/PagePainter.h"

#include <QFile>
#include <QPainter>
#include <QPageRanges>
#include <QPrinter>

#include <algorithm>
#include <vector>

namespace zep3::reports {

void PrintJob::print(PageSource& pages, QPrinter& printer, Paper paper, const PageProgress& onPage)
{
    // page numbers, 1-based
    std::vector<int> chosen;
    const QPageRanges ranges = printer.pageRanges();
    for (int i = 1; i <= pages.count(); ++i) {
        // A range of 2-3 in a report of five pages chooses 2 and 3; PageRange without any ranges
        // chooses all five.
        if (printer.printRange() != QPrinter::PageRange || ranges.isEmpty() || ranges.contains(i))
            chosen.push_back(i);
    }
    if (chosen.empty())
        return;
    // the area inside the margins as set up, in device pixels from the
    // paper's corner (the painter's origin in full-page mode)
    const QPageLayout layout = printer.pageLayout();
    const int dpi = printer.resolution();
    const QRectF area = QRectF(layout.fullRectPixels(dpi)).marginsRemoved(layout.marginsPixels(dpi));
    // full-page mode for this job only: a later page setup shows the margins again
    struct FullPage {
        // Declared before the painter, so the mode is restored after the painter is gone, also
        // when an exception leaves print().
        QPrinter& printer;
        bool before = printer.fullPage();
        ~FullPage() { printer.setFullPage(before); }
    } fullPage{printer};
    printer.setFullPage(true);
    auto orient = [&](const Page& page) {
        if (paper == Paper::PerPage)
            printer.setPageOrientation(page.size.width() > page.size.height() ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
    };
    // The first sheet starts with begin(), so its orientation must be set before; later pages set
    // theirs before newPage().
    orient(pages.page(chosen.front() - 1));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Nie można rozpocząć drukowania."));
    int done = 0;
    const auto step = [&] {
        if (!onPage)
            return;
        try {
            onPage(++done, int(chosen.size()));
        } catch (...) {
            // a stopped job prints nothing of what it had so far, nor leaves half a file
            printer.abort();
            painter.end();
            if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
                QFile::remove(printer.outputFileName());
            throw;
        }
    };
    size_t next = 0; // in chosen
    pages.forEach(chosen.front() - 1, [&](int index, const Page& page) {
        const int i = index + 1;
        // Pages in a gap are passed over: with 2 and 5 chosen, 3 and 4 end here.
        if (i != chosen[next])
            return true;
        ++next;
        if (i != chosen.front()) {
            orient(page);
            printer.newPage();
        }
        const double pxPerMm = printer.resolution() / 25.4;
        if (paper == Paper::PerPage) {
            PagePainter::paint(painter, page, pxPerMm);
            step();
            // False after the last chosen page ends the pass, before chosen[next] could be read
            // past its end.
            return next < chosen.size();
        }
        const QSizeF size = page.size * pxPerMm;
        // A page of 210 x 297 mm in an area of 190 x 277 mm gets min(1, 0.905, 0.933) = 0.905. An
        // empty size would divide by zero and keeps 1.0.
        const double scale =
            size.isEmpty() ? 1.0 : std::min({1.0, area.width() / size.width(), area.height() / size.height()});
        painter.save();
        painter.translate(area.x() + (area.width() - size.width() * scale) / 2,
                          area.y() + (area.height() - size.height() * scale) / 2);
        painter.scale(scale, scale);
        PagePainter::paint(painter, page, pxPerMm);
        painter.restore();
        step();
        return next < chosen.size();
    });
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw ReportError(QStringLiteral("Drukowanie nie powiodło się."));
}

} // namespace zep3::reports
