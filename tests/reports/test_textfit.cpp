// A box as tall as the measurer says shows the whole of its wrapped text,
// at every resolution the pages are drawn at: every character lands in the
// PDF, inside its box (read back with pdftotext -bbox).
#include "ReportFixtures.h"

#include "reports/engine/export/PdfExporter.h"
#include "reports/engine/export/XlsxExporter.h"
#include "reports/engine/layout/TextMeasurer.h"
#include "reports/engine/render/PagePainter.h"
#include "reports/engine/render/TextRuns.h"
#include "support/ToolCheck.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <climits>
#include <cmath>
#include <map>

using namespace zep3::reports;
using namespace zep3::reports::testing;

namespace {

// Lays texts out with TextMeasurer, paints them through PagePainter or the exporters, and holds
// what comes out against what was measured. PDFs are read back as words with boxes in millimetres,
// the unit of the page items, and a word is credited to the item whose rectangle holds its centre.
// Hand-made pages get their lines from withLines before painting, while pages from run carry
// theirs already; painted breaks no lines itself. TextRuns remembers layouts between paintings, so
// tests comparing two images forget them before each one.
struct Word {
    QRectF box; // mm
    QString text;
};

// the words of the first page as pdftotext places them, mm from the top left corner
std::vector<Word> wordsOf(const QString& pdf, bool* ok)
{
    QProcess p;
    // The closing "-" sends the result to standard output, so no second file is written. A tool
    // that does not start, runs too long or exits nonzero leaves ok false; parsing goes on
    // regardless, so callers have to look at ok before judging the words.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    *ok = p.waitForStarted(5000) && p.waitForFinished(30000) && p.exitCode() == 0;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Four numbers, then the word itself up to the next tag. Static, so the pattern is compiled
    // once for the many files read.
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> out;
    // The tool reports PDF points, 72 to the inch: an A4 width of 595.28 becomes 210 mm.
    const double mm = 25.4 / 72;
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        const QPointF a(w.captured(1).toDouble() * mm, w.captured(2).toDouble() * mm);
        const QPointF b(w.captured(3).toDouble() * mm, w.captured(4).toDouble() * mm);
        QString t = w.captured(5);
        // The output is markup, where an ampersand is written as an entity; it has to match the
        // plain text of an item.
        t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out.push_back({QRectF(a, b), t});
    }
    return out;
}

// a hand-made page, finished as layout finishes pages: with its lines
Page withLines(Page page)
{
    // The page came by value, so the caller's own items stay without lines. Besides the line
    // starts, breakLines leaves the shaped glyphs in the item, which the last test here relies on.
    for (PageItem& item : page.items)
        TextMeasurer::breakLines(item);
    return page;
}

// Breaks the lines on its own copy, so callers pass a plain page. The painter is declared after
// the writer and therefore destroyed first, which ends the document: the file is complete once
// this returns and can be read at once.
void writePdf(const Page& page, const QString& file, int dpi)
{
    QPdfWriter writer(file);
    // Resolution and page size are set before the painter starts, since starting it opens the
    // first page. No margins are given, so item coordinates count from the corner of the sheet, as
    // the word boxes do.
    writer.setResolution(dpi);
    writer.setPageLayout(QPageLayout(QPageSize(page.size, QPageSize::Millimeter), QPageLayout::Portrait, {}));
    QPainter painter(&writer);
    // The scale is dots per millimetre: about 11.81 at 300 dpi, 47.24 at 1200.
    PagePainter::paint(painter, withLines(page), dpi / 25.4);
}

