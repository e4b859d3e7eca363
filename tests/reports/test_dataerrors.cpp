// The data-check report's template from reports/, over an in-memory result
// shaped like its query; then the same pages through the PDF and XLSX
// exporters, read back with pdftotext/pdfinfo/pdffonts and openpyxl.
#include "ReportFixtures.h"

#include "reports/engine/export/CellGrid.h"
#include "reports/engine/export/PdfExporter.h"
#include "reports/engine/export/XlsxExporter.h"
#include "support/ToolCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace zep3::reports;
using namespace zep3::reports::testing;

namespace {

// Built from the path the compiler recorded for this source file, so the source tree must still be
// in place when the tests run. Moving this file to another depth breaks the two steps up.
QString templatePath()
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath(QStringLiteral("../../reports/dataErrors.zrt"));
}

// The order is a contract with course(): four leading values, five planned hours, five assigned
// hours in the same order of forms, then two totals, 16 in all.
const QStringList checkColumns = {"OKOK", "dlakogo", "stopien", "nazwa", "pwgw", "pcgw", "plgw", "ppgw", "plkgw",
                                  "owh", "och", "olh", "oph", "olkh", "totwsp", "przyrgodz"};

// Both lists must hold exactly five values. A shorter one would shift everything after it into the
// wrong columns of checkColumns.
QVariantList course(int ok, const char* name, QVariantList planned, QVariantList assigned)
{
    QVariantList row{ok, QStringLiteral("WFiIS"), 1, QString::fromUtf8(name)};
    // Streaming a QVariantList into another appends its elements one by one, so the row stays flat
    // instead of holding nested lists.
    row << planned << assigned << 0.0 << 0.0;
    return row;
}

// Data sources and variables are set before prepare(), which lays out the pages from them. The
// engine belongs to the caller, so the export tests can drop the returned pages and still call
// exportTo() on the same engine.
Pages prepareCheck(ReportEngine& engine, QList<QVariantList> rows)
{
    ensureGuiApplication();
    engine.loadTemplate(templatePath());
    engine.setDataSource(QStringLiteral("DBXQuery1"), table({"opis"}, {{QStringLiteral("Wydział Fizyki i Informatyki Stosowanej")}}));
    engine.setDataSource(QStringLiteral("DBXQuery2"), table(checkColumns, std::move(rows)));
    // Year 2014 and semester 1 are what the title check later expects to see as "2014/2015" and
    // "letnim".
    engine.setVariable(QStringLiteral("varRok"), 2014);
    engine.setVariable(QStringLiteral("varSemestr"), 1);
    return engine.prepare();
}

// The expected sums, colours and row numbers in the tests below are worked out from these four
// rows, so a changed value here has to be followed there.
QList<QVariantList> sampleRows()
{
    // An invalid QVariant stands for a missing value, which the report must show as an empty cell
    // and not as 0.
    const QVariant null;
    return {
        // tutorials under-assigned
        course(0, "Analiza matematyczna", {30, 30, 0, 0, 0}, {30, 15, 0, 0, 0}),
        // no lecturer at all: assigned hours empty
        course(0, "Fizyka", {30, 0, 15, 0, 0}, {null, null, null, null, null}),
        // a correct course: the band's script hides it
        course(1, "Chemia", {15, 0, 0, 0, 0}, {15, 0, 0, 0, 0}),
        // over-assigned lectures
        course(0, "Elektronika", {20.5, 0, 0, 0, 0}, {25, 0, 0, 0, 0}),
    };
}

// Returns the first match in page order, or nullptr when nothing fits. The limit of 20 mm passes
// over wide items lying across the same point, so only narrow number cells are found.
// QRectF::contains() also accepts the edges, so callers aim at the middle of a cell.
const PageItem* itemAt(const Page& page, double x, double y)
{
    for (const auto& item : page.items)
        if (item.rect.contains(QPointF(x, y)) && item.rect.width() < 20)
            return &item;
    return nullptr;
}

