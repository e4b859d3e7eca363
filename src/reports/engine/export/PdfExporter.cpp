/*
 * Paints the pages one by one into a PDF at a temporary path and commits it once the file has been
 * closed without error. The order of the objects matters: the painter ends before the writer goes,
 * and both go before the file is checked. An exception from onPage or a failed step unwinds
 * through OutputFile, which removes the temporary file.
 */
#include "reports/engine/export/PdfExporter.h"

#include "reports/engine/export/FastPdfCompression.h"
#include "reports/engine/export/OutputFile.h"
#include "reports/engine/render/PagePainter.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>

namespace zep3::reports {

namespace {

QPageLayout layoutFor(const Page& page)
{
    const QSizeF size = page.size.isValid() ? page.size : QSizeF(210, 297);
    const bool landscape = size.width() > size.height();
    // QPageSize is given the upright size and the orientation turns it: 297 x 210 becomes 210 x
    // 297 with Landscape.
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void PdfExporter::exportPages(const Pages& pages, const QString& fileName, const PageProgress& onPage) const
{
    OutputFile output(fileName);
    errno = 0;
    QFile file(output.temporaryPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        output.failWith(errno);
    {
        const FastPdfCompression fastCompression;
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("ZEP3"));
        if (!pages.empty())
            writer.setPageLayout(layoutFor(pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            output.fail();
        // 300 dpi gives about 11.8 pixels per mm, so a 210 mm page is some 2480 pixels wide.
        const double pxPerMm = writer.resolution() / 25.4;
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                // newPage() takes the layout in force when it is called, so the layout has to be
                // set first.
                writer.setPageLayout(layoutFor(pages[i]));
                writer.newPage();
            }
            PagePainter::paint(painter, pages[i], pxPerMm);
            if (onPage)
                onPage(int(i) + 1, int(pages.size()));
        }
        if (!painter.end())
            output.fail();
    }
    // the writer does not report a failed write of its device: ask the file
    if (file.error() != QFileDevice::NoError || !file.flush())
        output.failWith(errno);
    file.close();
    if (file.error() != QFileDevice::NoError)
        output.failWith(errno);
    output.commit();
}

} // namespace zep3::reports
