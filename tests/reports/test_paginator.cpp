// The paginator on bands of made-up heights: no fonts, no data. Each case
// runs a script of placements on 100 mm pages without margins and reads back
// every page as "label@top".
#include "reports/engine/layout/Paginator.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace zep3::reports;

namespace {

// Plays short scripts of placement steps into the paginator and compares the pages with contents
// worked out by hand. Every band made here holds one text item as tall as the band itself, so a
// page reads back as a list of labels and tops. A case carries the heights of the page's own
// bands, the steps and the expected pages; paginate() runs the steps on a new Paginator and
// expectPages() compares the outcome. The last test calls paginate() directly, because it waits
// for the exception that paginate() lets through.
BuiltBand band(const QString& label, double height)
{
    BuiltBand b;
    b.height = height;
    PageItem item;
    item.rect = QRectF(0, 0, 10, height);
    item.text = label;
    item.style.wordWrap = true;
    b.items.push_back(item);
    return b;
}

// a text of n lines of 10 mm each ("label:1 … label:n"), cut between lines
BuiltBand lines(const QString& label, int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("%1:%2").arg(label).arg(i);
    return band(l.join(u'\n'), 10.0 * n);
}

BandSplitter::TextParts cutLines(const PageItem& item, double height)
{
    const QStringList l = item.text.split(u'\n');
    // The 1e-9 saves a line when the height comes out a hair short: 29.9999999999 mm still counts
    // as 3 lines. The minimum keeps the count within the text.
    const int fit = std::min(int(l.size()), int(height / 10.0 + 1e-9));
    return {l.mid(0, fit).join(u'\n'), l.mid(fit).join(u'\n')};
}

// Uses the same 10 mm a line as lines() and cutLines(); the three must agree, or the tops expected
// after a cut no longer hold.
double measureLines(const PageItem& item) { return 10.0 * double(item.text.split(u'\n').size()); }

struct Step {
    enum Kind { Place, Stretching, Lines, Open, Close, Together, WithNext, Fresh, TwoParts, Next, Prev, Numbered };
    // Not explicit, and with defaults, so that the tables can write {S::Place, "a", 30} as well as
    // a bare {S::Close}.
    Step(Kind k, const char* l = "", double h = 0) : kind(k), label(QString::fromLatin1(l)), height(h) {}
    Kind kind;
    QString label;
    // Read according to the kind: mostly a band's height in mm, but the number of lines for Lines,
    // the room asked for by Together and WithNext, and the height of the repeated header for Open,
    // where 0 means no header.
    double height;
};

struct Case {
    const char* name;
    double top, title, header, footer; // heights of the page's own bands, 0: none
    std::vector<Step> steps;
    std::vector<QStringList> pages;    // "label@top", footers included
};

std::vector<QStringList> paginate(const Case& c)
{
    Paginator p(nullptr, nullptr, cutLines, measureLines);
    Paginator::Furniture f;
    f.size = QSizeF(100, 100);
    f.margins = QMarginsF(0, 0, 0, 0);
    // A height of 0 gives an empty function, so the page has no such band rather than one of zero
    // height. The inner lambda copies label and height because it is called after this one has
    // returned.
    const auto furniture = [](const char* label, double h) -> std::function<std::vector<BuiltBand>()> {
        if (h <= 0)
            return {};
        return [label, h] { return std::vector<BuiltBand>{band(QString::fromLatin1(label), h)}; };
    };
    f.pageTop = furniture("top", c.top);
    f.title = furniture("title", c.title);
    f.pageHeader = furniture("header", c.header);
    f.footer = furniture("footer", c.footer);
    if (c.footer > 0)
        f.footerHeight = [h = c.footer] { return h; };
    // The furniture comes before the first step because it decides how much of the page is left:
    // with a header and a footer of 10 mm, bands run from 10 to 90.
    p.beginDesign(f);
    for (const Step& s : c.steps) {
        switch (s.kind) {
        case Step::Place:
            p.place(band(s.label, s.height), {});
            break;
        case Step::Stretching:
            p.place(band(s.label, s.height), {true, {}});
            break;
        case Step::Lines:
            // The height is a line count here: 12 becomes a band of 120 mm that may be cut.
            p.place(lines(s.label, int(s.height)), {true, {}});
            break;
        case Step::Open:
            // Opening a group prints nothing by itself; the function only supplies the header for
            // pages on which the group continues. A script that wants the header on the first page
            // too places it in a step of its own, as the "h1" case does.
            p.openGroup(s.height > 0 ? std::function<std::vector<BuiltBand>()>([s] {
                return std::vector<BuiltBand>{band(s.label, s.height)};
            })
                                     : std::function<std::vector<BuiltBand>()>());
            break;
        case Step::Close:
            p.closeGroup();
            break;
        case Step::Together:
            // The height is that of the whole group. After 50 mm, a group of 60 moves to a new
            // page, while one of 200 stays because no page could hold it.
            p.keepTogether(s.height);
            break;
        case Step::WithNext:
            p.keepWithNext(s.height);
            break;
        case Step::Fresh:
            p.breakUnlessFresh();
            break;
        case Step::Next: // a band that keeps with the next one (a header)
            p.place(band(s.label, s.height), {false, {}, true, false});
            break;
        case Step::Prev: // a band that keeps with the previous one (a total)
            p.place(band(s.label, s.height), {false, {}, false, true});
            break;
        case Step::Numbered: // a band that prints its page number
            // The function builds the band anew, here with the same text. Its presence is what
            // marks the band as tied to its page.
            p.place(band(s.label, s.height), {false, [s] { return band(s.label, s.height); }});
            break;
        case Step::TwoParts: {
            BuiltBand b = band(s.label, s.height);
            // The band and its two continuations make three parts, each printed on a page of its
            // own. The next band follows the last part: header 10 + part 20 puts it at 30.
            b.continuations = {band(s.label + QStringLiteral("-2"), s.height), band(s.label + QStringLiteral("-3"), s.height)};
            p.place(std::move(b), {});
            break;
        }
        }
    }
    p.endDesign();
    std::vector<QStringList> out;
    for (const Page& page : p.takePages()) {
        QStringList items;
        // Items are listed in the page's own order, so a case also checks that the header comes
        // first and the footer last. Line breaks become spaces to keep a cut text on one line.
        for (const PageItem& item : page.items)
            items << QStringLiteral("%1@%2").arg(QString(item.text).replace(u'\n', u' ')).arg(item.rect.top());
        out.push_back(items);
    }
    return out;
}

// The array size is deduced, so a case can be added to a table without keeping a count.
template <size_t N>
void expectPages(const Case (&cases)[N])
{
    for (const Case& c : cases) {
        const std::vector<QStringList> pages = paginate(c);
        // Stops before the loop would index past the shorter list. It also leaves this function,
        // so the cases after a wrong page count are not run.
        ASSERT_EQ(pages.size(), c.pages.size()) << c.name;
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(pages[i], c.pages[i]) << c.name << ", page " << i + 1 << ": " << pages[i].join(u' ').toStdString();
    }
}

using S = Step;

} // namespace