// Unlike writePdf this paints the page exactly as handed over, so a test can give it lines or
// glyphs of its own choosing and see what the painter does with them.
QImage painted(const Page& page, int dpi)
{
    // Part pixels are cut off: 60 by 30 mm at 300 dpi gives 708 by 354.
    QImage image(int(page.size.width() * dpi / 25.4), int(page.size.height() * dpi / 25.4), QImage::Format_RGB32);
    // Fonts sized in points take their pixel size from the image's density, so it must agree with
    // the scale passed to paint. At 300 dpi this is 11811 dots per metre, and 8 pt comes out about
    // 33.3 pixels high.
    image.setDotsPerMeterX(int(dpi / 0.0254));
    image.setDotsPerMeterY(int(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    PagePainter::paint(painter, page, dpi / 25.4);
    return image;
}

// Takes out line feeds as well as spaces, for comparing with words strung together without
// separators.
QString withoutSpaces(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

} // namespace

// One page carries all the cases, each box exactly as tall as measured; that same page is then
// written at each resolution and read back. Heights are measured once, so a resolution at which
// the text took more room would push words out of their boxes.
TEST(TextFit, AMeasuredBoxShowsItsWholeTextAtEveryResolution)
{
    ensureGuiApplication();
    QStringList words;
    for (int i = 1; i <= 19; ++i)
        words << QStringLiteral("słowo%1").arg(i);
    const QString statement = QStringLiteral("5. ") + words.join(u' ');
    struct Case {
        QString text;
        double width; // mm
        QString family;
        double size;
        bool bold;
        TextStyle::HAlign align;
    };
    // Between them the cases cover four alignments, bold, three font families, Polish accents, an
    // empty line and a word wider than its box.
    const Case cases[] = {
        {statement, 40, QStringLiteral("Arial"), 8, false, TextStyle::HAlign::Left},
        {statement, 40, QStringLiteral("Arial"), 9, true, TextStyle::HAlign::Left},
        {statement, 33.3, QStringLiteral("Times New Roman"), 10, false, TextStyle::HAlign::Center},
        {QStringLiteral("Zażółć gęślą jaźń: źdźbło, łódź, żółw, ćma i śnieżna ŁĄKA ĘĆŚŹŻ"), 27.5, QStringLiteral("Arial"), 8,
         false, TextStyle::HAlign::Left},
        {QStringLiteral("Ćwiczenia laboratoryjne z fizyki jądrowej i cząstek elementarnych, grupa 3b"), 21,
         QStringLiteral("Arial"), 7, false, TextStyle::HAlign::Right},
        // words too wide for the box at 9 pt, set smaller
        {QStringLiteral("Międzywydziałowe laboratorium fizyki"), 18, QStringLiteral("Arial"), 9, false,
         TextStyle::HAlign::Left},
        {QStringLiteral("Międzywydziałowe\nStudium Języków Obcych\n\nul. Reymonta 19"), 30, QStringLiteral("Courier New"), 8,
         false, TextStyle::HAlign::Left},
        {statement + QStringLiteral("\nkoniec akapitu"), 45, QStringLiteral("Arial"), 8, false, TextStyle::HAlign::Justify},
    };
    Page page;
    page.size = QSizeF(210, 297);
    double y = 5;
    for (const Case& c : cases) {
        PageItem item;
        item.text = c.text;
        item.style.fontFamily = c.family;
        item.style.fontSize = c.size;
        item.style.bold = c.bold;
        item.style.hAlign = c.align;
        item.style.wordWrap = true;
        item.style.frameSides = TextStyle::AllSides;
        // The size asked for goes into the style first, because fittingFontSize starts from it.
        // The height is measured only afterwards: taken at the old size it would not belong to the
        // text that is drawn.
        item.style.fontSize = TextMeasurer::fittingFontSize(c.text, item.style, c.width);
        item.rect = QRectF(10, y, c.width, TextMeasurer::textHeight(c.text, item.style, c.width));
        // The gap keeps boxes apart, so the centre of a word falls into one box at most.
        y = item.rect.bottom() + 4;
        page.items.push_back(item);
    }
    // Boxes running off the sheet would lose words for a reason that has nothing to do with
    // measuring.
    ASSERT_LT(y, 297);

    QTemporaryDir dir;
    // the preview from half size up, the PDF, printers
    for (const int dpi : {48, 72, 96, 150, 300, 600, 1200}) {
        const QString file = dir.filePath(QStringLiteral("t%1.pdf").arg(dpi));
        writePdf(page, file, dpi);
        bool ok = false;
        const std::vector<Word> found = wordsOf(file, &ok);
        if (!ok)
            ZEP3_TOOL_FAILED("pdftotext", file);
        for (const PageItem& item : page.items) {
            QStringList shown;
            // The centre decides which box a word belongs to, and the whole word is then held to
            // that box with 0.05 mm to spare. A word sticking out a little is thus reported as
            // leaving instead of dropping out of the list.
            const QRectF inside = item.rect.adjusted(-0.05, -0.05, 0.05, 0.05);
            for (const Word& w : found)
                if (item.rect.contains(w.box.center())) {
                    shown << w.text;
                    EXPECT_TRUE(inside.contains(w.box))
                        << dpi << " dpi: \"" << w.text.toStdString() << "\" leaves its box of \""
                        << item.text.left(20).toStdString() << "…\"";
                }
            // every word whole, none cut over two lines
            EXPECT_EQ(shown, item.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                << dpi << " dpi";
            if (item.style.hAlign == TextStyle::HAlign::Justify) {
                // the lines a wrap ended fill the width, a paragraph's last
                // line does not (here the last two)
                std::map<int, double> lineEnds; // line's top, 0.1 mm -> its right end
                for (const Word& w : found)
                    if (item.rect.contains(w.box.center())) {
                        // Words of one line share their top to a tenth of a millimetre: 12.31 and
                        // 12.33 both give key 123. A new entry starts at 0, so the first word sets
                        // the end and later ones can only move it right.
                        double& end = lineEnds[int(std::lround(w.box.top() * 10))];
                        end = std::max(end, w.box.right());
                    }
                // More than three lines leave at least two that a wrap ended, once the last two
                // are set aside.
                ASSERT_GT(lineEnds.size(), 3u) << dpi << " dpi";
                // Justified lines reach the box's inner edge, not its frame, hence the padding.
                const double right = item.rect.right() - TextMeasurer::paddingX;
                int line = 0;
                for (const auto& [top, end] : lineEnds) {
                    // The map runs from the top line down. With nine lines, one to seven must
                    // reach the edge; the eighth ends the statement and the ninth is the short
                    // closing paragraph, so both stop well before it.
                    if (++line <= int(lineEnds.size()) - 2)
                        EXPECT_NEAR(end, right, 0.3) << dpi << " dpi, line " << line;
                    else
                        EXPECT_LT(end, right - 5) << dpi << " dpi, line " << line;
                }
            }
        }
    }
}

// A word is never broken inside: where it is wider than its box the text is
// set smaller, the largest quarter point that fits, down to the minimum,
// below which it is clipped.
TEST(TextFit, AWordTooWideForItsBoxSetsTheTextSmallerNeverBreaksIt)
{
    ensureGuiApplication();
    // Same: the size comes back untouched. Smaller: reduced until it fits. Smallest: stopped at
    // the minimum and still too wide.
    enum Expect { Same, Smaller, Smallest };
    struct Case {
        const char* text;
        double width; // mm
        double size;
        bool bold;
        Expect expect;
    };
    const Case cases[] = {
        {"Liczba godzin wg planu studiów", 30, 6, true, Same},
        {"Spec", 6, 6, true, Smaller},
        {"Sem.", 6, 6, true, Smaller},
        {"Liczba\nzjazdów", 9, 6, true, Smaller},
        {"w roku akademickim", 15, 8, false, Smaller},
        {"obowiązki dydaktyczne nieregularne", 15, 8, false, Smaller},
        {"150825", 8, 10, true, Smaller},         // a number as well: half of it would read as another
        {"2026-12-18", 8, 10, true, Smallest},
        {"Konstantynopolitańczykowianeczka", 15, 10, false, Smallest},
        {"Konstantynopolitańczykowianeczka", 15, 5.1, false, Smallest},
        {"Konstantynopolitańczykowianeczka", 15, 4, false, Same}, // already below the minimum
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(text.toStdString());
        TextStyle style;
        style.fontSize = c.size;
        style.bold = c.bold;
        style.wordWrap = true;
        // The style keeps the size asked for and a copy takes the fitted one, since the check for
        // a larger size further down starts from the original style.
        const double size = TextMeasurer::fittingFontSize(text, style, c.width);
        TextStyle fitted = style;
        fitted.fontSize = size;
        const TextMeasurer::Lines lines = TextMeasurer::lines(text, fitted, c.width);
        // lines start only after a space or a line feed
        for (qsizetype i = 1; i < lines.starts.size(); ++i) {
            const QChar before = text[lines.starts[i] - 1];
            EXPECT_TRUE(before == u' ' || before == u'\n') << "broken before " << text.mid(lines.starts[i]).toStdString();
        }
        switch (c.expect) {
        case Same:
            EXPECT_EQ(size, c.size);
            break;
        case Smaller: {
            EXPECT_LT(size, c.size);
            EXPECT_GE(size, TextMeasurer::minimumFontSize);
            // The tiny allowance absorbs rounding, so a text that fills its box exactly still
            // counts as fitting.
            EXPECT_LE(lines.width, c.width + 1e-9);
            TextStyle larger = style;
            // One quarter point up has to overflow. If 8 pt came down to 6.5, the text at 6.75
            // must be wider than the box, or the fitting stopped too low.
            larger.fontSize = size + 0.25;
            EXPECT_GT(TextMeasurer::lines(text, larger, c.width).width, c.width) << "not the largest that fits";
            break;
        }
        case Smallest:
            EXPECT_EQ(size, TextMeasurer::minimumFontSize);
            EXPECT_GT(lines.width, c.width); // clipped when drawn
            break;
        }
    }
    // the spaces at a wrap go, a line feed ends its line
    EXPECT_EQ(PageItem::brokenText(QStringLiteral("ab  cd\nef"), {0, 4, 7}),
              QStringLiteral("ab\u2028cd\u2028ef"));
}

// Through the engine: captions and cells set smaller where a word is too
// wide, each word whole in the PDF inside its box.
TEST(TextFit, CaptionsAndCellsKeepTheirWordsWholeOnThePage)
{
    // Captions start from the style's 6 pt, except the last, which sets 7 itself. The line feeds
    // written as &#10; arrive in the item text as real ones, so the texts looked up below contain
    // them.
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <styles><style name="head" size="6" bold="true" frame="all" align="center" valign="center" wrap="true"/></styles>
  <page width="210" height="297" margins="10">
    <pageHeader height="21">
      <text width="6" height="21" style="head" text="Spec"/>
      <text x="6" width="6" height="21" style="head" text="Sem."/>
      <text x="12" width="9" height="21" style="head" text="Liczba&#10;zjazdów"/>
      <text x="21" width="15" height="21" style="head" size="7" text="Suma pensum&#10;w roku&#10;akademickim"/>
    </pageHeader>
    <data alias="Q" height="5" stretch="true">
      <text width="18" height="5" frame="all" size="8" text="[Q.&quot;t&quot;]"/>
    </data>
  </page>
</report>)");
    const Pages pages = run(xml, {{"Q", table({"t"}, {{QStringLiteral("Międzywydziałowe studium")}})}});
    ASSERT_EQ(pages.size(), 1u);
    const QStringList texts = {QStringLiteral("Spec"), QStringLiteral("Sem."), QStringLiteral("Liczba\nzjazdów"),
                               QStringLiteral("Suma pensum\nw roku\nakademickim"),
                               QStringLiteral("Międzywydziałowe studium")};
    for (const QString& text : texts) {
        const PageItem* item = find(pages[0], text);
        ASSERT_TRUE(item) << text.toStdString();
        // The item's style holds the size layout settled on, so measuring with it again shows
        // whether that size really fits the width.
        EXPECT_LE(TextMeasurer::lines(item->text, item->style, item->rect.width()).width, item->rect.width())
            << text.toStdString();
    }
    // The loop above has asserted that these items exist, so the pointers can be used directly.
    // Being below 6 and 8 shows the text was reduced, not merely lucky to fit.
    EXPECT_LT(find(pages[0], QStringLiteral("Spec"))->style.fontSize, 6);
    EXPECT_LT(find(pages[0], QStringLiteral("Międzywydziałowe studium"))->style.fontSize, 8);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("c.pdf"));
    PdfExporter().exportPages(pages, pdf);
    bool ok = false;
    const std::vector<Word> found = wordsOf(pdf, &ok);
    if (!ok)
        GTEST_SKIP() << "pdftotext is not available";
    for (const QString& text : texts) {
        const PageItem* item = find(pages[0], text);
        QStringList shown;
        for (const Word& w : found)
            if (item->rect.contains(w.box.center())) {
                shown << w.text;
                EXPECT_TRUE(item->rect.adjusted(-0.05, -0.05, 0.05, 0.05).contains(w.box)) << w.text.toStdString();
            }
        // The comparison is word by word and in order, so a word split over two lines would show
        // up as two entries and fail.
        EXPECT_EQ(shown, text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
    }
}

// Through the engine: a stretched row gives its whole text to the PDF and its
// measured height to the spreadsheet's row.
TEST(TextFit, AStretchedRowKeepsItsWholeTextInThePdfAndItsHeightInTheSheet)
{
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page width="210" height="297" margins="10">
    <data alias="Q" height="5" stretch="true">
      <text width="10" height="5" frame="all" text="[Q.&quot;lp&quot;]"/>
      <text x="10" width="40" height="5" frame="all" text="[Q.&quot;t&quot;]"/>
    </data>
  </page>
</report>)");
    QStringList words;
    for (int i = 1; i <= 19; ++i)
        words << QStringLiteral("słowo%1").arg(i);
    const QString statement = QStringLiteral("5. ") + words.join(u' ');
    const Pages pages = run(xml, {{"Q", table({"lp", "t"}, {{5, statement}, {6, QStringLiteral("krótki")}})}});
    ASSERT_EQ(pages.size(), 1u);
    const PageItem* box = find(pages[0], statement);
    ASSERT_TRUE(box);
    // The row is declared 5 mm high; a much taller box proves that it stretched, without which the
    // checks below would say little.
    ASSERT_GT(box->rect.height(), 20); // eight lines or so

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    PdfExporter().exportPages(pages, pdf);
    bool ok = false;
    QString shown;
    // The call fills ok before the first word is visited, and a failed run simply adds nothing, so
    // ok can wait until after the loop.
    for (const Word& w : wordsOf(pdf, &ok))
        if (box->rect.contains(w.box.center()))
            shown += w.text;
    if (!ok)
        ZEP3_TOOL_FAILED("pdftotext", pdf);
    // Words were joined without separators, so this asks that no character is missing or out of
    // order, wherever the lines broke.
    EXPECT_EQ(shown, withoutSpaces(statement));

    const QString xlsx = dir.filePath(QStringLiteral("r.xlsx"));
    XlsxExporter().exportPages(pages, xlsx);
    QProcess p;
    // Prints one line for the cell that holds the statement: its row height and whether it wraps.
    // The number 5 in the first column is passed over, as it does not start with "5. ".
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
for row in ws.iter_rows():
    for c in row:
        if isinstance(c.value, str) and c.value.startswith('5. '):
            print('%.2f' % ws.row_dimensions[c.row].height, c.alignment.wrap_text)
)"), xlsx});
    ASSERT_TRUE(p.waitForStarted(5000) && p.waitForFinished(60000));
    // Error output is appended so that a failed import or a traceback lands in the compared text.
    // That is how a missing openpyxl is recognised, and any other failure shows in the message.
    const QString got = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    if (got.contains(QStringLiteral("No module named")))
        ZEP3_WITHOUT_TOOL("openpyxl");
    // Sheet rows are measured in points, so a box of 25.4 mm would have to give "72.00 True".
    EXPECT_EQ(got, QStringLiteral("%1 True").arg(box->rect.height() * 72 / 25.4, 0, 'f', 2));
}

