// Page furniture and page breaks: texts above every page's bands, groups
// starting on new pages with repeated headers, wrapping page footers, bands
// taller than the space left.
#include "ReportFixtures.h"

#include <gtest/gtest.h>

using namespace zep3::reports;
using namespace zep3::reports::testing;

namespace {

// Rows of (g, v, name). Group numbers start at 1, while v and the name run on across groups: sizes
// {6, 12, 1} give r1-r6 in group 1, r7-r18 in group 2 and r19 in group 3. A size of 0 adds no rows
// but still uses up its group number.
QList<QVariantList> groupedRows(const QList<int>& groupSizes)
{
    QList<QVariantList> rows;
    int n = 0;
    for (int g = 0; g < groupSizes.size(); ++g)
        for (int i = 0; i < groupSizes[g]; ++i) {
            ++n;
            rows.append({g + 1, n, QStringLiteral("r%1").arg(n)});
        }
    return rows;
}

// Top edge of the item with this text. A missing item is recorded as a failure without ending the
// test, since ASSERT macros cannot stand in a function that returns a value; the -1 then also
// fails the caller's comparison.
double topOf(const Page& page, const QString& text)
{
    const PageItem* item = find(page, text);
    EXPECT_TRUE(item) << text.toStdString();
    return item ? item->rect.top() : -1;
}

} // namespace

TEST(PageLayout, PageTopTextsStandAboveTitleAndHeaderOnEveryPage)
{
    // The line break is a character reference because an XML parser turns a literal newline inside
    // an attribute into a space. Twelve rows of 5 mm need 60 mm against 50 mm between the margins,
    // so a second page is certain.
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page width="100" height="60" margins="5">
    <pageTop height="5" stretch="true">
      <text width="30" height="5" text="Instytut"/>
      <text x="30" width="60" height="5" text="Sprawozdanie&#10;w semestrze [Page#]"/>
    </pageTop>
    <title height="5"><text width="50" height="5" text="Wydział"/></title>
    <pageHeader height="5"><text width="50" height="5" text="Nagłówek"/></pageHeader>
    <data alias="Q" height="5"><text width="20" height="5" text="[Q.&quot;name&quot;]"/></data>
  </page>
</report>)");
    const Pages pages = run(xml, {{"Q", table({"g", "v", "name"}, groupedRows({12}))}});
    ASSERT_EQ(pages.size(), 2u);
    // the two-line text takes its own height; title and header follow below it
    const PageItem* top = find(pages[0], QStringLiteral("Sprawozdanie\nw semestrze 1"));
    ASSERT_TRUE(top);
    EXPECT_DOUBLE_EQ(top->rect.top(), 5.0);
    EXPECT_GT(top->rect.height(), 5.0);
    EXPECT_DOUBLE_EQ(topOf(pages[0], QStringLiteral("Wydział")), top->rect.bottom());
    EXPECT_DOUBLE_EQ(topOf(pages[0], QStringLiteral("Nagłówek")), top->rect.bottom() + 5);
    // 10 is the title's 5 mm plus the page header's 5 mm.
    EXPECT_DOUBLE_EQ(topOf(pages[0], QStringLiteral("r1")), top->rect.bottom() + 10);
    // page 2: no title; the header right under the page-top texts
    EXPECT_EQ(texts(pages[1]).mid(0, 3), QStringList({"Instytut", "Sprawozdanie\nw semestrze 2", "Nagłówek"}));
    // Page 1's item serves as the measure here too: the text differs only in its page number, so
    // it has the same two lines and the same height.
    EXPECT_DOUBLE_EQ(topOf(pages[1], QStringLiteral("Nagłówek")), top->rect.bottom());
    // 55 is the 60 mm page less its bottom margin; the tolerance absorbs rounding from added-up
    // heights.
    for (const Page& page : pages)
        for (const PageItem& item : page.items)
            EXPECT_LE(item.rect.bottom(), 55.0 + 1e-9) << item.text.toStdString();
}

