// Layout on small templates: page breaks and page N of M, groups with
// footers and repeated headers, stretching rows, suppressed repeats,
// conditions, several sections, overlays, two page designs, cross-tables.
#include "ReportFixtures.h"

#include "reports/engine/ReportError.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zep3::reports;
using namespace zep3::reports::testing;

namespace {

// Each row is {g, v, name}, in the column order that the tests pass to table(). With a groupSize
// the integer division starts a new g every groupSize rows: numberedRows(12, 6) gives g = 1 for r1
// to r6 and g = 2 for r7 to r12. With 0 the conditional skips the division and every row gets g =
// 1. The totals expected below rest on v running 1, 2, 3 and so on without gaps.
QList<QVariantList> numberedRows(int n, int groupSize = 0)
{
    QList<QVariantList> rows;
    // Counting from 1 keeps v equal to the line number when no row is hidden, so Sum over n rows
    // is n(n+1)/2.
    for (int i = 1; i <= n; ++i)
        rows.append({groupSize ? (i - 1) / groupSize + 1 : 1, i, QStringLiteral("r%1").arg(i)});
    return rows;
}

// page 60 mm high, 5 mm margins: 50 mm of body less a 5 mm footer
const QString pagedTemplate = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page width="100" height="60" margins="5">
    <title height="5"><text width="50" height="5" text="Tytuł"/></title>
    <pageHeader height="5"><text width="50" height="5" text="Nagłówek"/></pageHeader>
    <data name="MasterData1" alias="Q" height="10">
      <text width="20" height="10" text="[Q.&quot;name&quot;]"/>
      <text x="20" width="20" height="10" text="[Line]"/>
    </data>
    <summary height="5"><text width="50" height="5" text="Razem [Sum(&lt;Q.&quot;v&quot;&gt;)]"/></summary>
    <pageFooter height="5"><text width="50" height="5" text="str [Page#]/[TotalPages#]"/></pageFooter>
  </page>
</report>)");

} // namespace

// The nine 10 mm rows fall 3, 4 and 2 to a page: page 1 has 35 mm left under title and header,
// later pages have 40 mm under the header alone. The title prints once and the header on each
// page.
TEST(Layout, PageBreaksRepeatHeadersAndCountPages)
{
    const Pages pages = run(pagedTemplate, {{"Q", table({"g", "v", "name"}, numberedRows(9))}});
    ASSERT_EQ(pages.size(), 3u);
    // page 1: title, header, 3 rows (title+header take 10 of 45 mm); then 4 a page
    EXPECT_EQ(texts(pages[0]), QStringList({"Tytuł", "Nagłówek", "r1", "1", "r2", "2", "r3", "3", "str 1/3"}));
    // The title belongs to the first page only, so the repeated header is the first text here.
    EXPECT_EQ(texts(pages[1]).value(0), QStringLiteral("Nagłówek"));
    // r7 is the fourth row of page 2 (r4 to r7) and ends exactly where the footer begins; a fit
    // test that refused an exact fit would push it to page 3.
    EXPECT_TRUE(texts(pages[1]).contains(QStringLiteral("r7")));
    // 45 is 1 + 2 + ... + 9, so the summary adds up the rows of all three pages and not just the
    // two on this one.
    EXPECT_EQ(texts(pages[2]), QStringList({"Nagłówek", "r8", "8", "r9", "9", "Razem 45", "str 3/3"}));
    // the footer sits at the bottom margin whatever the body holds
    EXPECT_DOUBLE_EQ(find(pages[2], QStringLiteral("str 3/3"))->rect.bottom(), 55.0);
    // 15 mm is the 5 mm top margin plus the title and the header of 5 mm each.
    EXPECT_DOUBLE_EQ(find(pages[0], QStringLiteral("r1"))->rect.top(), 15.0);
    // x="0" in the template means the left margin, so the item's rect is in page coordinates, 5 mm
    // from the paper's edge.
    EXPECT_DOUBLE_EQ(find(pages[0], QStringLiteral("r1"))->rect.left(), 5.0);
}

