// The load overview's drawing on a faculty of 1,500 persons (30 departments),
// timed offscreen; not a test, run by hand:
//
//   build/bin/bench_load [PERSONS] [RUNS]
//
// Per run: the layout of every bar (grouped, sorted by difference), the
// screenful the page paints (one window of 1,000 pixels), and the whole
// chart painted into one picture (what "Zapisz obraz…" writes as PNG). One
// line per step: "<run> <step> <milliseconds>", then the median of each step.
// The target: the whole chart of 1,500 persons in under 200 ms.
#include "load/LoadChart.h"
#include "load/LoadChartLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int persons = argc > 1 ? std::max(1, atoi(argv[1])) : 1500;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 10;

    QRandomGenerator random(28);
    QList<LoadPerson> faculty;
    for (int i = 0; i < persons; ++i) {
        LoadPerson p;
        p.idOsoba = i + 1;
        p.nazwisko = QStringLiteral("Nazwisko%1").arg(random.bounded(100000));
        p.imie = QStringLiteral("Imię%1").arg(i % 97);
        p.idZaklad = i % 30;
        p.zaklad = QStringLiteral("Zakład numer %1").arg(p.idZaklad + 1);
        p.pensum = 120 + 60 * random.bounded(4);
        p.hours = random.bounded(500.0);
        faculty.append(p);
    }

    std::map<QString, std::vector<double>> times;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        const LoadChartLayout layout(faculty, LoadOrder::Difference, {}, 1200);
        const double laidOut = clock.nsecsElapsed() / 1e6;

        QImage screen(1200, 1000, QImage::Format_RGB32);
        clock.restart();
        {
            screen.fill(Qt::white);
            QPainter painter(&screen);
            const auto [first, last] = layout.rowsBetween(0, 1000);
            LoadChart::paint(painter, layout, first, last, 0, true);
        }
        const double screenful = clock.nsecsElapsed() / 1e6;

        clock.restart();
        QImage whole(1200, int(layout.height()) + 1, QImage::Format_RGB32);
        {
            whole.fill(Qt::white);
            QPainter painter(&whole);
            LoadChart::paint(painter, layout, 0, int(layout.rows().size()), 0, true);
        }
        const double all = clock.nsecsElapsed() / 1e6;

        const char* label = run == 0 ? "warmup" : nullptr;
        const std::pair<const char*, double> steps[] = {
            {"layout", laidOut}, {"screenful", screenful}, {"whole-chart", all}, {"layout+whole", laidOut + all}};
        for (const auto& [step, ms] : steps) {
            if (label)
                std::printf("%s %s %.2f\n", label, step, ms);
            else {
                std::printf("%d %s %.2f\n", run, step, ms);
                times[QString::fromLatin1(step)].push_back(ms);
            }
        }
    }
    std::printf("median of %d runs, %d persons:\n", runs, persons);
    for (auto& [step, values] : times) {
        std::sort(values.begin(), values.end());
        std::printf("  %-14s %8.2f ms\n", qPrintable(step), values[values.size() / 2]);
    }
    return 0;
}
