/*
 * Supplies the default page writer for formats without one of their own: open() returns a writer
 * that collects copies of the pages, and finish() hands them all to exportPages(). The target is
 * not touched before finish().
 */
#include "reports/engine/export/ReportExporter.h"

namespace zep3::reports {

namespace {

class CollectingWriter : public ReportExporter::PageWriter {
public:
    CollectingWriter(const ReportExporter& exporter, QString fileName)
        : m_exporter(exporter), m_fileName(std::move(fileName))
    {
    }
    void write(const Page& page) override
    {
        m_pages.push_back(page);
        // the glyphs are the PDF's: kept pages hold only their boxes
        for (PageItem& item : m_pages.back().items)
            item.shaped.reset();
    }
    void finish() override
    {
        // Runs without a progress callback; if it throws, the collected pages are kept.
        m_exporter.exportPages(m_pages, m_fileName);
        m_pages.clear();
    }

private:
    const ReportExporter& m_exporter;
    QString m_fileName;
    Pages m_pages;
};

} // namespace

std::unique_ptr<ReportExporter::PageWriter> ReportExporter::open(const QString& fileName) const
{
    return std::make_unique<CollectingWriter>(*this, fileName);
}

} // namespace zep3::reports