// The pass that counts the pages leaves out what only printed pages need; the
// count must still be the number of pages printed, whatever the page's own
// bands do to the room left for the body.
TEST(Layout, PageCountHoldsWhateverThePageOwnBandsTakeUp)
{
    // %1 takes the bands above the data, %2 the footer and %3 an optional script. They are filled
    // by one arg() call with three arguments, which replaces them in a single pass, so inserted
    // text is not searched for markers again.
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  %3
  <page width="100" height="60" margins="5">
    %1
    <data alias="Q" height="5"><text width="50" height="5" text="[Q.&quot;name&quot;]"/></data>
    %2
  </page>
</report>)");
    // The footer prints both numbers the test compares: the page's own number and the total known
    // from the counting pass.
    const QString footer = QStringLiteral(R"(<pageFooter height="5"><text width="50" height="5" text="str [Page#]/[TotalPages#]"/></pageFooter>)");
    // The handler decides from Text whether its 1 mm band prints. With 'ukryj' in the page header
    // the band stays away and 40 mm hold 8 rows, so 24 rows make 3 pages. Were the header's text
    // not taken into account while counting, the band would print, page 1 would hold 7 rows, and
    // the count would come to 4.
    const QString hidesAfterText = QStringLiteral(R"(<script><![CDATA[
handler PoTekscie
  Visible := Text <> 'ukryj'
end
  ]]></script>)");
    // Each case changes the room left for 5 mm rows. With the 15 mm header from page 2 on, page 1
    // has 45 mm for 9 rows and later pages 30 mm for 6, so 24 rows need 4 pages (9, 6, 6, 3). A
    // count that forgot this header would say 3.
    const struct {
        const char* what;
        QString furniture;
        QString footer;
        QString script = {};
    } cases[] = {
        {"a header as designed", R"(<pageHeader height="10"><text width="50" height="10" text="[Page#]"/></pageHeader>)", footer},
        {"a header that grows with its text",
         R"(<pageHeader height="5" stretch="true"><text width="12" height="5" text="Nagłówek, który się zawija w wielu wierszach"/></pageHeader>)",
         footer},
        {"a header on the pages after the first only",
         R"(<pageHeader height="15" visible="Page# &gt; 1"><text width="50" height="15" text="dalej"/></pageHeader>)", footer},
        {"a title and a header under a top band",
         R"(<pageTop height="5"><text width="50" height="5" text="góra"/></pageTop><title height="20"><text width="50" height="20" text="Tytuł"/></title>)",
         footer},
        {"a footer that grows with its text", "",
         R"(<pageFooter height="5" stretch="true"><text width="12" height="5" text="str [Page#]/[TotalPages#] stopka zawijana w wierszach"/></pageFooter>)"},
        {"a row hidden by what the last object printed",
         R"(<pageHeader height="5"><text width="50" height="5" text="ukryj"/></pageHeader><band height="1" onBeforePrint="PoTekscie"/>)",
         footer, hidesAfterText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Pages pages = run(xml.arg(c.furniture, c.footer, c.script), {{"Q", table({"g", "v", "name"}, numberedRows(24))}});
        // With three pages or more there is a first, a middle and a last page, so a band that
        // differs between the first page and the later ones shows its effect on the count.
        ASSERT_GT(pages.size(), 2u);
        for (size_t i = 0; i < pages.size(); ++i) {
            // The expected total is the number of pages that came out, so a wrong count fails on
            // each page. The comparison is by prefix because the stretching footer carries more
            // text after the numbers.
            const QString printed = QStringLiteral("str %1/%2").arg(i + 1).arg(pages.size());
            const QStringList onPage = texts(pages[i]);
            EXPECT_TRUE(std::any_of(onPage.begin(), onPage.end(), [&](const QString& t) { return t.startsWith(printed); }))
                << "page " << i + 1 << ": " << onPage.join(u'|').toStdString();
        }
    }
}

// Streamed, each page goes out as soon as it is finished (before the next
// one is laid out) and none is kept; the pages are those prepare() keeps,
// the page count of the counting pass included.
TEST(Layout, StreamedPagesGoOutOneByOneAsPrepared)
{
    ensureGuiApplication();
    ReportEngine engine;
    // Loading and prepare() are called on the engine directly because the test goes on to use the
    // same engine with new data.
    load(engine, pagedTemplate, {{"Q", table({"g", "v", "name"}, numberedRows(9))}});
    const Pages prepared = engine.prepare();
    // The engine now has 13 rows while its prepared pages still show 9. The different page counts,
    // 4 against 3, tell streamed pages apart from the kept ones.
    engine.setDataSource(QStringLiteral("Q"), table({"g", "v", "name"}, numberedRows(13)));
    struct Recorder : ReportExporter::PageWriter {
        QStringList events;
        std::vector<QStringList> seen;
        void write(const Page& page) override
        {
            // Only the texts are stored, as a copy of their own, so the recorder does not depend
            // on the page after write() returns.
            seen.push_back(texts(page));
            events << QStringLiteral("written");
        }
        void finish() override {}
    } recorder;
    // The writer and the progress callback append to the same event list, which makes the order of
    // their calls visible.
    const int count = engine.stream({&recorder}, [&](int page, int total) {
        recorder.events << QStringLiteral("laid %1/%2").arg(page).arg(total);
    });
    EXPECT_EQ(count, 4);
    // The counting pass reports its pages with a total of 0, since the total is not known yet, and
    // writes nothing. In the second pass each page is written before its progress call, and that
    // call comes before the next page is written.
    EXPECT_EQ(recorder.events, QStringList({"laid 1/0", "laid 2/0", "laid 3/0", "laid 4/0", "written", "laid 1/4",
                                            "written", "laid 2/4", "written", "laid 3/4", "written", "laid 4/4"}));
    ASSERT_EQ(recorder.seen.size(), 4u);
    EXPECT_EQ(recorder.seen[0].last(), QStringLiteral("str 1/4"));
    // Rows fall 3, 4, 4 and 2 to a page, which leaves r12 and r13 for page 4; 91 is the sum of 1
    // to 13.
    EXPECT_EQ(recorder.seen[3], QStringList({"Nagłówek", "r12", "12", "r13", "13", "Razem 91", "str 4/4"}));
    // the pages prepared before stay, the streamed ones were never kept
    ASSERT_EQ(engine.pages().size(), prepared.size());
    // The kept third page must still end with the 9-row result, "Razem 45" and "str 3/3", after
    // the engine has streamed other data.
    EXPECT_EQ(texts(engine.pages()[2]), texts(prepared[2]));
}

TEST(Layout, EmptyDatasetPrintsTitleAndZeroSum)
{
    // The table has its columns but no rows. The page still comes out with title, header, summary
    // and footer, and Sum over nothing prints 0 instead of an empty text.
    const Pages pages = run(pagedTemplate, {{"Q", table({"g", "v", "name"}, {})}});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(texts(pages[0]), QStringList({"Tytuł", "Nagłówek", "Razem 0", "str 1/1"}));
}

TEST(Layout, GroupsWithFootersRepeatedHeadersAndLineNumbers)
{
    // The group's break comes from a change in g. [Line] starts again at 1 in each group and
    // [Line#] runs on through the whole data set, so the first row of group 2 prints "1/7" and its
    // last "6/12".
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page width="100" height="60" margins="5">
    <group condition="Q.&quot;g&quot;" repeatHeader="true">
      <header height="5"><text width="40" height="5" text="Grupa [Q.&quot;g&quot;]"/></header>
      <data name="MasterData1" alias="Q" height="5">
        <text width="20" height="5" text="[Line]/[Line#]"/>
        <text x="20" width="20" height="5" text="[Q.&quot;name&quot;]"/>
      </data>
      <footer height="5">
        <text width="60" height="5" text="Suma [Sum(&lt;Q.&quot;v&quot;&gt;, MasterData1)] max [Max(&lt;Q.&quot;name&quot;&gt;, MasterData1)]"/>
      </footer>
    </group>
    <summary height="5"><text width="50" height="5" text="Ogółem [Sum(&lt;Q.&quot;v&quot;&gt;)]"/></summary>
  </page>
</report>)");
    // 2 groups of 6 rows; 10 slots of 5 mm per page
    const Pages pages = run(xml, {{"Q", table({"g", "v", "name"}, numberedRows(12, 6))}});
    // Group 1 takes 8 slots (header, 6 rows, footer), so group 2 gets its header and r7 onto page
    // 1. Page 2 then needs 8 slots: the repeated header, r8 to r12, the footer and the summary.
    ASSERT_EQ(pages.size(), 2u);
    const QStringList p1 = texts(pages[0]);
    const QStringList p2 = texts(pages[1]);
    EXPECT_EQ(p1.mid(0, 3), QStringList({"Grupa 1", "1/1", "r1"}));
    EXPECT_TRUE(p1.contains(QStringLiteral("Suma 21 max r6")));
    // the second group starts on page 1, continues on page 2 under its header again
    EXPECT_EQ(p1.mid(p1.indexOf(QStringLiteral("Suma 21 max r6")) + 1, 3), QStringList({"Grupa 2", "1/7", "r7"}));
    // This header is the repeated one: the group began on page 1.
    EXPECT_EQ(p2.value(0), QStringLiteral("Grupa 2"));
    EXPECT_TRUE(p2.contains(QStringLiteral("6/12")));
    EXPECT_TRUE(p2.contains(QStringLiteral("Suma 57 max r9"))); // texts compare as texts: r9 > r12
    // The summary has no band argument and adds both groups: 21 + 57 = 78.
    EXPECT_EQ(p2.value(p2.size() - 1), QStringLiteral("Ogółem 78"));
}

TEST(Layout, KeepTogetherAndStartNewPageMoveWholeGroups)
{
    // The 30 mm band leaves 20 mm of the 50 mm body, exactly one group of a 5 mm header and three
    // 5 mm rows. The sizes therefore also check that an exact fit counts as fitting.
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page width="100" height="60" margins="5">
    <band height="30"><text width="40" height="5" text="Wstęp"/></band>
    <group condition="Q.&quot;g&quot;" keepTogether="%1" startNewPage="%2">
      <header height="5"><text width="40" height="5" text="Grupa [Q.&quot;g&quot;]"/></header>
      <data alias="Q" height="5"><text width="20" height="5" text="[Q.&quot;name&quot;]"/></data>
    </group>
  </page>
</report>)");
    // Rows r1 to r3 have g = 1 and r4 to r6 have g = 2. The three runs differ only in the two
    // attributes.
    const auto data = Data{{"Q", table({"g", "v", "name"}, numberedRows(6, 3))}};
    // flowing: group 1 fills the 20 mm left on page 1 up to r3, group 2 header would be last: moved
    Pages pages = run(xml.arg("false", "false"), data);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(texts(pages[0]), QStringList({"Wstęp", "Grupa 1", "r1", "r2", "r3"}));
    // kept together: group 1 (20 mm) fits, group 2 (20 mm) does not fit in 0 mm left
    pages = run(xml.arg("true", "false"), data);
    ASSERT_EQ(pages.size(), 2u);
    // Group 2 moves as a whole, its header with its three rows.
    EXPECT_EQ(texts(pages[1]), QStringList({"Grupa 2", "r4", "r5", "r6"}));
    // new page for every group, but never an empty first page
    pages = run(xml.arg("false", "true"), data);
    // The opening band keeps page 1 to itself although group 1 would fit under it; each of the two
    // groups then takes a page of its own.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(texts(pages[0]), QStringList({"Wstęp"}));
    EXPECT_EQ(texts(pages[2]).value(0), QStringLiteral("Grupa 2"));
}

TEST(Layout, RowsStretchToTheirTallestCell)
{
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page width="100" height="200" margins="5">
    <data alias="Q" height="5" stretch="true">
      <text width="20" height="5" frame="all" text="[Q.&quot;name&quot;]"/>
      <text x="20" width="10" height="5" frame="all" text="[Q.&quot;v&quot;]"/>
      <text x="30" width="10" height="3" stretch="none" text="x"/>
    </data>
  </page>
</report>)");
    // The name is far too long for one line of a 20 mm cell, so it sets the height of its row;
    // "Fizyka" fits on one line and leaves the second row as designed.
    const QString longName = QStringLiteral("Podstawy programowania obiektowego w języku C++");
    const Pages pages = run(xml, {{"Q", table({"g", "v", "name"}, {{1, 1, longName}, {1, 2, QStringLiteral("Fizyka")}})}});
    ASSERT_EQ(pages.size(), 1u);
    // The pointers refer to items inside pages, so pages must stay alive and unchanged while they
    // are used. The name is found by its full text: wrapping does not split the item.
    const PageItem* name = find(pages[0], longName);
    const PageItem* v1 = find(pages[0], QStringLiteral("1"));
    const PageItem* second = find(pages[0], QStringLiteral("Fizyka"));
    ASSERT_TRUE(name && v1 && second);
    EXPECT_GT(name->rect.height(), 10.0);                        // several lines
    EXPECT_DOUBLE_EQ(v1->rect.bottom(), name->rect.bottom());     // neighbour follows the row
    EXPECT_DOUBLE_EQ(second->rect.top(), name->rect.bottom());    // next row below it
    EXPECT_DOUBLE_EQ(second->rect.height(), 5.0);                 // a short row keeps its height
    // Both rows print an "x", so the loop checks each of them. stretch="none" keeps the cell at 3
    // mm even in the row that grew.
    for (const auto& item : pages[0].items) {
        if (item.text == u"x") {
            EXPECT_DOUBLE_EQ(item.rect.height(), 3.0);
        }
    }
}

TEST(Layout, SuppressedRepeatsFrameRulesHighlightsAndHiddenRows)
{
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <script><![CDATA[
handler Ramka
  if Text <> '' then Frame := 'left right top' else Frame := 'left right' end
end
handler TylkoParzyste
  Visible := Q."v" mod 2 = 0
end
  ]]></script>
  <page width="100" height="200" margins="5">
    <data name="MasterData1" alias="Q" height="5" onBeforePrint="TylkoParzyste">
      <text name="DBQ" width="20" height="5" suppressRepeated="true" onAfterData="Ramka" onBeforePrint="x" text="[Q.&quot;g&quot;]"/>
      <text x="20" width="20" height="5" text="[Line]:[Q.&quot;v&quot;]">
        <highlight when="Q.&quot;v&quot; &gt; 4" fill="red" bold="true"/>
      </text>
    </data>
    <summary height="5"><text width="50" height="5" text="[Sum(Q.&quot;v&quot;)] [Count(Q.&quot;v&quot;)]"/></summary>
  </page>
</report>)");
    // onBeforePrint on a text object is not an attribute we know
    EXPECT_TRUE(loadError(xml, {{"Q", table({"g", "v", "name"}, numberedRows(8, 3))}}).contains(QStringLiteral("unknown attribute 'onBeforePrint'")));
    QString fixed = xml;
    // The search text includes the value "x", so only the text object's attribute goes and the
    // data band keeps its TylkoParzyste handler.
    fixed.replace(QStringLiteral(" onBeforePrint=\"x\""), QString());
    // Groups of three give g = 1 for v 1 to 3, 2 for 4 to 6 and 3 for 7 and 8. Hidden rows count
    // neither in [Line], which runs 1 to 4 over the even rows, nor in the summary: 2 + 4 + 6 + 8 =
    // 20 over 4 rows.
    const Pages pages = run(fixed, {{"Q", table({"g", "v", "name"}, numberedRows(8, 3))}});
    ASSERT_EQ(pages.size(), 1u);
    // rows 2, 4, 6, 8 print (groups 1, 2, 2, 3); the repeated 2 is blank
    EXPECT_EQ(texts(pages[0]), QStringList({"1", "1:2", "2", "2:4", "3:6", "3", "4:8", "20 4"}));
    // The g cells are collected by position, because a suppressed one has no text to find it by.
    // The four printed rows start at 5, 10, 15 and 20 mm, and the summary follows at 25.
    std::vector<const PageItem*> dbq;
    for (const auto& item : pages[0].items)
        if (item.rect.left() == 5.0 && item.rect.width() == 20.0 && item.rect.top() < 25.0)
            dbq.push_back(&item);
    ASSERT_EQ(dbq.size(), 4u);
    // The third printed row (v = 6) repeats the g of the row with v = 4.
    EXPECT_EQ(dbq[2]->text, QString());
    // Ramka sees the text already blanked and leaves out the top line, so the repeated cell joins
    // the one above it as a single box.
    EXPECT_EQ(dbq[2]->style.frameSides, TextStyle::Left | TextStyle::Right);
    EXPECT_EQ(dbq[1]->style.frameSides, TextStyle::Left | TextStyle::Right | TextStyle::Top);
    EXPECT_FALSE(find(pages[0], QStringLiteral("2:4"))->style.fill.isValid());
    // The highlight asks for v above 4: the row with v = 6 turns red and bold, the one with v = 4
    // keeps no fill.
    EXPECT_EQ(find(pages[0], QStringLiteral("3:6"))->style.fill, QColor(Qt::red));
    EXPECT_TRUE(find(pages[0], QStringLiteral("3:6"))->style.bold);
}

TEST(Layout, SectionsRunningLinesGrandTotalsOverlaysAndTwoPageDesigns)
{
    // Groups without a condition act as sections, one per data set. B has no rows, so S2 shows
    // what printWhenEmpty="true" keeps (header and footer, with a sum of 0) and S3 what "false"
    // drops. The text placed directly under the page is an overlay outside the flow of bands.
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="A"/><dataset alias="B"/><dataset alias="H"/></datasets>
  <variables><variable name="varRok" value="2000"/></variables>
  <page width="100" height="200" margins="5">
    <group name="S1">
      <header height="5"><text width="40" height="5" text="Sekcja A"/></header>
      <data name="MasterData1" alias="A" height="5">
        <text width="10" height="5" text="[Line#]"/>
        <text x="10" width="30" height="5" format="%2.2n" text="[98 * &lt;A.&quot;h&quot;&gt;]"/>
      </data>
      <footer height="5"><text width="40" height="5" format="%2.2n" text="[98 * Sum(&lt;A.&quot;h&quot;&gt;)]"/></footer>
    </group>
    <group name="S2" printWhenEmpty="true">
      <header height="5"><text width="40" height="5" text="Sekcja B"/></header>
      <data name="MasterData2" alias="B" height="5"><text width="10" height="5" text="[Line#]"/></data>
      <footer height="5"><text width="40" height="5" text="B: [Sum(&lt;B.&quot;h&quot;&gt;)]"/></footer>
    </group>
    <group name="S3" printWhenEmpty="false">
      <header height="5"><text width="40" height="5" text="Sekcja C"/></header>
      <data name="MasterData3" alias="B" height="5"/>
    </group>
    <summary height="5">
      <text width="90" height="5" format="%2.2f"
            text="[Sum(&lt;A.&quot;h&quot;&gt;, MasterData1) + Sum(&lt;B.&quot;h&quot;&gt;, MasterData2)] [Sum(&lt;A.&quot;h&quot;&gt; * &lt;A.&quot;r&quot;&gt;, MasterData1)]"/>
    </summary>
    <text x="50" y="0" width="40" height="5" text="[H.&quot;opis&quot;] [&lt;varRok&gt;]/[&lt;varRok&gt;+1]"/>
  </page>
  <page width="200" height="100" margins="10">
    <title height="5"><text width="40" height="5" text="Strona 2: [Page#]"/></title>
    <text x="0" y="50" width="40" height="5" text="[A.&quot;h&quot;]"/>
  </page>
</report>)");
    // The value 2014 passed here takes the place of the template's default of 2000 for varRok. H
    // has two rows, and the overlay prints the first.
    const Pages pages = run(xml,
                            {{"A", table({"h", "r"}, {{10, 2}, {2.5, 4}})},
                             {"B", table({"h"}, {})},
                             {"H", table({"opis"}, {{QStringLiteral("Wydział Fizyki")}, {QStringLiteral("drugi")}})}},
                            {{"varRok", 2014}});
    ASSERT_EQ(pages.size(), 2u);
    // The n format groups thousands with a no-break space, so 98 * 12.5 prints as "1 225,00" with
    // that character; the f format in the summary does not group.
    const QString nbsp = QString(QChar(0x00A0));
    // The overlay comes last in the template but is listed second, beside "Sekcja A" at the top of
    // the page. The summary's second figure multiplies row by row before adding: 10 * 2 + 2.5 * 4
    // = 30.
    EXPECT_EQ(texts(pages[0]), QStringList({"Sekcja A", "Wydział Fizyki 2014/2015", "1", "980,00", "2", "245,00",
                                            QStringLiteral("1") + nbsp + QStringLiteral("225,00"), "Sekcja B", "B: 0",
                                            "12,50 30,00"}));
    EXPECT_EQ(pages[1].size, QSizeF(200, 100));
    // Page# runs on across page designs, and the overlay reads A's first row again although page 1
    // has already gone through the data.
    EXPECT_EQ(texts(pages[1]), QStringList({"Strona 2: 2", "10"}));
    // overlays stand relative to the page's margins
    EXPECT_DOUBLE_EQ(find(pages[1], QStringLiteral("10"))->rect.top(), 60.0);
}

