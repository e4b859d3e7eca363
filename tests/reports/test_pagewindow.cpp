// The preview's pages: the first ones and a window of them held, the others
// laid out again on demand, each the same page as the layout gave the first
// time, and paging within the window laying nothing out.
#include "ReportFixtures.h"

#include "reports/engine/HeldPages.h"
#include "reports/engine/PageWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace zep3::reports;
using namespace zep3::reports::testing;

namespace {

// page 60 mm high: 3 rows on the first page, 4 on each after; "page N of M"
// makes every layout run its counting pass first
const QString pagedTemplate = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page width="100" height="60" margins="5">
    <title height="5"><text width="50" height="5" text="Tytuł"/></title>
    <pageHeader height="5"><text width="50" height="5" text="Nagłówek"/></pageHeader>
    <data name="MasterData1" alias="Q" height="10">
      <text width="20" height="10" text="[Q.&quot;name&quot;]"/>
      <text x="20" width="20" height="10" text="[Line]"/>
    </data>
    <pageFooter height="5"><text width="50" height="5" text="str [Page#]/[TotalPages#]"/></pageFooter>
  </page>
</report>)");

constexpr int pageCount = 11; // 3 + 10 * 4 rows

class PageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApplication();
        QList<QVariantList> rows;
        for (int i = 1; i <= 3 + 4 * (pageCount - 1); ++i)
            rows.append({QStringLiteral("r%1").arg(i)});
        load(engine_, pagedTemplate, {{"Q", table({"name"}, rows)}});
        prepared_ = engine_.prepare();
        ASSERT_EQ(int(prepared_.size()), pageCount);
    }

    ReportEngine engine_;
    Pages prepared_;
};

TEST_F(PageWindowTest, GivesEveryPageAsLaidOutInAnyOrderHoldingAtMostTwiceItsSpan)
{
    const std::vector<int> order = {0, 5, 2, 10, 10, 9, 0, 1, 7, 3, 10, 0};
    for (int span : {1, 3, 4, 40}) {
        SCOPED_TRACE(span);
        PageWindow window(engine_, span);
        ASSERT_EQ(window.count(), pageCount);
        for (int index : order) {
            SCOPED_TRACE(index);
            EXPECT_EQ(texts(window.page(index)), texts(prepared_[size_t(index)]));
            EXPECT_LE(window.held(), 2 * span);
        }
    }
    HeldPages held(prepared_);
    for (int index : order)
        EXPECT_EQ(texts(held.page(index)), texts(prepared_[size_t(index)]));
}

// Paging forward costs a layout once per window, a step back none, the first
// pages none; a page far off costs one.
TEST_F(PageWindowTest, LaysPagesOutAgainOnlyWhenLeavingTheWindow)
{
    struct Step {
        int page;
        int layouts; // after it, counting the first
    };
    // span 4: pages 0-3 held from the start; a page outside the window moves
    // it to start one page before (never over the first pages)
    const std::vector<Step> steps = {{0, 1}, {1, 1}, {3, 1},  {4, 2}, {5, 2}, {6, 2}, {3, 2},  {7, 2},
                                     {8, 3}, {9, 3}, {10, 3}, {8, 3}, {0, 3}, {3, 3}, {10, 3}, {5, 4}};
    PageWindow window(engine_, 4);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.page);
        EXPECT_EQ(texts(window.page(step.page)), texts(prepared_[size_t(step.page)]));
        EXPECT_EQ(window.layouts(), step.layouts);
    }
    EXPECT_THROW(window.page(pageCount), std::out_of_range);
    EXPECT_THROW(window.page(-1), std::out_of_range);
}

// Each page once, in order, from the one asked for to the one where visit
// says stop, whether it is held, laid out again, or both in turn.
TEST_F(PageWindowTest, ForEachVisitsInOrderFromAPageUntilStopped)
{
    struct Case {
        int span;
        int shown; // the page the window holds before
        int from;
        int stopAt; // visit returns false here; -1 never
        int layouts; // laid out again by forEach
    };
    const std::vector<Case> cases = {
        {4, 0, 0, -1, 1}, // the first pages, then the rest laid out again
        {4, 0, 1, 2, 0},  // the first pages only
        {4, 0, 2, 6, 1},  // from the first pages on past them
        {4, 5, 2, -1, 1}, // the first pages, the window, the rest
        {2, 8, 4, 5, 1},  // between the first pages and the window
        {4, 0, 7, -1, 1}, // after both
        {1, 10, 10, -1, 0},
        {40, 0, 0, -1, 0}, // the window holds them all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("span %1 from %2 stop %3").arg(c.span).arg(c.from).arg(c.stopAt).toStdString());
        PageWindow window(engine_, c.span);
        window.page(c.shown);
        const int before = window.layouts();
        std::vector<int> visited;
        window.forEach(c.from, [&](int index, const Page& page) {
            visited.push_back(index);
            EXPECT_EQ(texts(page), texts(prepared_[size_t(index)]));
            return index != c.stopAt;
        });
        std::vector<int> expected;
        for (int i = c.from; i < pageCount && (expected.empty() || expected.back() != c.stopAt); ++i)
            expected.push_back(i);
        EXPECT_EQ(visited, expected);
        EXPECT_EQ(window.layouts() - before, c.layouts);
    }
}

