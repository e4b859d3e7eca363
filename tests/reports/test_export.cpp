// Exported files: the spreadsheet's page setup and cell limits, and files
// that are complete or not there at all (temporary file renamed at the end).
#include "ReportFixtures.h"

#include "reports/engine/export/CellGrid.h"
#include "reports/engine/export/OutputFile.h"
#include "reports/engine/export/PdfExporter.h"
#include "reports/engine/export/XlsxExporter.h"
#include "support/ToolCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace zep3::reports;
using namespace zep3::reports::testing;

namespace {

// Builds a template of one page with one 10 mm band that holds a single framed text. Both
// arguments are pasted into the XML as they are, so attributes must be well-formed and text must
// already have its quotes, ampersands and less-than signs escaped.
QString page(const QString& attributes, const QString& text = QStringLiteral("Raport"))
{
    return QStringLiteral("<report><page %1><band height=\"10\"><text x=\"0\" y=\"0\" width=\"60\" height=\"6\" "
                          "frame=\"all\" text=\"%2\"/></band></page></report>")
        .arg(attributes, text);
}

// Lays the template out with an empty data map, which gives the tests real page items that they
// can change by hand before an export.
Pages pagesOf(const QString& xml)
{
    return run(xml, {});
}

// Runs the script with the file's path as sys.argv[1] and returns what it printed. The exit code
// is not looked at: a failed script shows itself by its traceback, which then differs from the
// expected text.
QString readBack(const QString& script, const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
    // Bounded waits keep a hanging interpreter from blocking the test run. The fixed text returned
    // here equals none of the expected results, so the caller's comparison fails.
    if (!p.waitForStarted(5000) || !p.waitForFinished(60000))
        return QStringLiteral("python3 failed");
    // Standard error is joined on so that callers can find "No module named" in the result;
    // trimming drops the newline that print adds.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

// Hidden files are listed too, because a leftover temporary file may have a name that starts with
// a dot. Subfolders are not listed, and names come without their path.
QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(XlsxExport, PrintsOnTheTemplatesPaperOnePageWide)
{
    QTemporaryDir dir;
    struct Case {
        const char* page;
        const char* expected; // paper, orientation, fit width x height, margins l t r b (inches, 2 places)
    };
    const Case cases[] = {
        {"size=\"A4\" orientation=\"landscape\" margins=\"25.4 12.7 6.35 50.8\"", "9 landscape 1x0 fit 1.00 0.50 0.25 2.00"},
        {"size=\"A5\" margins=\"10\"", "11 portrait 1x0 fit 0.39 0.39 0.39 0.39"},
        {"size=\"A3\"", "8 portrait 1x0 fit 0.39 0.39 0.39 0.39"},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath(QStringLiteral("p.xlsx"));
        XlsxExporter().exportPages(pagesOf(page(QString::fromUtf8(c.page))), file);
        const QString got = readBack(QStringLiteral(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
s, m = ws.page_setup, ws.page_margins
print(s.paperSize, s.orientation, '%sx%s' % (1 if s.fitToWidth is None else s.fitToWidth, s.fitToHeight),
      'fit' if ws.sheet_properties.pageSetUpPr.fitToPage else 'nofit',
      ' '.join('%.2f' % v for v in (m.left, m.top, m.right, m.bottom)))
)"),
                                     file);
        if (got.contains(QStringLiteral("No module named")))
            ZEP3_WITHOUT_TOOL("openpyxl");
        EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.page;
    }
}

TEST(XlsxExport, TextsTheSheetCannotHoldAreRefusedOrCleaned)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.xlsx"));
    // over a cell's 32,767 characters: refused, nothing written
    Pages pages = pagesOf(page({}));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_FALSE(pages[0].items.empty());
    pages[0].items[0].text = QString(40000, u'x');
    try {
        XlsxExporter().exportPages(pages, file);
        ADD_FAILURE() << "a 40,000-character text was exported";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("32767"))) << e.text().toStdString();
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList());

    // a NUL would cut the rest of the text off: data never bring one onto a page
    const Pages fromData = run(QStringLiteral("<report><datasets><dataset alias=\"Q\"/></datasets><page><data alias=\"Q\" "
                                              "height=\"6\"><text width=\"60\" height=\"6\" text=\"[Q.&quot;t&quot;]\"/>"
                                              "</data></page></report>"),
                               {{"Q", table({"t"}, {{QStringLiteral("przed") + QChar(0) + QStringLiteral("po")}})}});
    ASSERT_EQ(fromData.size(), size_t(1));
    EXPECT_EQ(texts(fromData[0]), QStringList{QStringLiteral("przedpo")});
    pages[0].items[0].text = QStringLiteral("przed") + QChar(0) + QStringLiteral("po");
    XlsxExporter().exportPages(pages, file);
    const QString got = readBack(QStringLiteral(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print([c.value for row in ws.iter_rows() for c in row if c.value])
)"),
                                 file);
    if (got.contains(QStringLiteral("No module named")))
        ZEP3_WITHOUT_TOOL("openpyxl");
    EXPECT_EQ(got, QStringLiteral("['przedpo']"));
}