// Painters draw the lines an item carries, whatever this device would wrap
// (here breaks no wrap would make), and measure nothing: a page laid out by
// the engine goes to an image and to a PDF without a single measurement.
TEST(TextFit, PaintingDrawsTheLinesAnItemCarriesAndMeasuresNothing)
{
    ensureGuiApplication();
    struct Case {
        const char* text;
        QList<int> starts;
        TextStyle::HAlign align;
    };
    // Starts are character positions: in "jeden dwa trzy" position 6 is the d of "dwa", so {0, 6}
    // means "jeden" over "dwa trzy". In the caption the line feed sits at 13 and the next line
    // starts at 14.
    const Case cases[] = {
        {"jeden dwa trzy", {0, 6}, TextStyle::HAlign::Left},          // a break where the line has room
        {"jeden dwa trzy", {0, 6, 10}, TextStyle::HAlign::Center},
        {"Liczba godzin\nwg planu", {0, 14}, TextStyle::HAlign::Right}, // at a line feed
        {"jeden dwa trzy", {0}, TextStyle::HAlign::Left},             // one line
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(text.toStdString());
        Page carried;
        carried.size = QSizeF(60, 30);
        PageItem item;
        item.rect = QRectF(5.3, 4.7, 45, 20);
        item.text = text;
        item.style.hAlign = c.align;
        item.lineStarts = c.starts;
        // An invented size, not a measured one; the copy made below carries the same value, so it
        // cannot make the two pages differ.
        item.linesSize = QSizeF(20, 10);
        carried.items.push_back(item);
        // the same lines given as the text, not wrapping
        Page explicitLines = carried;
        // The same breaks written into the text as line separators. With wrapping off and the
        // starts cleared, only those separators can divide the lines, which makes this page the
        // reference.
        explicitLines.items[0].text = PageItem::brokenText(text, c.starts);
        explicitLines.items[0].style.wordWrap = false;
        explicitLines.items[0].lineStarts.clear();
        for (const int dpi : {96, 300}) {
            // Without forgetting first, the second painting could reuse what the first left behind
            // and the images would agree for the wrong reason.
            TextRuns::forgetLayouts();
            const QImage a = painted(carried, dpi);
            TextRuns::forgetLayouts();
            EXPECT_TRUE(a == painted(explicitLines, dpi)) << dpi << " dpi";
        }
    }

    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page width="210" height="297" margins="10">
    <data alias="Q" height="5" stretch="true">
      <text width="25" height="5" frame="all" text="[Q.&quot;t&quot;]"/>
      <text x="25" width="40" height="5" frame="all" align="justify" text="[Q.&quot;t&quot;] [Q.&quot;t&quot;]"/>
    </data>
  </page>
</report>)");
    const Pages pages = run(xml, {{"Q", table({"t"}, {{QStringLiteral("Przedmiot o bardzo długiej nazwie")},
                                                      {QStringLiteral("krótki")}})}});
    ASSERT_EQ(pages.size(), 1u);
    const PageItem* wrapped = find(pages[0], QStringLiteral("Przedmiot o bardzo długiej nazwie"));
    ASSERT_TRUE(wrapped);
    // Makes sure layout really wrapped this text, so that the painter has carried lines to draw.
    EXPECT_GT(wrapped->lineStarts.size(), 1);
    TextRuns::forgetLayouts();
    // Read after the engine has run, since laying out does measure. From here on an image and a
    // PDF are made, and the count must not move by even one.
    const quint64 before = TextMeasurer::measureCount();
    painted(pages[0], 300);
    QTemporaryDir dir;
    PdfExporter().exportPages(pages, dir.filePath(QStringLiteral("m.pdf")));
    EXPECT_EQ(TextMeasurer::measureCount(), before);
}