// The page count is known after the first layout: going to a page lays out
// at most the pages up to the window's end, no counting pass before them.
TEST_F(PageWindowTest, LayingOutAgainDoesNotCountThePagesAgain)
{
    const int span = 4;
    PageWindow window(engine_, span);
    EXPECT_EQ(window.pagesLaidOutAgain(), 0);
    for (int index : {10, 5, 8}) {
        SCOPED_TRACE(index);
        const int before = window.pagesLaidOutAgain();
        EXPECT_EQ(texts(window.page(index)), texts(prepared_[size_t(index)]));
        EXPECT_GT(window.pagesLaidOutAgain(), before);
        EXPECT_LE(window.pagesLaidOutAgain() - before, std::min(pageCount, index + span));
    }
}

TEST_F(PageWindowTest, WhatVisitOrTheFirstLayoutsProgressThrowsLeavesIt)
{
    PageWindow window(engine_, 2);
    struct Stop {};
    int visited = 0;
    EXPECT_THROW(window.forEach(0,
                                [&](int index, const Page&) {
                                    ++visited;
                                    if (index == 5)
                                        throw Stop{};
                                    return true;
                                }),
                 Stop);
    EXPECT_EQ(visited, 6);
    // the window still gives its pages
    EXPECT_EQ(texts(window.page(9)), texts(prepared_[9]));
    const auto stopAtThird = [](int page, int) {
        if (page == 3)
            throw Stop{};
    };
    EXPECT_THROW({ PageWindow stopped(engine_, 2, stopAtThird); }, Stop);
}

// Every item of a page where it stands, so that two layouts compare whole.
QStringList drawn(const Page& page)
{
    QStringList out;
    for (const PageItem& item : page.items)
        out << QStringLiteral("%1 @%2,%3 %4x%5")
                   .arg(item.text)
                   .arg(item.rect.x(), 0, 'f', 3)
                   .arg(item.rect.y(), 0, 'f', 3)
                   .arg(item.rect.width(), 0, 'f', 3)
                   .arg(item.rect.height(), 0, 'f', 3);
    return out;
}

// Laying the pages out again with their count known gives the pages of the
// full layout and skips the counting pass, except where an aggregate could
// come out otherwise without it (the counting pass computes the aggregates
// the printing pass reuses): then the pass still runs.
TEST(KnownPageCount, LaysOutTheSamePagesSkippingTheCountingPassWhereThatChangesNothing)
{
    ensureGuiApplication();
    struct Case {
        const char* name;
        QString script;
        QString dataAttributes;
        QString summary; // the summary's text, "": none
        bool counts;     // whether laying out again still counts
    };
    const QString readsLine = QStringLiteral("function numer(x)\n  x * Line#\nend\n");
    const std::vector<Case> cases = {
        {"no aggregates", {}, {}, {}, false},
        {"sum of a field", {}, {}, QStringLiteral("Razem [Sum(Q.&quot;n&quot;)]"), false},
        {"sum reading the page count", {}, {}, QStringLiteral("[Sum(Q.&quot;n&quot; * TotalPages#)]"), true},
        {"sum through a function reading line numbers", readsLine, {},
         QStringLiteral("[Sum(numer(Q.&quot;n&quot;))]"), true},
        {"sum over rows shown by page number", {}, QStringLiteral(R"(visible="Page# &lt; 9")"),
         QStringLiteral("[Sum(Q.&quot;n&quot;)]"), true},
    };
    QList<QVariantList> rows;
    for (int i = 1; i <= 43; ++i)
        rows.append({QStringLiteral("r%1").arg(i), i});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <script><![CDATA[%1]]></script>
  <page width="100" height="60" margins="5">
    <pageHeader height="5"><text width="50" height="5" text="[Page#] z [TotalPages#]"/></pageHeader>
    <data name="MasterData1" alias="Q" height="10" %2>
      <text width="20" height="10" text="[Q.&quot;name&quot;]"/>
    </data>
    %3
    <pageFooter height="5"><text width="50" height="5" text="str [Page#]/[TotalPages#]"/></pageFooter>
  </page>
</report>)")
                                .arg(c.script, c.dataAttributes,
                                     c.summary.isEmpty() ? QString()
                                                         : QStringLiteral(R"(<summary height="5"><text width="80" height="5" text="%1"/></summary>)")
                                                               .arg(c.summary));
        ReportEngine engine;
        load(engine, xml, {{"Q", table({"name", "n"}, rows)}});
        const Pages full = engine.prepare();
        ASSERT_GT(full.size(), size_t(1));

        Pages again;
        int counted = 0; // pages laid out while the count is not known
        const auto countingPages = [&](int, int total) {
            if (total == 0)
                ++counted;
        };
        struct Keep : ReportExporter::PageWriter {
            Pages& pages;
            explicit Keep(Pages& p) : pages(p) {}
            void write(const Page& page) override { pages.push_back(page); }
            void finish() override {}
        } keep(again);
        EXPECT_EQ(engine.stream({&keep}, countingPages, int(full.size())), int(full.size()));
        EXPECT_EQ(counted, c.counts ? int(full.size()) : 0);
        ASSERT_EQ(again.size(), full.size());
        for (size_t i = 0; i < full.size(); ++i)
            EXPECT_EQ(drawn(again[i]), drawn(full[i])) << "page " << i + 1;

        // a count from other data is the caller's fault, not other pages
        if (!c.counts) {
            Pages ignored;
            Keep rest(ignored);
            EXPECT_THROW(engine.stream({&rest}, {}, int(full.size()) + 1), std::logic_error);
        }
    }
}

} // namespace
