// Cross-tables in a data band over their own alias: printed once, with
// captions of several lines, continued over pages when wider than a page,
// left out with their band when the alias is empty.
#include "ReportFixtures.h"

#include <gtest/gtest.h>

using namespace zep3::reports;
using namespace zep3::reports::testing;

namespace {

const QString summaryTemplate = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page width="%1" height="100" margins="5">
    <title height="5"><text width="50" height="5" text="Zestawienie"/></title>
    <data name="MasterData1" alias="Q" height="5">
      <crosstab alias="Q" rowField="DlaKogo" columnFields="RodzStud StopStud" cellField="TotWsp"
                rowHeaderWidth="30" cellWidth="20" rowHeight="5" corner="Dla wydziału"
                columnCaption="Rodzaj Studiów / Stopień Studiów&#10;Liczba godzin obliczeniowych" format="%2.2f"/>
      <child height="5"><text width="40" height="5" text="Legenda:"/></child>
    </data>
  </page>
</report>)");

int count(const Pages& pages, const QString& text)
{
    int n = 0;
    for (const Page& p : pages)
        n += int(texts(p).count(text));
    return n;
}

} // namespace

TEST(CrossTab, PrintsOnceWithItsCaptionLinesAndNothingForAnEmptyAlias)
{
    const auto rows = table({"DlaKogo", "RodzStud", "StopStud", "TotWsp"},
                            {{"WFiIS", "s", 1, 10.5}, {"WFiIS", "s", 2, 4}, {"WEAIiIB", "a", 1, 1}, {"WEAIiIB", "s", 1, 2}});
    const Pages pages = run(summaryTemplate.arg(200), {{"Q", rows}});
    ASSERT_EQ(pages.size(), 1u);
    // one table and one legend, not one per row of the band
    EXPECT_EQ(count(pages, QStringLiteral("Razem:")), 1);
    EXPECT_EQ(count(pages, QStringLiteral("Legenda:")), 1);
    EXPECT_EQ(texts(pages[0]).mid(0, 10),
              QStringList({"Zestawienie", "Dla wydziału",
                           "Rodzaj Studiów / Stopień Studiów\nLiczba godzin obliczeniowych", "a", "s", "1", "1", "2",
                           "WEAIiIB", "1,00"}));
    // the two-line caption takes two lines' height; the levels follow below it
    const PageItem* caption = find(pages[0], QStringLiteral("Rodzaj Studiów / Stopień Studiów\nLiczba godzin obliczeniowych"));
    ASSERT_TRUE(caption);
    EXPECT_GT(caption->rect.height(), 5.0 + 1);
    EXPECT_DOUBLE_EQ(find(pages[0], QStringLiteral("a"))->rect.top(), caption->rect.bottom());
    EXPECT_DOUBLE_EQ(find(pages[0], QStringLiteral("Dla wydziału"))->rect.bottom(), caption->rect.bottom() + 10);

    const Pages empty = run(summaryTemplate.arg(200), {{"Q", table({"DlaKogo", "RodzStud", "StopStud", "TotWsp"}, {})}});
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(texts(empty[0]), QStringList({"Zestawienie"}));
}

TEST(CrossTab, ATableWiderThanThePageContinuesWithItsRowHeaders)
{
    QList<QVariantList> data;
    for (int c = 1; c <= 10; ++c) {
        data.append({"WFiIS", QStringLiteral("k%1").arg(c, 2, 10, QChar(u'0')), 1, c});
        data.append({"WEAIiIB", QStringLiteral("k%1").arg(c, 2, 10, QChar(u'0')), 1, 100});
    }
    // 100 mm page, 90 mm inside the margins: 30 mm of row headers and 3 columns of 20 mm
    const Pages pages = run(summaryTemplate.arg(100), {{"Q", table({"DlaKogo", "RodzStud", "StopStud", "TotWsp"}, data)}});
    ASSERT_EQ(pages.size(), 4u);
    QStringList columns;
    for (const Page& page : pages) {
        const QStringList t = texts(page);
        EXPECT_TRUE(t.contains(QStringLiteral("WFiIS")));
        EXPECT_TRUE(t.contains(QStringLiteral("WEAIiIB")));
        EXPECT_TRUE(t.contains(QStringLiteral("Razem:")));
        for (const QString& s : t)
            if (s.startsWith(u'k'))
                columns << s;
        for (const PageItem& item : page.items)
            EXPECT_LE(item.rect.right(), 95.0 + 1e-9) << item.text.toStdString();
    }
    EXPECT_EQ(columns, QStringList({"k01", "k02", "k03", "k04", "k05", "k06", "k07", "k08", "k09", "k10"}));
    // the totals of the last part's one column, and the legend after the last part
    EXPECT_TRUE(texts(pages[3]).contains(QStringLiteral("110,00")));
    const QStringList last = texts(pages[3]);
    EXPECT_EQ(last.value(last.size() - 1), QStringLiteral("Legenda:"));
    EXPECT_EQ(count(pages, QStringLiteral("Legenda:")), 1);
    EXPECT_EQ(count(pages, QStringLiteral("Zestawienie")), 1);
    // the caption wraps within the narrower last part instead of running past it
    const QString caption = QStringLiteral("Rodzaj Studiów / Stopień Studiów\nLiczba godzin obliczeniowych");
    ASSERT_TRUE(find(pages[0], caption) && find(pages[3], caption));
    EXPECT_DOUBLE_EQ(find(pages[3], caption)->rect.width(), 20.0);
    EXPECT_GT(find(pages[3], caption)->rect.height(), find(pages[0], caption)->rect.height());
}
