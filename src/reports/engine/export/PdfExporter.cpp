#include "reports/engine/export/PdfExporter.h"

#include "reports/engine/export/FastPdfCompression.h"
#include "reports/engine/export/OutputFile.h"
#include "reports/engine/render/PagePainter.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>
#include <memory>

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

// Pages go into the file as they come: the writer keeps only what a PDF
// needs at its end (the page objects, the fonts' glyphs), not the pages.
class PdfPageWriter : public ReportExporter::PageWriter {
public:
    explicit PdfPageWriter(const QString& fileName) : m_output(fileName), m_file(m_output.temporaryPath())
    {
        errno = 0;
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            m_output.failWith(errno);
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        m_writer->setResolution(300);
        m_writer->setCreator(QStringLiteral("ZEP3"));
    }

    ~PdfPageWriter() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }

    void write(const Page& page) override
    {
        m_writer->setPageLayout(layoutFor(page));
        if (m_pages == 0)
            begin();
        else
            m_writer->newPage();
        PagePainter::paint(m_painter, page, m_writer->resolution() / 25.4);
        ++m_pages;
    }

    void finish() override
    {
        if (m_pages == 0)
            begin();
        if (!m_painter.end())
            m_output.fail();
        m_writer.reset();
        // the writer does not report a failed write of its device: ask the file
        if (m_file.error() != QFileDevice::NoError || !m_file.flush())
            m_output.failWith(errno);
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            m_output.failWith(errno);
        m_output.commit();
    }

private:
    void begin()
    {
        if (!m_painter.begin(m_writer.get()))
            m_output.fail();
    }

    OutputFile m_output;
    QFile m_file;
    const FastPdfCompression m_fastCompression;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    int m_pages = 0;
};

} // namespace

std::unique_ptr<ReportExporter::PageWriter> PdfExporter::open(const QString& fileName) const
{
    return std::make_unique<PdfPageWriter>(fileName);
}

void PdfExporter::exportPages(const Pages& pages, const QString& fileName, const PageProgress& onPage) const
{
    PdfPageWriter writer(fileName);
    for (size_t i = 0; i < pages.size(); ++i) {
        writer.write(pages[i]);
        if (onPage)
            onPage(int(i) + 1, int(pages.size()));
    }
    writer.finish();
}

} // namespace zep3::reports
