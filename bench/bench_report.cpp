// Lays out the data-check report over N generated courses (5000 unless given)
// and exports it to PDF and XLSX, printing pages per second and where the
// time goes. Run offscreen: QT_QPA_PLATFORM=offscreen bench_report [rows [output-dir]]
#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/data/MemoryDataSource.h"
#include "reports/engine/export/PdfExporter.h"
#include "reports/engine/export/XlsxExporter.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <stdexcept>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

using namespace zep3::reports;

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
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
        QElapsedTimer timer;
        timer.start();
        const Pages& pages = engine.prepare();
        const double layout = timer.nsecsElapsed() / 1e9;
        timer.restart();
        engine.exportTo(PdfExporter(), dir.filePath(QStringLiteral("b.pdf")));
        const double pdf = timer.nsecsElapsed() / 1e9;
        timer.restart();
        engine.exportTo(XlsxExporter(), dir.filePath(QStringLiteral("b.xlsx")));
        const double xlsx = timer.nsecsElapsed() / 1e9;
        const double total = layout + pdf + xlsx;
        const auto n = double(pages.size());
        std::printf("rows %d, pages %zu\n", rows, pages.size());
        std::printf("layout %.3f s (%.0f pages/s)\n", layout, n / layout);
        std::printf("pdf    %.3f s (%.0f pages/s, %lld KiB)\n", pdf, n / pdf,
                    QFileInfo(dir.filePath(QStringLiteral("b.pdf"))).size() / 1024);
        std::printf("xlsx   %.3f s (%.0f pages/s, %lld KiB)\n", xlsx, n / xlsx,
                    QFileInfo(dir.filePath(QStringLiteral("b.xlsx"))).size() / 1024);
        std::printf("total  %.3f s (%.0f pages/s)\n", total, n / total);
    } catch (const ReportError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
