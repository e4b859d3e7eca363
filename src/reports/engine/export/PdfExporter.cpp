#include "reports/engine/export/PdfExporter.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/render/PagePainter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace zep3::reports {

namespace {

QPageLayout layoutFor(const Page& page)
{
    const QSizeF size = page.size.isValid() ? page.size : QSizeF(210, 297);
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void PdfExporter::exportPages(const Pages& pages, const QString& fileName) const
{
    QPdfWriter writer(fileName);
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("ZEP3"));
    if (!pages.empty())
        writer.setPageLayout(layoutFor(pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Nie można zapisać pliku PDF %1.").arg(fileName));
    const double pxPerMm = writer.resolution() / 25.4;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(layoutFor(pages[i]));
            writer.newPage();
        }
        PagePainter::paint(painter, pages[i], pxPerMm);
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("Nie można dokończyć zapisu pliku PDF %1.").arg(fileName));
}

} // namespace zep3::reports