TEST(Paginator, PlacesBandsOnPages)
{
    // Tops follow from adding heights. In the first case a and b end at 70 and c would end at 100,
    // past the footer at 90, so it opens page two. Twelve lines need 120 mm, more than the 80 mm
    // of an empty page, so they are cut at once: 5 lines fit from 40 to 90 and the other 7 end at
    // 80. Six lines fit an empty page and therefore move whole.
    const Case cases[] = {
        {"bands flow onto the next page under the page header, footers on every page",
         0, 0, 10, 10,
         {{S::Place, "a", 30}, {S::Place, "b", 30}, {S::Place, "c", 30}},
         {{"header@0", "a@10", "b@40", "footer@90"}, {"header@0", "c@10", "footer@90"}}},
        {"a band that fits exactly stays",
         0, 0, 10, 10,
         {{S::Place, "a", 40}, {S::Place, "b", 40}},
         {{"header@0", "a@10", "b@50", "footer@90"}}},
        {"texts above everything, the title on the first page only",
         5, 10, 10, 0,
         {{S::Place, "a", 40}, {S::Place, "b", 40}},
         {{"top@0", "title@5", "header@15", "a@25"}, {"top@0", "header@5", "b@15"}}},
        {"a band too tall for the page under the title goes to the next page",
         0, 20, 0, 0,
         {{S::Place, "a", 90}},
         {{"title@0"}, {"a@0"}}},
        {"a group kept together moves when it fits a page, not when it never would",
         0, 0, 0, 0,
         {{S::Place, "a", 50}, {S::Together, "", 60}, {S::Place, "g1", 60}, {S::Together, "", 200}, {S::Place, "g2", 30}},
         {{"a@0"}, {"g1@0", "g2@60"}}},
        {"keeping together on a fresh page changes nothing",
         0, 0, 0, 0,
         {{S::Together, "", 60}, {S::Place, "g", 60}},
         {{"g@0"}}},
        {"a header never stays alone at the bottom",
         0, 0, 0, 0,
         {{S::Place, "a", 85}, {S::WithNext, "", 20}, {S::Place, "h", 10}, {S::Place, "r", 10}},
         {{"a@0"}, {"h@0", "r@10"}}},
        {"a new page for a group, but no empty page",
         0, 0, 10, 0,
         {{S::Fresh}, {S::Place, "g1", 10}, {S::Fresh}, {S::Place, "g2", 10}},
         {{"header@0", "g1@10"}, {"header@0", "g2@10"}}},
        {"an open group's header repeats under the page header, nested ones in order",
         0, 0, 10, 10,
         {{S::Open, "G", 10}, {S::Open, "none", 0}, {S::Open, "H", 5},
          {S::Place, "r1", 30}, {S::Place, "r2", 30}, {S::Close}, {S::Close}, {S::Place, "f", 30}, {S::Close}, {S::Place, "s", 60}},
         {{"header@0", "r1@10", "r2@40", "footer@90"},
          {"header@0", "G@10", "f@20", "footer@90"},
          {"header@0", "s@10", "footer@90"}}},
        {"a nested group's header repeats below its outer one",
         0, 0, 0, 0,
         {{S::Open, "G", 10}, {S::Open, "H", 5}, {S::Place, "r1", 60}, {S::Place, "r2", 60}},
         {{"r1@0"}, {"G@0", "H@10", "r2@15"}}},
        {"the last row ends the page exactly: the group's footer goes on under its repeated header",
         0, 0, 0, 0,
         {{S::Place, "h1", 20}, {S::Open, "h1", 20}, {S::Place, "r", 80}, {S::Place, "foot", 10}, {S::Close}, {S::Fresh},
          {S::Place, "h2", 20}},
         {{"h1@0", "r@20"}, {"h1@0", "foot@20"}, {"h2@0"}}},
        {"a stretching band taller than a page goes on line by line",
         0, 0, 10, 10,
         {{S::Place, "a", 30}, {S::Lines, "t", 12}, {S::Place, "b", 10}},
         {{"header@0", "a@10", "t:1 t:2 t:3 t:4 t:5@40", "footer@90"},
          {"header@0", "t:6 t:7 t:8 t:9 t:10 t:11 t:12@10", "b@80", "footer@90"}}},
        {"a stretching band taller than a page starts on a fresh page when not a line fits",
         0, 0, 10, 10,
         {{S::Place, "a", 75}, {S::Lines, "t", 9}},
         {{"header@0", "a@10", "footer@90"},
          {"header@0", "t:1 t:2 t:3 t:4 t:5 t:6 t:7 t:8@10", "footer@90"},
          {"header@0", "t:9@10", "footer@90"}}},
        {"a stretching band that fits a page moves to the next one whole",
         0, 0, 10, 10,
         {{S::Place, "a", 30}, {S::Lines, "t", 6}},
         {{"header@0", "a@10", "footer@90"}, {"header@0", "t:1 t:2 t:3 t:4 t:5 t:6@10", "footer@90"}}},
        {"a table in parts prints one part a page",
         0, 0, 10, 0,
         {{S::TwoParts, "x", 20}, {S::Place, "after", 10}},
         {{"header@0", "x@10"}, {"header@0", "x-2@10"}, {"header@0", "x-3@10", "after@30"}}},
    };
    expectPages(cases);
}

