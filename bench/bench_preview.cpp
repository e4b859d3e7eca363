// The preview of a big report, offscreen: how long it takes to open, to jump
// to the last page and back, to page forward, and the memory it holds, with
// the pages in a window laid out again on demand (the program's way) or all
// held (`held`, for comparison).
//
//   QT_QPA_PLATFORM=offscreen bench_preview DATA.json TEMPLATE.zrt ROWS [window|held]
//
// DATA.json is what zep3-report writes with --data-json; the largest
// dataset's rows are repeated up to ROWS.
#include "JsonReportData.h"
#include "reports/engine/HeldPages.h"
#include "reports/engine/PageWindow.h"
#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/data/MemoryDataSource.h"
#include "reports/engine/preview/ReportPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace zep3::reports;

namespace {

// resident memory now and at its peak, MB (Linux)
std::pair<double, double> memory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    double now = 0, peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            const auto kb = [&] { return line.simplified().split(' ').value(1).toDouble() / 1024; };
            if (line.startsWith("VmRSS:"))
                now = kb();
            if (line.startsWith("VmHWM:"))
                peak = kb();
        }
    }
    return {now, peak};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_preview DATA.json TEMPLATE.zrt ROWS [window|held]\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    const bool held = argc > 4 && QByteArray(argv[4]) == "held";
    try {
        ReportEngine engine;
        engine.loadTemplate(QString::fromLocal8Bit(argv[2]));
        loadReportJson(engine, all, std::max(1, atoi(argv[3])));
        const double data = memory().first;

        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<PageSource> pages;
        if (held)
            pages = std::make_unique<HeldPages>(engine.prepare());
        else
            pages = std::make_unique<PageWindow>(engine, 24);
        ReportPreview preview;
        preview.resize(1000, 800);
        preview.setSource(*pages);
        preview.show();
        app.processEvents();
        const double opened = double(timer.nsecsElapsed()) / 1e6;

        const auto timed = [&](auto step) {
            timer.restart();
            step();
            app.processEvents();
            return double(timer.nsecsElapsed()) / 1e6;
        };
        const int last = preview.pageCount() - 1;
        const double toLast = timed([&] { preview.showPage(last); });
        const double back = timed([&] { preview.showPage(last - 1); });
        const double toFirst = timed([&] { preview.showPage(0); });
        double forward = 0;
        const int steps = std::min(100, last);
        for (int i = 1; i <= steps; ++i)
            forward = std::max(forward, timed([&] { preview.showPage(i); }));
        const auto [now, peak] = memory();
        std::printf("%s: %d pages; open %.0f ms, to the last page %.0f ms, one back %.1f ms, to the first %.0f ms,"
                    " paging forward (100 steps) at most %.0f ms; memory %.0f MB (data %.0f MB), peak %.0f MB\n",
                    held ? "held" : "window", preview.pageCount(), opened, toLast, back, toFirst, forward, now,
                    data, peak);
        return 0;
    } catch (const ReportError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
}