// *ok becomes true only if the program started within 5 s, ended within 30 s and returned 0. The
// output is returned in either case, so a caller can show what a failed tool printed. Standard
// error is not part of it.
QString runTool(const QString& program, const QStringList& args, bool* ok)
{
    QProcess p;
    p.start(program, args);
    *ok = p.waitForStarted(5000) && p.waitForFinished(30000) && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(DataErrorsReport, ListsMismatchedCoursesWithRedCellsAndSums)
{
    ReportEngine engine;
    const Pages pages = prepareCheck(engine, sampleRows());
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages[0];
    const QStringList t = texts(page);
    // value() gives an empty string when the page has no text, so a blank page fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(t.value(0), QStringLiteral("Błędy w danych realizacji przedmiotów \nw roku 2014/2015 w semestrze letnim\n"
                                        "dla: Wydział Fizyki i Informatyki Stosowanej"));
    EXPECT_TRUE(t.contains(QStringLiteral("Lista przedmiotów z błędami")));
    for (const char* header : {"Lp", "Sto-\npień", "Wy-\ndział", "Liczba godzin wg planu studiów",
                               "Liczba godzin wg wpisanych osób"})
        EXPECT_EQ(t.count(QString::fromUtf8(header)), 1) << header;
    for (const char* form : {"W", "C", "LB", "P", "LK"})
        EXPECT_EQ(t.count(QString::fromUtf8(form)), 2) << form; // under the plan and under the persons
    EXPECT_FALSE(t.contains(QStringLiteral("Chemia")));
    // rows numbered without the hidden one
    const PageItem* elektronika = find(page, QStringLiteral("Elektronika"));
    ASSERT_TRUE(elektronika);
    // x = 12 lies 2 mm inside the 10 mm margin, in the column of running numbers. Elektronika is
    // the fourth row of the data but the third printed, since Chemia takes no number.
    EXPECT_EQ(itemAt(page, 12, elektronika->rect.center().y())->text, QStringLiteral("3"));

    // columns: planned W at x 98..108 (+10 mm margin), assigned W at 148..158
    const auto cell = [&](const QString& rowName, int column) {
        // Columns 0 to 4 are the planned forms and 5 to 9 the assigned ones. The name cell gives
        // the height; x is the middle of a 10 mm cell, for example 10 + 88 + 50 + 5 = 153 for
        // column 5.
        const PageItem* row = find(page, rowName);
        return itemAt(page, 10 + 88 + 10 * column + 5, row->rect.center().y());
    };
    const QColor red(Qt::red), green(0, 255, 0);
    EXPECT_EQ(find(page, QStringLiteral("Analiza matematyczna"))->style.fill, red); // OKOK <> 1
    EXPECT_EQ(cell(QStringLiteral("Analiza matematyczna"), 0)->style.fill, green); // W matches
    EXPECT_EQ(cell(QStringLiteral("Analiza matematyczna"), 1)->style.fill, red);   // C planned 30
    EXPECT_EQ(cell(QStringLiteral("Analiza matematyczna"), 6)->style.fill, red);   // C assigned 15
    // In Qt a null QString equals an empty one, so this holds for either kind of empty text.
    EXPECT_EQ(cell(QStringLiteral("Fizyka"), 5)->text, QString());                 // no lecturer: empty
    EXPECT_EQ(cell(QStringLiteral("Fizyka"), 5)->style.fill, red);
    EXPECT_EQ(cell(QStringLiteral("Fizyka"), 1)->style.fill, green);               // 0 planned, none assigned
    EXPECT_EQ(cell(QStringLiteral("Elektronika"), 0)->style.fill, red);            // over-assigned: both red
    EXPECT_EQ(cell(QStringLiteral("Elektronika"), 5)->style.fill, red);
    EXPECT_EQ(find(page, QStringLiteral("WFiIS"))->style.fill, QColor(Qt::white));
    EXPECT_EQ(cell(QStringLiteral("Elektronika"), 0)->text, QStringLiteral("20,5"));
    // The text has a decimal comma, yet the item must stay marked as a number; the XLSX test below
    // looks for the numeric value 20.5.
    EXPECT_TRUE(cell(QStringLiteral("Elektronika"), 0)->isNumber);

    // footer: sums over the printed rows, and plan minus assigned
    const PageItem* sums = find(page, QStringLiteral("Sumarycznie"));
    const PageItem* diff = find(page, QStringLiteral("Sumarycznie: plan - osoby"));
    ASSERT_TRUE(sums && diff);
    const auto footer = [&](const PageItem* row, int column) {
        return itemAt(page, 10 + 88 + 10 * column + 5, row->rect.center().y());
    };
    // 30 + 30 + 20.5; the 15 hours of the hidden Chemia are not added.
    EXPECT_EQ(footer(sums, 0)->text, QStringLiteral("80,5"));
    // 30 + 25; the empty value of Fizyka adds nothing.
    EXPECT_EQ(footer(sums, 5)->text, QStringLiteral("55"));
    const QColor pale(0xC0, 0xDC, 0xC0);
    // per footer cell: text, red; a planned sum and the assigned sum of its form are red together
    const struct {
        const PageItem* row;
        // Numbered as in cell(). The difference row has values only under the plan: 80.5 - 55 =
        // 25.5 for column 0, 30 - 15 = 15 for column 1 and 15 - 0 = 15 for column 2. Its cells
        // under the persons stay empty and pale.
        int column;
        const char* text;
        bool red;
    } footers[] = {
        {sums, 0, "80,5", true}, {sums, 5, "55", true},  {sums, 3, "0", false}, {sums, 8, "0", false},
        {diff, 0, "25,5", true}, {diff, 1, "15", true},  {diff, 2, "15", true}, {diff, 3, "0", false},
        {diff, 5, "", false},    {diff, 7, "", false},
    };
    for (const auto& f : footers) {
        // All cases share the same two checks, so the trace is what tells which row and column
        // failed.
        SCOPED_TRACE(::testing::Message() << f.row->text.toStdString() << " column " << f.column);
        EXPECT_EQ(footer(f.row, f.column)->text, QString::fromUtf8(f.text));
        EXPECT_EQ(footer(f.row, f.column)->style.fill, f.red ? red : pale);
    }
}

