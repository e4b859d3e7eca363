// Lays out the data-check report over N generated courses (5000 unless given)
// and exports it to PDF and XLSX, printing pages per second and where the
// time goes (the best of five runs of each step). Run offscreen:
//   QT_QPA_PLATFORM=offscreen bench_report [rows [output-dir [stream|prepare]]]
// With a third argument it makes one PDF only, the pages streamed to the
// file as they are laid out or prepared whole first (for a peak memory).
//
//   bench_report --json DATA.json TEMPLATE.zrt ROWS OUT.pdf [prepare|data-only]
// lays a report out over the data zep3-report writes with --data-json, the
// largest dataset's rows repeated up to ROWS, and writes one PDF (streamed
// unless "prepare"): a report of any size, for its time and peak memory.
#include "JsonReportData.h"
#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/data/MemoryDataSource.h"
#include "reports/engine/export/PdfExporter.h"
#include "reports/engine/export/XlsxExporter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <stdexcept>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

using namespace zep3::reports;

namespace {

int fromJson(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: bench_report --json DATA.json TEMPLATE.zrt ROWS OUT.pdf [prepare|data-only]\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    const int rows = std::max(1, atoi(argv[4]));
    ReportEngine engine;
    engine.loadTemplate(QString::fromLocal8Bit(argv[3]));
    // The parsed input is let go before the layout, so what is measured
    // from there on is the report's own memory, not the bench's JSON.
    {
        const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        loadReportJson(engine, all, rows);
    }
    const QString out = QString::fromLocal8Bit(argv[5]);
    int pages = 0;
    if (argc > 6 && QByteArray(argv[6]) == "data-only") {
        // the data alone: what a report's peak memory is measured against
        std::printf("rows %d, not laid out\n", rows);
        return 0;
    }
    if (argc > 6 && QByteArray(argv[6]) == "prepare") {
        pages = int(engine.prepare().size());
        engine.exportTo(PdfExporter(), out);
    } else {
        auto writer = PdfExporter().open(out);
        pages = engine.stream({writer.get()});
        writer->finish();
    }
    std::printf("rows %d, pages %d\n", rows, pages);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--json") {
        try {
            return fromJson(argc, argv);
        } catch (const ReportError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.text()));
            return 1;
        }
    }
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const QString templ = QStringLiteral(ZEP3_SOURCE_DIR "/reports/dataErrors.zrt");

    auto courses = std::make_shared<MemoryDataSource>(QStringList{
        "OKOK", "dlakogo", "stopien", "nazwa", "pwgw", "pcgw", "plgw", "ppgw", "plkgw",
        "owh", "och", "olh", "oph", "olkh", "totwsp", "przyrgodz"});
    QRandomGenerator random(42);
    for (int i = 0; i < rows; ++i) {
        QVariantList row{0, QStringLiteral("WFiIS"), 1 + i % 3,
                         i % 7 == 0 ? QStringLiteral("Przedmiot o bardzo długiej nazwie, który zawija się w komórce nr %1").arg(i)
                                    : QStringLiteral("Przedmiot %1").arg(i)};
        for (int f = 0; f < 5; ++f)
            row << 15 * int(random.bounded(5));
        for (int f = 0; f < 5; ++f)
            row << (random.bounded(10) == 0 ? QVariant() : QVariant(15 * int(random.bounded(5))));
        row << 100.5 << 10.25;
        courses->appendRow(row);
    }

    try {
        ReportEngine engine;
        engine.loadTemplate(templ);
        engine.setDataSource(QStringLiteral("DBXQuery1"),
                             std::make_shared<MemoryDataSource>(QStringList{"opis"}, QList<QVariantList>{{QStringLiteral("Wydział Fizyki")}}));
        engine.setDataSource(QStringLiteral("DBXQuery2"), courses);
        engine.setVariable(QStringLiteral("varRok"), 2014);
        engine.setVariable(QStringLiteral("varSemestr"), 0);

        QTemporaryDir temporary;
        const QDir dir(argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path());
        if (!dir.mkpath(QStringLiteral(".")))
            throw std::runtime_error("cannot create the output folder");
        const QString pdfPath = dir.filePath(QStringLiteral("b.pdf"));
        const auto streamPdf = [&](const QString& path) {
            auto writer = PdfExporter().open(path);
            const int pages = engine.stream({writer.get()});
            writer->finish();
            return size_t(pages);
        };
        if (argc > 3) {
            const QByteArray mode(argv[3]);
            size_t pages = 0;
            if (mode == "stream") {
                pages = streamPdf(pdfPath);
            } else {
                pages = engine.prepare().size();
                engine.exportTo(PdfExporter(), pdfPath);
            }
            std::printf("rows %d, pages %zu (%s)\n", rows, pages, mode.constData());
            return 0;
        }
        // the best of a few runs: the machine's other work only ever adds time
        constexpr int runs = 5;
        double layout = 1e9, pdf = 1e9, xlsx = 1e9, streamed = 1e9, firstLayout = 0, firstPdf = 0, firstXlsx = 0,
               firstStreamed = 0;
        size_t pageCount = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            pageCount = engine.prepare().size();
            layout = std::min(layout, timer.nsecsElapsed() / 1e9);
            timer.restart();
            engine.exportTo(PdfExporter(), dir.filePath(QStringLiteral("b.pdf")));
            pdf = std::min(pdf, timer.nsecsElapsed() / 1e9);
            timer.restart();
            engine.exportTo(XlsxExporter(), dir.filePath(QStringLiteral("b.xlsx")));
            xlsx = std::min(xlsx, timer.nsecsElapsed() / 1e9);
            timer.restart();
            streamPdf(dir.filePath(QStringLiteral("s.pdf")));
            streamed = std::min(streamed, timer.nsecsElapsed() / 1e9);
            if (run == 0) {
                firstStreamed = streamed;
                firstLayout = layout;
                firstPdf = pdf;
                firstXlsx = xlsx;
            }
        }
        const auto n = double(pageCount);
        std::printf("rows %d, pages %zu (best of %d runs)\n", rows, pageCount, runs);
        std::printf("layout       %.3f s (%.0f pages/s)\n", layout, n / layout);
        std::printf("pdf          %.3f s (%.0f pages/s, %lld KiB)\n", pdf, n / pdf,
                    QFileInfo(dir.filePath(QStringLiteral("b.pdf"))).size() / 1024);
        std::printf("xlsx         %.3f s (%.0f pages/s, %lld KiB)\n", xlsx, n / xlsx,
                    QFileInfo(dir.filePath(QStringLiteral("b.xlsx"))).size() / 1024);
        std::printf("layout+pdf   %.3f s (%.0f pages/s)\n", layout + pdf, n / (layout + pdf));
        std::printf("layout+xlsx  %.3f s (%.0f pages/s)\n", layout + xlsx, n / (layout + xlsx));
        std::printf("streamed-pdf %.3f s (%.0f pages/s; first run %.0f pages/s)\n", streamed, n / streamed,
                    n / firstStreamed);
        // the first run, as one batch run sees it (no text measured before)
        std::printf("first run: layout %.3f s, pdf %.3f s, xlsx %.3f s; layout+pdf %.0f pages/s, layout+xlsx %.0f pages/s\n",
                    firstLayout, firstPdf, firstXlsx, n / (firstLayout + firstPdf), n / (firstLayout + firstXlsx));
    } catch (const ReportError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