TEST(PageLayout, WrappingPageFooterIsReservedOnEveryPage)
{
    // Only the footnote may grow: the page number opts out with its own stretch="none" and keeps
    // its 5 mm, so the footnote's declared y of 5 still puts it directly below.
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page width="100" height="80" margins="5">
    <data alias="Q" height="5"><text width="20" height="5" text="[Q.&quot;name&quot;]"/></data>
    <pageFooter height="10" stretch="true">
      <text width="90" height="5" stretch="none" text="str [Page#]"/>
      <text y="5" width="90" height="5" text="*) nazwa przedmiotu, kod lub inne informacje wskazujące na usytuowanie przedmiotu w programie studiów, rodzaj zajęć"/>
    </pageFooter>
  </page>
</report>)");
    const Pages pages = run(xml, {{"Q", table({"g", "v", "name"}, groupedRows({30}))}});
    ASSERT_GE(pages.size(), 2u);
    for (const Page& page : pages) {
        const PageItem* note = nullptr;
        double lastRow = 0;
        // The prefixes tell the items apart: rows are named r1, r2 and so on, the page number
        // starts with "str" and the footnote with "*)". The lowest row bottom is kept, whatever
        // the order of the items.
        for (const PageItem& item : page.items) {
            if (item.text.startsWith(QStringLiteral("*)")))
                note = &item;
            else if (item.text.startsWith(u'r'))
                lastRow = std::max(lastRow, item.rect.bottom());
        }
        ASSERT_TRUE(note);
        EXPECT_GT(note->rect.height(), 5.0); // wrapped onto several lines
        // The page's number comes from its position in the vector, which works only because the
        // loop binds page by reference; a copy would have an unrelated address.
        const PageItem* number = find(page, QStringLiteral("str %1").arg(&page - &pages[0] + 1));
        ASSERT_TRUE(number);
        // rows end above the footer, whose wrapped footnote ends at the bottom margin
        EXPECT_LE(lastRow, number->rect.top() + 1e-9);
        EXPECT_DOUBLE_EQ(note->rect.top(), number->rect.bottom());
        // 80 mm of page less the 5 mm bottom margin.
        EXPECT_DOUBLE_EQ(note->rect.bottom(), 75.0);
    }
}

// A person's statement: each group on its own page, its header again on every
// further page of the group, whether the page broke inside the rows or the
// previous group's footer filled its page to the last millimetre.
TEST(PageLayout, GroupsStartOnNewPagesWithTheirHeaderRepeated)
{
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page width="100" height="60" margins="5">
    <pageHeader height="5"><text width="50" height="5" text="Nagłówek strony"/></pageHeader>
    <group condition="Q.&quot;g&quot;" startNewPage="true" repeatHeader="true">
      <header height="10"><text width="40" height="10" text="Osoba [Q.&quot;g&quot;]"/></header>
      <data alias="Q" height="5"><text width="20" height="5" text="[Q.&quot;name&quot;] [Line]"/></data>
      <footer height="5"><text width="40" height="5" text="Podpis [Q.&quot;g&quot;]"/></footer>
    </group>
  </page>
</report>)");
    // body: 50 mm less the page header: 45 mm; header 10 + 6 rows + footer 5 = 45 exactly
    const Pages pages = run(xml, {{"Q", table({"g", "v", "name"}, groupedRows({6, 12, 1}))}});
    std::vector<QStringList> t;
    for (const Page& p : pages)
        t.push_back(texts(p));
    // One page for group 1, two for group 2, one for group 3. Group 1 ends exactly at the bottom,
    // so a fifth page would mean that its full page and the next group's forced break each started
    // one.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(t[0], QStringList({"Nagłówek strony", "Osoba 1", "r1 1", "r2 2", "r3 3", "r4 4", "r5 5", "r6 6", "Podpis 1"}));
    // group 2: 12 rows; 7 fit under its header, the rest continue under the repeated header
    EXPECT_EQ(t[1].mid(0, 3), QStringList({"Nagłówek strony", "Osoba 2", "r7 1"}));
    // Page header and group header, then (45 - 10) / 5 = 7 rows, r7 to r13.
    EXPECT_EQ(t[1].size(), 2 + 7);
    // The repeated header does not restart the line count: r14 is the group's eighth row and
    // prints 8.
    EXPECT_EQ(t[2].mid(0, 3), QStringList({"Nagłówek strony", "Osoba 2", "r14 8"}));
    EXPECT_EQ(t[2].value(t[2].size() - 1), QStringLiteral("Podpis 2"));
    EXPECT_EQ(t[3], QStringList({"Nagłówek strony", "Osoba 3", "r19 1", "Podpis 3"}));
}