// Layout shapes each text once, for the PDF's resolution: the PDF draws
// those glyphs on the pixels the painter's own shaping gives, and the
// measures taken from them are the ones laying the text out gives. Swept
// over box widths around each text's own, line counts and heights only fall
// as the box widens and the text fits from one width on.
TEST(TextFit, TextsShapedOnceByLayoutDrawAndMeasureAsShapedAgain)
{
    ensureGuiApplication();
    struct Case {
        const char* text;
        double width; // mm
        double size;
        bool bold;
        bool wrap;
        TextStyle::HAlign align;
        TextStyle::VAlign valign;
        double height; // mm; 0: as tall as measured
    };
    const Case cases[] = {
        {"Przedmiot 00048", 40, 8, false, true, TextStyle::HAlign::Left, TextStyle::VAlign::Center, 0},
        {"120,50", 15, 8, false, false, TextStyle::HAlign::Right, TextStyle::VAlign::Center, 6},
        {"Zażółć gęślą jaźń", 30, 9, true, true, TextStyle::HAlign::Center, TextStyle::VAlign::Bottom, 12},
        {"Liczba godzin wg planu studiów", 20, 8, true, true, TextStyle::HAlign::Center, TextStyle::VAlign::Top, 0},
        {"Liczba\nzjazdów", 12, 6, true, true, TextStyle::HAlign::Right, TextStyle::VAlign::Center, 0},
        {"jeden dwa trzy cztery pięć sześć", 14, 7, false, true, TextStyle::HAlign::Left, TextStyle::VAlign::Top, 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(text.toStdString());
        Page page;
        page.size = QSizeF(60, 30);
        PageItem item;
        item.text = text;
        item.style.fontSize = c.size;
        item.style.bold = c.bold;
        item.style.wordWrap = c.wrap;
        item.style.hAlign = c.align;
        item.style.vAlign = c.valign;
        const double measured = TextMeasurer::textHeight(text, item.style, c.width);
        item.rect = QRectF(3.37, 2.81, c.width, c.height > 0 ? c.height : measured);
        page.items.push_back(item);
        page = withLines(page);
        // If layout had left no glyphs, the two pages below would be alike and their comparison
        // would prove nothing.
        ASSERT_TRUE(page.items[0].shaped);
        Page shapedHere = page;
        // Dropped from the copy only: one page draws the glyphs from layout, the other has the
        // painter shape the text itself.
        shapedHere.items[0].shaped.reset();
        TextRuns::forgetLayouts();
        const QImage once = painted(page, 300);
        TextRuns::forgetLayouts();
        EXPECT_TRUE(once == painted(shapedHere, 300));

        // Starting values so large that the first width passes whatever it gives; after that each
        // step is held to the one before.
        int lines = INT_MAX;
        double height = 1e9;
        bool fitted = false;
        // Hundredths of a millimetre from half the width to twice it: a 40 mm case runs from 20 to
        // 80, some six thousand widths, fine enough to catch a line count that jumps back up near
        // a break.
        for (double w = c.width * 0.5; w <= c.width * 2; w += 0.01) {
            const TextMeasurer::Lines l = TextMeasurer::lines(text, item.style, w);
            EXPECT_LE(l.starts.size(), lines) << w << " mm";
            EXPECT_LE(l.height, height) << w << " mm";
            // Here fitted still tells of the previous, narrower width. Once the text has fitted
            // there, it has to fit in this one too.
            if (fitted) {
                EXPECT_LE(l.width, w) << w << " mm";
            }
            fitted = l.width <= w;
            lines = int(l.starts.size());
            height = l.height;
        }
        // Holds the result for the widest box tried; without it a text that never fitted would
        // pass the sweep unnoticed.
        EXPECT_TRUE(fitted);
    }
}