TEST(Layout, CrossTableSumsCellsUnderTwoHeaderLevels)
{
    // Two column fields give two header levels, with the caption above them. Rows and columns come
    // out sorted, not in data order: WEAIiIB stands before WFiIS and "a" before "s".
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page>
    <band height="10">
      <crosstab alias="Q" rowField="DlaKogo" columnFields="RodzStud StopStud" cellField="TotWsp"
                rowHeaderWidth="30" cellWidth="20" rowHeight="5" corner="Dla wydziału"
                columnCaption="Liczba godzin obliczeniowych" format="%2.2f"/>
    </band>
    <band height="5"><text width="40" height="5" text="po tabeli"/></band>
  </page>
</report>)");
    const Pages pages = run(xml, {{"Q", table({"DlaKogo", "RodzStud", "StopStud", "TotWsp"},
                                              {{"WFiIS", "s", "I", 10.5},
                                               {"WFiIS", "s", "II", 4},
                                               {"WEAIiIB", "s", "I", 2},
                                               {"WEAIiIB", "s", "I", 3},
                                               {"WEAIiIB", "a", "I", 1}})}});
    ASSERT_EQ(pages.size(), 1u);
    // The two WEAIiIB rows for s/I add up to 5,00. Combinations without data, such as WFiIS under
    // "a", give no text, which is why each row lists only two figures. The totals go by column: 5
    // + 10.5 = 15,50.
    EXPECT_EQ(texts(pages[0]), QStringList({"Dla wydziału", "Liczba godzin obliczeniowych", "a", "s", "I", "I", "II",
                                            "WEAIiIB", "1,00", "5,00", "WFiIS", "10,50", "4,00", "Razem:", "1,00",
                                            "15,50", "4,00", "po tabeli"}));
    const PageItem* level1 = find(pages[0], QStringLiteral("s"));
    EXPECT_DOUBLE_EQ(level1->rect.width(), 40.0); // spans its two degrees
    // The item keeps the number beside its formatted text, for totals too.
    EXPECT_TRUE(find(pages[0], QStringLiteral("15,50"))->isNumber);
    EXPECT_EQ(find(pages[0], QStringLiteral("WFiIS"))->style.fill, QColor(216, 216, 216));
    EXPECT_EQ(find(pages[0], QStringLiteral("10,50"))->style.fill, QColor(240, 240, 240));
    // the band grew to the table: header 3 rows + 2 rows + total = 30 mm
    EXPECT_DOUBLE_EQ(find(pages[0], QStringLiteral("po tabeli"))->rect.top(), 10.0 + 30.0);
}