TEST(Paginator, KeepsBandsWithTheNextOrThePrevious)
{
    // Moving a band takes its chain along but must leave something behind. In the second case r1,
    // r2, f1 and f2 fill 90 mm and s would end at 110, so r2 moves with all three totals and r1
    // stays. In the case of "h" and "t" the header is alone on its page, so moving it would only
    // leave an empty page.
    const Case cases[] = {
        {"a total that does not fit takes the last row along",
         0, 0, 0, 0,
         {{S::Place, "r1", 45}, {S::Place, "r2", 45}, {S::Prev, "sum", 15}},
         {{"r1@0"}, {"r2@0", "sum@45"}}},
        {"totals keeping with each other take the row before the first of them",
         0, 0, 0, 0,
         {{S::Place, "r1", 40}, {S::Place, "r2", 40}, {S::Prev, "f1", 5}, {S::Prev, "f2", 5}, {S::Prev, "s", 20}},
         {{"r1@0"}, {"r2@0", "f1@40", "f2@45", "s@50"}}},
        {"a total that fits stays where it is",
         0, 0, 0, 0,
         {{S::Place, "r1", 45}, {S::Place, "r2", 40}, {S::Prev, "sum", 15}},
         {{"r1@0", "r2@45", "sum@85"}}},
        {"an empty group's header goes with its footer",
         0, 0, 10, 10,
         {{S::Place, "a", 60}, {S::Next, "h", 10}, {S::Place, "f", 15}},
         {{"header@0", "a@10", "footer@90"}, {"header@0", "h@10", "f@20", "footer@90"}}},
        {"the row taken along gets its open group's header above it",
         0, 0, 0, 0,
         {{S::Open, "G", 10}, {S::Place, "r1", 40}, {S::Place, "r2", 40}, {S::Prev, "sum", 25}, {S::Close}},
         {{"r1@0"}, {"G@0", "r2@10", "sum@50"}}},
        {"a header taken along is not repeated above itself",
         0, 0, 10, 0,
         {{S::Place, "a", 70}, {S::Next, "h", 10}, {S::Open, "h", 10}, {S::Place, "r", 15}, {S::Close}},
         {{"header@0", "a@10"}, {"header@0", "h@10", "r@20"}}},
        {"a header keeping its group together takes the header before it along",
         0, 0, 0, 0,
         {{S::Place, "a", 80}, {S::Next, "outer", 5}, {S::WithNext, "", 20}, {S::Place, "inner", 5}, {S::Place, "r", 10}},
         {{"a@0"}, {"outer@0", "inner@5", "r@10"}}},
        {"a header goes along when not a line of a long band fits under it",
         0, 0, 0, 0,
         {{S::Place, "a", 82}, {S::Next, "h", 10}, {S::Lines, "t", 12}},
         {{"a@0"}, {"h@0", "t:1 t:2 t:3 t:4 t:5 t:6 t:7 t:8 t:9@10"}, {"t:10 t:11 t:12@0"}}},
        {"nothing moves when it would be the whole page",
         0, 0, 0, 0,
         {{S::Next, "h", 50}, {S::Prev, "t", 60}},
         {{"h@0"}, {"t@0"}}},
        {"a band that prints its page number stays on its page",
         0, 0, 0, 0,
         {{S::Place, "r1", 40}, {S::Numbered, "r2", 40}, {S::Prev, "sum", 30}},
         {{"r1@0", "r2@40"}, {"sum@0"}}},
        {"a piece of a band cut over pages stays",
         0, 0, 0, 0,
         {{S::Lines, "t", 12}, {S::Prev, "sum", 90}},
         {{"t:1 t:2 t:3 t:4 t:5 t:6 t:7 t:8 t:9 t:10@0"}, {"t:11 t:12@0"}, {"sum@0"}}},
    };
    expectPages(cases);
}

TEST(Paginator, RefusesBandsThatCannotFitAnEmptyPage)
{
    // The page keeps 100 − 10 − 10 = 80 mm between header and footer, so 81 is the first whole
    // height that cannot fit. The title is left out of that sum because it stands on the first
    // page only. The expected pages stay empty since they are never compared.
    const Case cases[] = {
        {"a fixed band taller than any page", 0, 10, 10, 10, {{S::Place, "a", 81}}, {}},
    };
    for (const Case& c : cases) {
        try {
            paginate(c);
            // Reached only when nothing was thrown; without it the test would pass for a band that
            // was wrongly placed.
            ADD_FAILURE() << c.name << ": placed";
        } catch (const Paginator::DoesNotFit& e) {
            EXPECT_DOUBLE_EQ(e.free, 80.0) << c.name;
        }
    }
}