// With no rows the column headers and the sums must go too, but one page with the title is still
// produced.
TEST(DataErrorsReport, EverythingCoveredShowsTheTitleOnly)
{
    ReportEngine engine;
    const Pages pages = prepareCheck(engine, {});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(texts(pages[0]).size(), 1);
}

TEST(DataErrorsReport, LongListsBreakPages)
{
    QList<QVariantList> rows;
    // Names run from 000 to 119, padded to three digits. The buffer behind constData() lives until
    // the end of the whole statement, and course() copies the name before that.
    for (int i = 0; i < 120; ++i)
        rows << course(0, QStringLiteral("Przedmiot %1").arg(i, 3, 10, QChar(u'0')).toUtf8().constData(), {30, 0, 0, 0, 0}, {15, 0, 0, 0, 0});
    ReportEngine engine;
    const Pages pages = prepareCheck(engine, rows);
    ASSERT_GE(pages.size(), 3u);
    // The page is 297 mm high with a bottom margin of 10 mm; the small tolerance absorbs rounding
    // in the added row heights.
    for (const Page& p : pages)
        for (const auto& item : p.items)
            EXPECT_LE(item.rect.bottom(), 297.0 - 10.0 + 0.001) << item.text.toStdString();
    EXPECT_TRUE(find(pages.back(), QStringLiteral("Sumarycznie")));
    // A whole-text match on the last running number. The names end at 119 and the sums are 3600
    // and 1800, so no other cell can supply it.
    EXPECT_EQ(texts(pages.back()).contains(QStringLiteral("120")), true);
}

TEST(Export, PdfHasTheTextEmbeddedFontsAndPageSizes)
{
    ReportEngine engine;
    prepareCheck(engine, sampleRows());
    // Deleted with its contents at the end of the test, so it has to outlive the tools that read
    // the file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dataErrors.pdf"));
    engine.exportTo(PdfExporter(), file);

    bool ok = false;
    // The final "-" sends the text to standard output, where runTool() picks it up.
    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")}, &ok);
    if (!ok)
        ZEP3_TOOL_FAILED("pdftotext", text);
    EXPECT_TRUE(text.contains(QStringLiteral("Błędy w danych realizacji przedmiotów")));
    EXPECT_TRUE(text.contains(QStringLiteral("dla: Wydział Fizyki i Informatyki Stosowanej")));
    EXPECT_TRUE(text.contains(QStringLiteral("Analiza matematyczna")));
    EXPECT_TRUE(text.contains(QStringLiteral("Sumarycznie: plan - osoby")));
    const QString info = runTool(QStringLiteral("pdfinfo"), {file}, &ok);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    // A4 is 210 x 297 mm, or 595.28 x 841.89 points; the expected text has it in whole points.
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();
    const QString fonts = runTool(QStringLiteral("pdffonts"), {file}, &ok);
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans-Bold"))) << fonts.toStdString();
    // pdffonts prints a line of column titles and a line of dashes first; mid(2) skips both. The
    // "yes" right after the encoding is the column for embedding.
    for (const QString& line : fonts.split(u'\n').mid(2))
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes\\s"))))
                << "not embedded: " << line.toStdString();
        }
}