// A figure written into the design as fixed text (a pay rate, a fixed 0) is
// a number for the spreadsheet, in the form the page shows; captions stay
// text, column numbers included.
TEST(Layout, FixedFiguresAreNumbersButCaptionsAreText)
{
    // The same kind of plain figure is placed in each sort of band. Those in the page top, title,
    // page header and group header are captions; those in the data band, group footer, summary and
    // overlay are values.
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page width="200" height="100" margins="5">
    <pageTop height="5"><text width="20" height="5" text="2026"/></pageTop>
    <title height="5"><text width="20" height="5" text="11"/></title>
    <pageHeader height="5">
      <text width="20" height="5" text="1"/><text x="20" width="20" height="5" text="9a"/>
    </pageHeader>
    <group name="G">
      <header height="5"><text width="20" height="5" text="3"/></header>
      <data name="MasterData1" alias="Q" height="5">
        <text width="20" height="5" text="98"/>
        <text x="20" width="20" height="5" text="12,50"/>
        <text x="40" width="20" height="5" text="-3"/>
        <text x="60" width="20" height="5" text="98 zł"/>
        <text x="80" width="20" height="5" text="1.5"/>
        <text x="100" width="20" height="5" text="[Q.&quot;n&quot;]"/>
      </data>
      <footer height="5"><text width="20" height="5" text="0"/></footer>
    </group>
    <summary height="5"><text width="20" height="5" text="45,0"/></summary>
    <text x="150" y="0" width="20" height="5" text="7"/>
  </page>
</report>)");
    // The field's value is the string "5". It looks like a figure but comes from the data, so it
    // must stay text.
    const Pages pages = run(xml, {{"Q", table({"n"}, {{QStringLiteral("5")}})}});
    ASSERT_EQ(pages.size(), 1u);
    struct Case {
        const char* text;
        bool number;
        double value;
        const char* format;
    };
    // A number must fill the whole text and use a decimal comma: "98 zł" and "1.5" stay text. The
    // format keeps the decimal places as written, so "12,50" gives "0.00" and "45,0" gives "0.0".
    const Case cases[] = {
        {"2026", false, 0, ""}, {"11", false, 0, ""},   {"1", false, 0, ""},     {"9a", false, 0, ""},
        {"3", false, 0, ""},    {"98", true, 98, "0"}, {"12,50", true, 12.5, "0.00"}, {"-3", true, -3, "0"},
        {"98 zł", false, 0, ""}, {"1.5", false, 0, ""}, {"0", true, 0, "0"},      {"45,0", true, 45, "0.0"},
        {"7", true, 7, "0"},
        {"5", false, 0, ""}, // a text field's value, not a figure of the design
    };
    for (const Case& c : cases) {
        // Each text occurs once in the template, so the lookup by text also tells which band the
        // item came from.
        const PageItem* item = find(pages[0], QString::fromUtf8(c.text));
        ASSERT_TRUE(item) << c.text;
        EXPECT_EQ(item->isNumber, c.number) << c.text;
        // Value and format are compared only for numbers; the 0 and "" in the other cases are
        // fillers.
        if (c.number) {
            EXPECT_DOUBLE_EQ(item->number, c.value) << c.text;
            EXPECT_EQ(item->numberFormat, QString::fromLatin1(c.format)) << c.text;
        }
    }
}
