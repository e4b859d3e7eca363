/*
 * Joins a report's template with a run's data in an engine and lays out pages in two separate
 * ways. prepare() builds the window of pages the preview reads through pages(); exportTo() streams
 * a fresh layout to files and leaves that window alone. Engine errors are turned into
 * TemplateError and file errors into WriteError, so callers need not know the engine's types.
 */
#include "reports/run/ReportOutput.h"

#include "reports/engine/PageWindow.h"
#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/export/OutputFile.h"
#include "reports/engine/export/PdfExporter.h"
#include "reports/engine/export/XlsxExporter.h"
#include "reports/run/AliasDataSource.h"
#include "reports/run/RunProgress.h"
#include "reports/run/TemplateLocation.h"

#include <QDir>
#include <QElapsedTimer>

using zep3::reports::ReportEngine;
using zep3::reports::ReportError;

QString ReportOutput::templatePath(const ReportDefinition& report)
{
    return TemplateLocation::find(report.templateName + QStringLiteral(".zrt"), TemplateLocation::directories());
}

ReportOutput::ReportOutput(const ReportDefinition& report, const ReportData& data)
    : report_(report), engine_(std::make_unique<ReportEngine>())
{
    try {
        // The sources made below own their AliasData. Copying one shares its cells, so even a
        // large result is not duplicated.
        engine_->loadTemplate(templatePath(report));
        for (const AliasData& alias : data.aliases)
            engine_->setDataSource(alias.alias, std::make_shared<AliasDataSource>(alias));
        for (auto it = data.variables.begin(); it != data.variables.end(); ++it)
            engine_->setVariable(it.key(), it.value());
    } catch (const ReportError& e) {
        throw TemplateError(e.text());
    }
}

// Defined here because the header just forward-declares the engine and the window, and unique_ptr
// needs the full types to delete them.
ReportOutput::~ReportOutput() = default;

namespace {

// The pages a preview holds laid out: paging through them costs nothing,
// going farther one layout up to the page wanted.
constexpr int previewWindowPages = 24;

} // namespace

void ReportOutput::prepare(RunProgress* progress)
{
    try {
        ReportEngine::PageProgress onPage;
        // The callback keeps the bare pointer, so the progress must still exist whenever a page is
        // reported. Without a progress, onPage stays empty.
        if (progress)
            onPage = [progress](int page, int total) { progress->pageLaidOut(page, total); };
        // The old window is replaced once the new one is complete; if the layout throws, the old
        // one stays. The window works on *engine_, which is declared before pages_ and so
        // destroyed after it.
        pages_ = std::make_unique<zep3::reports::PageWindow>(*engine_, previewWindowPages, onPage);
    } catch (const ReportError& e) {
        throw TemplateError(e.text());
    }
}

zep3::reports::PageSource& ReportOutput::pages()
{
    // Without an earlier prepare() the layout happens here, with no progress, and may throw
    // TemplateError.
    if (!pages_)
        prepare();
    return *pages_;
}

namespace {

using zep3::reports::ReportExporter;

// Books the time a file's writer takes, so that a run can tell layout from writing.
class TimedWriter : public ReportExporter::PageWriter {
public:
    TimedWriter(std::unique_ptr<ReportExporter::PageWriter> writer, qint64& nanoseconds)
        : writer_(std::move(writer)), nanoseconds_(nanoseconds)
    {
    }
    void write(const zep3::reports::Page& page) override { timed([&] { writer_->write(page); }); }
    void finish() override { timed([&] { writer_->finish(); }); }

private:
    template <typename F>
    void timed(F f)
    {
        QElapsedTimer timer;
        timer.start();
        f();
        // Reached when f returns normally; a call that throws adds no time.
        nanoseconds_ += timer.nsecsElapsed();
    }
    std::unique_ptr<ReportExporter::PageWriter> writer_;
    qint64& nanoseconds_;
};

} // namespace

int ReportOutput::exportTo(const QStringList& paths, std::vector<qint64>* writeNanoseconds,
                           const QStringList& writeTo)
{
    // Formats are settled for the whole list before a file is opened: {"a.pdf", "b.txt"} throws
    // without touching a.pdf.
    std::vector<std::unique_ptr<ReportExporter>> exporters;
    for (const QString& path : paths) {
        if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
            exporters.push_back(std::make_unique<zep3::reports::XlsxExporter>());
        else if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            exporters.push_back(std::make_unique<zep3::reports::PdfExporter>());
        else
            throw TemplateError(QStringLiteral("Plik „%1” nie ma rozszerzenia .pdf ani .xlsx.").arg(path));
    }
    // Sized once and not grown afterwards, because the timed writers hold references to its
    // elements.
    std::vector<qint64> spent(size_t(paths.size()), 0);
    try {
        std::vector<std::unique_ptr<ReportExporter::PageWriter>> writers;
        std::vector<ReportExporter::PageWriter*> targets;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            QElapsedTimer timer;
            timer.start();
            // Falls back to the path itself where writeTo has no entry. The time to open the file
            // counts as writing time.
            auto writer = exporters[size_t(i)]->open(writeTo.value(i, paths[i]));
            spent[size_t(i)] += timer.nsecsElapsed();
            writers.push_back(std::make_unique<TimedWriter>(std::move(writer), spent[size_t(i)]));
            targets.push_back(writers.back().get());
        }
        // The writers are finished after the last page has gone to them. If the layout throws,
        // finish() is skipped and writeNanoseconds keeps its old content.
        const int pages = engine_->stream(targets);
        for (auto& writer : writers)
            writer->finish();
        if (writeNanoseconds)
            *writeNanoseconds = spent;
        return pages;
    } catch (const zep3::reports::ExportError& e) {
        QString message = e.message();
        // the user knows each file by its own name, not by its staged copy's
        for (qsizetype i = 0; i < writeTo.size() && i < paths.size(); ++i)
            message.replace(QDir::toNativeSeparators(writeTo[i]), QDir::toNativeSeparators(paths[i]));
        throw WriteError(message);
    } catch (const ReportError& e) {
        throw TemplateError(e.text());
    }
}