// Both formats: a stopped or failed export leaves the old file as it was and
// no temporary file; a complete one replaces it.
TEST(Export, FilesAreCompleteOrLeftAsTheyWere)
{
    const Pages pages = pagesOf(page({}));
    const PdfExporter pdf;
    const XlsxExporter xlsx;
    // The casts give both pointers one type; without them the braced list has no common element
    // type and the loop does not compile.
    for (const ReportExporter* exporter : {static_cast<const ReportExporter*>(&pdf), static_cast<const ReportExporter*>(&xlsx)}) {
        SCOPED_TRACE(exporter->name().toStdString());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("raport.") + exporter->fileExtension());
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("stary");
        }
        // A type unrelated to the report errors shows that whatever the callback throws reaches
        // the caller unchanged, not wrapped as an export error.
        struct Stop {};
        EXPECT_THROW(exporter->exportPages(pages, file, [](int, int) { throw Stop(); }), Stop);
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("stary"));
        old.close();
        EXPECT_EQ(filesIn(dir.path()), QStringList{QFileInfo(file).fileName()});

        // Pages are reported counting from 1 together with the total, so one page gives exactly
        // one call with (1, 1).
        std::vector<std::pair<int, int>> progress;
        exporter->exportPages(pages, file, [&](int page, int count) { progress.emplace_back(page, count); });
        EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 1}}));
        // The bound only has to rule out an empty file and the 5 bytes of the old one; the real
        // size differs between the formats.
        EXPECT_GT(QFileInfo(file).size(), 100);
        EXPECT_EQ(filesIn(dir.path()), QStringList{QFileInfo(file).fileName()});
        // rw for the owner at least, as a file the user made
        EXPECT_TRUE(QFileInfo(file).permissions() & QFileDevice::WriteOwner);

        // a folder that is not there, a folder under the file's name, /proc
        QDir(dir.path()).mkdir(QStringLiteral("folder.") + exporter->fileExtension());
        // The names end in a dot because the exporter's extension is added below. The second one
        // then matches the folder just made, so the target exists but cannot be replaced by a
        // file.
        for (const QString& bad : {dir.filePath(QStringLiteral("brak/r.")), dir.filePath(QStringLiteral("folder.")),
                                   QStringLiteral("/proc/r.")}) {
            const QString target = bad + exporter->fileExtension();
            try {
                exporter->exportPages(pages, target);
                ADD_FAILURE() << "wrote " << target.toStdString();
            } catch (const ExportError& e) {
                // The message must name the full target path; what follows it, such as the
                // system's reason, is left open.
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("Nie można zapisać pliku „%1”").arg(target)))
                    << e.message().toStdString();
            }
        }
    }
}

namespace {

PageItem cell(double x, double y, double w, double h, const QString& text)
{
    PageItem item;
    item.rect = QRectF(x, y, w, h);
    item.text = text;
    item.style.frameSides = TextStyle::AllSides;
    return item;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// The sheet is written row by row (the library keeps one row in memory):
// a box over several rows is still one merged range holding its value, and
// the boxes beside it, on each of its rows, keep theirs.
TEST(XlsxExport, RangesOverSeveralRowsAreMergedWhileRowsAreWrittenInOrder)
{
    Page p;
    p.size = QSizeF(210, 297);
    p.items = {cell(10, 10, 20, 15, QStringLiteral("wysoka")), cell(30, 10, 20, 5, QStringLiteral("r1")),
               cell(30, 15, 20, 5, QStringLiteral("r2")),       cell(30, 20, 20, 5, QStringLiteral("r3")),
               cell(50, 10, 20, 5, QStringLiteral("po prawej")), cell(10, 25, 60, 5, QStringLiteral("szeroka"))};
    p.items[3].isNumber = true;
    p.items[3].number = 2.5;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("m.xlsx"));
    XlsxExporter().exportPages({p, p}, file);
    const QString got = readBack(QStringLiteral(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
for m in sorted(ws.merged_cells.ranges, key=lambda m: (m.min_row, m.min_col)):
    print(m.coord, ws.cell(m.min_row, m.min_col).value)
print([c.value for row in ws.iter_rows() for c in row if c.value is not None])
)"),
                                 file);
    if (got.contains(QStringLiteral("No module named")))
        ZEP3_WITHOUT_TOOL("openpyxl");
    // the second page's rows follow the first's
    EXPECT_EQ(got, QStringLiteral("A1:A3 wysoka\nA4:C4 szeroka\nA5:A7 wysoka\nA8:C8 szeroka\n"
                                  "['wysoka', 'r1', 'po prawej', 'r2', 2.5, 'szeroka', 'wysoka', 'r1', 'po prawej', "
                                  "'r2', 2.5, 'szeroka']"));
}

// Memory does not grow with the sheet: 120,000 cells of distinct texts and
// numbers cost the export a few megabytes, not the tens that the library
// holds when it keeps every cell until the end.
TEST(XlsxExport, ALargeSheetIsWrittenInConstantMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed memory: the peak says nothing here";
#endif
    Pages pages;
    for (int pg = 0; pg < 500; ++pg) {
        Page p;
        p.size = QSizeF(210, 297);
        for (int r = 0; r < 60; ++r) {
            const double y = 10 + r * 4.5;
            const int n = pg * 60 + r;
            p.items.push_back(cell(10, y, 60, 4.5, QStringLiteral("Przedmiot numer %1 z długą nazwą").arg(n)));
            p.items.push_back(cell(70, y, 40, 4.5, QStringLiteral("Prowadzący %1").arg(n * 7)));
            PageItem hours = cell(110, y, 20, 4.5, {});
            hours.isNumber = true;
            hours.number = n * 1.25;
            p.items.push_back(hours);
            p.items.push_back(cell(130, y, 20, 4.5, QStringLiteral("uwagi %1").arg(n % 977)));
        }
        pages.push_back(std::move(p));
    }
    QTemporaryDir dir;
    // the grid and a first small export may raise the peak by themselves
    XlsxExporter().exportPages({pages.front()}, dir.filePath(QStringLiteral("warm.xlsx")));
    const CellGrid grid = CellGrid::build(pages);
    const long before = peakKilobytes();
    XlsxExporter().exportPages(pages, dir.filePath(QStringLiteral("big.xlsx")));
    const long grown = peakKilobytes() - before;
    EXPECT_LT(grown, 12 * 1024) << grown << " kB more at the peak";
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("big.xlsx"))).size(), 500000);
}

