/*
 * Prints the chosen range of pages through one QPainter, turning the paper for each page before it
 * begins.
 */
#include "reports/engine/render/PrintJob.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/render/PagePainter.h"

#include <QPainter>
#include <QPrinter>

namespace zep3::reports {

void PrintJob::print(const Pages& pages, QPrinter& printer)
{
    int first = 1;
    int last = int(pages.size());
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    // Covers an empty report too (1 > 0), so the first page can be read below.
    if (first > last)
        return;
    printer.setFullPage(true);
    auto orient = [&](const Page& page) {
        // The orientation has to be set before the painter begins or newPage is called, as it
        // applies from the next page started.
        printer.setPageOrientation(page.size.width() > page.size.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    };
    orient(pages[size_t(first - 1)]);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("the printer cannot be started"));
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            orient(pages[size_t(i - 1)]);
            printer.newPage();
        }
        const double pxPerMm = printer.resolution() / 25.4;
        PagePainter::paint(painter, pages[size_t(i - 1)], pxPerMm);
    }
    painter.end();
}

} // namespace zep3::reports
