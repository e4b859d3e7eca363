#include "reports/engine/export/PdfExporter.h"

#include "reports/engine/export/FastPdfCompression.h"
#include "reports/engine/export/OutputFile.h"
#include "reports/engine/render/PagePainter.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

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

// Pages go into the file as they come: the writer keeps only what a PDF
// needs at its end (the page objects, the fonts' glyphs), not the pages.
// They are painted on a thread of the writer's own while layout goes on with
// the next ones (the painter never measures or lays text out for layout, so
// the two share nothing), at most a few pages behind; in the order they came,
// so the file is the one painting them in turn gives.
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
        m_thread = std::thread([this] { paintPages(); });
    }

    ~PdfPageWriter() override
    {
        stop(StopRequest::Abandon);
        if (m_painter.isActive())
            m_painter.end();
    }

    void write(const Page& page) override
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.size() < maxQueued || m_error; });
        rethrow();
        m_queue.push_back(page);
        m_changed.notify_all();
    }

    void finish() override
    {
        stop(StopRequest::Finish);
        {
            std::lock_guard lock(m_mutex);
            rethrow();
        }
        // the writer does not report a failed write of its device: ask the file
        if (m_file.error() != QFileDevice::NoError || !m_file.flush())
            m_output.failWith(errno);
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            m_output.failWith(errno);
        m_output.commit();
    }

private:
    // pages painted behind layout at most: memory stays bounded by a few pages
    static constexpr size_t maxQueued = 4;

    enum class StopRequest { None, Finish, Abandon };

    void stop(StopRequest how)
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_stop = how;
            m_changed.notify_all();
        }
        m_thread.join();
    }

    // with m_mutex held
    void rethrow()
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

    // the painting thread
    void paintPages()
    {
        // the page streams are opened and compressed on this thread
        const FastPdfCompression fastCompression;
        bool abandoned = false;
        try {
            for (;;) {
                Page page;
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [this] { return !m_queue.empty() || m_stop != StopRequest::None; });
                    abandoned = m_stop == StopRequest::Abandon;
                    if (abandoned || m_queue.empty())
                        break; // abandoned, or finishing with every page painted
                    page = std::move(m_queue.front());
                    m_queue.pop_front();
                    m_changed.notify_all();
                }
                paint(page);
            }
            if (!abandoned) {
                if (m_pages == 0)
                    begin();
                if (!m_painter.end())
                    m_output.fail();
                m_writer.reset();
            }
        } catch (...) {
            std::lock_guard lock(m_mutex);
            m_error = std::current_exception();
            m_queue.clear();
            m_changed.notify_all();
        }
        // the painter ends where it painted, also after a failure
        if (m_painter.isActive())
            m_painter.end();
    }

    void paint(const Page& page)
    {
        m_writer->setPageLayout(layoutFor(page));
        if (m_pages == 0)
            begin();
        else
            m_writer->newPage();
        PagePainter::paint(m_painter, page, m_writer->resolution() / 25.4);
        ++m_pages;
    }

    void begin()
    {
        if (!m_painter.begin(m_writer.get()))
            m_output.fail();
    }

    OutputFile m_output;
    QFile m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    int m_pages = 0; // painted, by the painting thread

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Page> m_queue;
    StopRequest m_stop = StopRequest::None;
    std::exception_ptr m_error;
    std::thread m_thread; // last: started when everything above is ready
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