// Written page by page: a file abandoned before finish() is left as it was,
// a finished one holds every page, in both formats (XLSX keeps its pages
// until the end).
TEST(Export, StreamedFilesAreCompleteOrLeftAsTheyWere)
{
    const Pages pages = pagesOf(page({}));
    ASSERT_EQ(pages.size(), 1u);
    const PdfExporter pdf;
    const XlsxExporter xlsx;
    for (const ReportExporter* exporter : {static_cast<const ReportExporter*>(&pdf), static_cast<const ReportExporter*>(&xlsx)}) {
        SCOPED_TRACE(exporter->name().toStdString());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("raport.") + exporter->fileExtension());
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("stary");
        }
        {
            auto writer = exporter->open(file);
            writer->write(pages.front());
        }
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("stary"));
        old.close();
        EXPECT_EQ(filesIn(dir.path()), QStringList{QFileInfo(file).fileName()});

        auto writer = exporter->open(file);
        for (int i = 0; i < 3; ++i)
            writer->write(pages.front());
        writer->finish();
        EXPECT_EQ(filesIn(dir.path()), QStringList{QFileInfo(file).fileName()});
        const QString counted = exporter == &pdf
            ? readBack(QStringLiteral("import subprocess, sys\n"
                                      "print([l for l in subprocess.run(['pdfinfo', sys.argv[1]], capture_output=True, "
                                      "text=True).stdout.split('\\n') if l.startswith('Pages:')][0].split()[1])"),
                       file)
            : readBack(QStringLiteral("import openpyxl, sys\n"
                                      "print(sum(c.value == 'Raport' for r in openpyxl.load_workbook(sys.argv[1]).active.iter_rows() for c in r))"),
                       file);
        if (counted.contains(QStringLiteral("ModuleNotFoundError")))
            ZEP3_WITHOUT_TOOL("openpyxl");
        EXPECT_EQ(counted, QStringLiteral("3"));
    }
}


// The PDF's pages are painted behind layout, a few at a time: however far
// layout runs ahead, every page lands in the file once, in its order.
TEST(PdfExport, StreamedPagesKeepTheirOrder)
{
    ensureGuiApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("strony.pdf"));
    auto writer = PdfExporter().open(file);
    constexpr int count = 25;
    for (int i = 1; i <= count; ++i) {
        Page p;
        p.size = i % 2 ? QSizeF(210, 297) : QSizeF(297, 210);
        PageItem item;
        item.rect = QRectF(10, 10, 60, 8);
        item.text = QStringLiteral("Strona %1").arg(i);
        p.items.push_back(item);
        writer->write(p);
    }
    writer->finish();
    const QString shown = readBack(QStringLiteral("import subprocess, sys\n"
                                                  "t = subprocess.run(['pdftotext', '-layout', sys.argv[1], '-'], "
                                                  "capture_output=True, text=True).stdout\n"
                                                  "print(','.join(p.strip() for p in t.split('\\f') if p.strip()))"),
                                   file);
    QStringList expected;
    for (int i = 1; i <= count; ++i)
        expected << QStringLiteral("Strona %1").arg(i);
    EXPECT_EQ(shown, expected.join(u','));
}