TEST(Export, XlsxKeepsNumbersFormatsFillsAndMergedCells)
{
    ReportEngine engine;
    prepareCheck(engine, sampleRows());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dataErrors.xlsx"));
    engine.exportTo(XlsxExporter(), file);

    // The script indexes cells by value, so a repeated value keeps only its last cell; it
    // therefore looks up only texts that occur once. Numbers are searched within a row found that
    // way. A difference of 4 between the merged columns means a heading over five columns.
    const QString script = QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
cells = {c.value: c for row in ws.iter_rows() for c in row if c.value is not None}
name = cells['Analiza matematyczna']
print('name_fill', name.fill.fgColor.rgb)
row = [c for c in ws[name.row] if c.value is not None]
print('row', '|'.join('%s:%s' % (type(c.value).__name__, c.value) for c in row))
el = cells['Elektronika']
for c in ws[el.row]:
    if c.value == 20.5:
        print('fmt', c.number_format, 'bold', c.font.b, 'fill', c.fill.fgColor.rgb)
print('merged', any('Liczba godzin wg planu' in str(ws.cell(m.min_row, m.min_col).value) and m.max_col - m.min_col == 4 for m in ws.merged_cells.ranges))
print('title_lines', cells[[k for k in cells if str(k).startswith('Błędy')][0]].value.count('\n'))
)");
    // Not run through runTool(), because standard error is needed to tell a missing openpyxl from
    // a script that failed.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
    if (!p.waitForStarted(5000))
        ZEP3_WITHOUT_TOOL("python3");
    ASSERT_TRUE(p.waitForFinished(60000)) << "python3 did not end within 60 s";
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Only a missing module counts as a missing tool; any other failure of the script falls
    // through to the exit code check.
    if (p.exitCode() != 0 && QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("No module named")))
        ZEP3_WITHOUT_TOOL("openpyxl");
    ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
    // openpyxl gives colours as ARGB, so this is opaque red, the fill checked on the page itself
    // above.
    EXPECT_TRUE(out.contains(QStringLiteral("name_fill FFFF0000"))) << out.toStdString();
    // Lp, name, degree, faculty, then ten hour cells as numbers
    EXPECT_TRUE(out.contains(QStringLiteral("row int:1|str:Analiza matematyczna|int:1|str:WFiIS|int:30|int:30|int:0|int:0|int:0|int:30|int:15|int:0|int:0|int:0")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("fmt General bold True fill FFFF0000"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("merged True"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("title_lines 2"))) << out.toStdString();
}

TEST(Export, CellGridSharesEdgesAndNeverOverlapsBoxes)
{
    Page page;
    page.size = QSizeF(100, 100);
    auto box = [](double x, double y, double w, double h, const char* text) {
        PageItem item;
        item.rect = QRectF(x, y, w, h);
        item.text = QString::fromUtf8(text);
        return item;
    };
    // The order matters: placements refer to boxes by index, and the checks below use 0 for "wide"
    // and 4 for "clash".
    page.items = {box(10, 10, 40, 5, "wide"),   box(10, 15, 20, 5, "a"), box(30.2, 15, 20, 5, "b"),
                  box(10, 10, 40, 10, ""),     // an empty box over both rows
                  box(20, 12, 10, 5, "clash")}; // overlaps "wide"
    page.items[3].style.frameSides = TextStyle::AllSides;
    Pages pages{page, page};
    const CellGrid grid = CellGrid::build(pages);
    // x edges 10, 30 (30.2 snaps to it), 50; y edges per page 10, 12?, 15, 17, 20
    EXPECT_EQ(grid.columnWidths().size(), 3u); // 10-20, 20-30, 30-50
    // Must stop the test here if it fails, since the next check reads the second element.
    ASSERT_EQ(grid.pageFirstRows().size(), 2u);
    // Both pages are identical, so the second must start exactly halfway down the rows.
    EXPECT_EQ(grid.pageFirstRows()[1], int(grid.rowHeights().size() / 2));
    // One entry for each grid cell, -1 while free. Every placement claims its cells here, so an
    // overlap shows up as an entry already set.
    std::vector<std::vector<int>> owner(grid.rowHeights().size(), std::vector<int>(grid.columnWidths().size(), -1));
    int placedClash = 0;
    for (const auto& pl : grid.placements()) {
        // firstRow to lastRow and firstColumn to lastColumn include both ends.
        for (int r = pl.firstRow; r <= pl.lastRow; ++r)
            for (int c = pl.firstColumn; c <= pl.lastColumn; ++c) {
                EXPECT_EQ(owner[size_t(r)][size_t(c)], -1) << "cell taken twice";
                owner[size_t(r)][size_t(c)] = int(pl.item);
            }
        if (pl.item == 4)
            ++placedClash;
        if (pl.item == 0) {
            // "wide" runs from 10 to 50 and so covers all three columns, a difference of 2.
            EXPECT_EQ(pl.lastColumn - pl.firstColumn, 2);
        }
    }
    EXPECT_EQ(placedClash, 0); // its first cell belongs to "wide"
}