TEST(PageLayout, LineRestartsInTheInnermostGroupOrWhereTheBandSays)
{
    // %1 takes the data band's extra attribute. The group headers have no height and no text, so
    // the page's texts are just the row numbers and the "razem" footers, which show the number of
    // the last row before them.
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page>
    <group name="Rodzaj" condition="Q.&quot;r&quot;">
      <header height="0"/>
      <group name="Wydzial" condition="Q.&quot;w&quot;">
        <header height="0"/>
        <data alias="Q" height="5" %1><text width="20" height="5" text="[Line]"/></data>
        <footer height="5"><text x="20" width="20" height="5" text="razem [Line]"/></footer>
      </group>
    </group>
  </page>
</report>)");
    const auto data = Data{{"Q", table({"r", "w"}, {{"s", "A"}, {"s", "A"}, {"s", "B"}, {"a", "A"}, {"a", "A"}})}};
    struct Case {
        const char* attribute;
        QStringList expected;
    };
    // The rows fall into s/A (2), s/B (1) and a/A (2). Without the attribute the count restarts in
    // each inner group, as with "group". "rodzaj" carries it from s/A into s/B, giving 3, and
    // restarts at a; it matches the group named "Rodzaj" despite the different case. "band" never
    // restarts.
    const Case cases[] = {
        {"", {"1", "2", "razem 2", "1", "razem 1", "1", "2", "razem 2"}},
        {"lineScope=\"group\"", {"1", "2", "razem 2", "1", "razem 1", "1", "2", "razem 2"}},
        {"lineScope=\"rodzaj\"", {"1", "2", "razem 2", "3", "razem 3", "1", "2", "razem 2"}},
        {"lineScope=\"band\"", {"1", "2", "razem 2", "3", "razem 3", "4", "5", "razem 5"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(pageAt(run(xml.arg(QLatin1String(c.attribute)), data))), c.expected) << c.attribute;
    // No enclosing group is named Semestr, so the template is refused with an error that names the
    // attribute.
    EXPECT_TRUE(loadError(xml.arg(QStringLiteral("lineScope=\"Semestr\"")), data).contains(QStringLiteral("lineScope")));
}

TEST(PageLayout, AStretchingRowTallerThanAPageContinuesOnTheNextPages)
{
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page width="100" height="60" margins="5">
    <title height="10"><text width="50" height="10" text="Tytuł"/></title>
    <pageHeader height="5"><text width="50" height="5" text="Nagłówek"/></pageHeader>
    <data name="Wiersz" alias="Q" height="5" stretch="true">
      <text width="30" height="5" frame="all" text="[Q.&quot;name&quot;]"/>
      <text x="30" width="20" height="5" frame="all" text="[Q.&quot;v&quot;]"/>
    </data>
  </page>
</report>)");
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words << QStringLiteral("słowo%1").arg(i);
    const QString longText = words.join(u' ');
    const Pages pages = run(xml, {{"Q", table({"v", "name"}, {{1, longText}, {2, QStringLiteral("krótki")}})}});
    // At least three pages, so that one of them holds a middle piece, with neither the start nor
    // the end of the row.
    ASSERT_GE(pages.size(), 3u);
    QStringList pieces;
    for (const Page& page : pages) {
        EXPECT_TRUE(find(page, QStringLiteral("Nagłówek")));
        const PageItem* piece = nullptr;
        const PageItem* neighbour = nullptr;
        for (const PageItem& item : page.items) {
            EXPECT_LE(item.rect.bottom(), 55.0 + 1e-9) << item.text.toStdString();
            if (item.text.startsWith(QStringLiteral("słowo")))
                piece = &item;
            // 35 is the 5 mm margin plus the text's x of 30. Only the first match counts, because
            // the last page also has the second row's cell at the same left edge.
            if (item.rect.left() == 35.0 && !neighbour)
                neighbour = &item;
        }
        ASSERT_TRUE(piece);
        pieces << piece->text;
        // the framed neighbour runs beside the piece on every page
        ASSERT_TRUE(neighbour);
        EXPECT_DOUBLE_EQ(neighbour->rect.top(), piece->rect.top());
        EXPECT_DOUBLE_EQ(neighbour->rect.bottom(), piece->rect.bottom());
    }
    // Joining with a space and simplifying evens out whatever whitespace stands at the cuts, so
    // the comparison is of the words and their order.
    EXPECT_EQ(pieces.join(u' ').simplified(), longText); // nothing lost, nothing doubled
    EXPECT_TRUE(find(pages[0], QStringLiteral("1")));    // the value prints on the row's first page
    // the next row follows the last piece
    const Page& last = pages.back();
    const PageItem* next = find(last, QStringLiteral("krótki"));
    ASSERT_TRUE(next);
    double lastPieceBottom = 0;
    for (const PageItem& item : last.items)
        if (item.text.startsWith(QStringLiteral("słowo")))
            lastPieceBottom = item.rect.bottom();
    EXPECT_DOUBLE_EQ(next->rect.top(), lastPieceBottom);
}

TEST(PageLayout, ABandThatCannotFitAnEmptyPageIsATemplateError)
{
    // %1 is the band's height, the one thing that differs between the template that prints and the
    // one that is refused.
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page width="100" height="60" margins="5">
    <title height="20"><text width="50" height="5" text="Tytuł"/></title>
    <band name="Tabela" height="%1"><text width="50" height="5" text="tabela"/></band>
  </page>
</report>)");
    // 50 mm of body, 30 mm under the title: a 40 mm band goes to the second page
    const Pages pages = run(xml.arg(40), {{"Q", table({"v"}, {})}});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(texts(pages[1]), QStringList({"tabela"}));
    // One millimetre more than the 50 mm an empty page offers, so moving to a new page cannot
    // help.
    const QString error = loadError(xml.arg(51), {{"Q", table({"v"}, {})}});
    EXPECT_TRUE(error.startsWith(QStringLiteral("fixture.zrt:5:"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("'Tabela'"))) << error.toStdString();
}
