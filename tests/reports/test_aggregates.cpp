// Aggregates by band and range, Sums over no rows, aggregates over an alias
// no data band prints; comparisons of summed hours and of Polish texts.
#include "ReportFixtures.h"

#include "reports/engine/expr/Value.h"

#include <gtest/gtest.h>

using namespace zep3::reports;
using namespace zep3::reports::testing;

// Every pair is compared both ways round, so a row states one sign and the swapped call must give
// its negation. That holds compare() to exactly -1, 0 or 1 and to an order that does not depend on
// which side a value stands.
TEST(Comparisons, SummedHoursAndPolishTexts)
{
    struct Case {
        Value a, b;
        int expected;
    };
    const auto d = [](double x) { return Value::fromDouble(x); };
    // The literals hold multi-byte letters such as Ł and ź, so they must be decoded as UTF-8; a
    // Latin-1 conversion would turn each into two characters and spoil the ordering rows.
    const auto s = [](const char* x) { return Value::fromString(QString::fromUtf8(x)); };
    // The numeric rows bound the tolerance from both sides. 0.1 + 0.2 + 0.3 leaves about 1e-16
    // over 0.6, and against a plain 0 that leftover is the whole value, so a purely relative
    // tolerance would not do. Yet 1e8 + 1 differs from 1e8 by only 1e-8 of its size and must still
    // compare as greater, while 7.0000000001 equals 7.
    const Case cases[] = {
        {d(0.1 + 0.2 + 0.3), d(0.6), 0},          // rounding noise of decimal sums
        {d(0.1 + 0.2 + 0.3 - 0.6), Value::fromInt(0), 0},
        {d(1234.57 * 3), d(3703.71), 0},
        {d(0.6), d(0.61), -1},                    // a hundredth is a real difference
        {d(12.25), d(12.26), -1},
        {d(1e8 + 1), d(1e8), 1},                  // an hour in a hundred million still counts
        {Value::fromInt(7), d(7.0000000001), 0},
        {s("Lublin"), s("Łódź"), -1},             // Polish order: L, Ł, M
        {s("Łódź"), s("Mielec"), -1},
        {s("Zabrze"), s("Źródło"), -1},
        {s("Źródło"), s("Żywiec"), -1},
        {s("ćwiczenia"), s("dydaktyka"), -1},
        {s("a"), s("A"), -1},                     // only equal texts are equal
        {s("Analiza"), s("Analiza"), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.compare(c.b), c.expected) << c.a.toString().toStdString() << " vs " << c.b.toString().toStdString();
        EXPECT_EQ(c.b.compare(c.a), -c.expected) << c.b.toString().toStdString() << " vs " << c.a.toString().toStdString();
    }
}

// Two rows with the same parts, 0.1, 0.2 and 0.3, are checked against a stated total: 0.6 must
// count as equal and stay unfilled, 0.7 must differ and turn red.
TEST(Aggregates, ConsistencyCellsIgnoreRoundingNoise)
{
    // Once the XML is unescaped, the condition reads <Q."a"> + <Q."b"> + <Q."c"> <> <Q."s">, where
    // the bare <> means "not equal".
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page>
    <data alias="Q" height="5">
      <text width="20" height="5" text="[&lt;Q.&quot;s&quot;&gt;]">
        <highlight when="&lt;Q.&quot;a&quot;&gt; + &lt;Q.&quot;b&quot;&gt; + &lt;Q.&quot;c&quot;&gt; &lt;&gt; &lt;Q.&quot;s&quot;&gt;" fill="red"/>
      </text>
    </data>
    <summary height="5">
      <text width="20" height="5" text="[Sum(&lt;Q.&quot;a&quot;&gt; + &lt;Q.&quot;b&quot;&gt; + &lt;Q.&quot;c&quot;&gt;) - Sum(&lt;Q.&quot;s&quot;&gt;)]"/>
    </summary>
  </page>
</report>)");
    const Pages pages = run(xml, {{"Q", table({"a", "b", "c", "s"}, {{0.1, 0.2, 0.3, 0.6}, {0.1, 0.2, 0.3, 0.7}})}});
    // Must stop the test here, since pages[0] below is not valid for an empty result.
    ASSERT_EQ(pages.size(), 1u);
    // find() matches the whole printed text, hence the decimal comma.
    EXPECT_FALSE(find(pages[0], QStringLiteral("0,6"))->style.fill.isValid());
    EXPECT_EQ(find(pages[0], QStringLiteral("0,7"))->style.fill, QColor(Qt::red));
}

TEST(Aggregates, KeyedByBandRangeAndAliasWithPolishExtremes)
{
    // two bands print the same alias, the first only its k = 1 rows; the same
    // Sum text in both footers must not share one result
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="A"/><dataset alias="B"/></datasets>
  <page>
    <group name="S1">
      <data name="MasterData1" alias="A" height="5" visible="&lt;A.&quot;k&quot;&gt; = 1"/>
      <footer height="5"><text width="90" height="5" text="S1 [Sum(&lt;A.&quot;h&quot;&gt;)] [Max(&lt;A.&quot;n&quot;&gt;)] [Min(&lt;A.&quot;n&quot;&gt;)]"/></footer>
    </group>
    <group name="S2">
      <data name="MasterData2" alias="A" height="5"/>
      <footer height="5"><text width="90" height="5" text="S2 [Sum(&lt;A.&quot;h&quot;&gt;)] [Max(&lt;A.&quot;n&quot;&gt;)] [Min(&lt;A.&quot;n&quot;&gt;)]"/></footer>
    </group>
    <band height="5" visible="Count(&lt;B.&quot;x&quot;&gt;) &gt; 0">
      <text width="90" height="5" text="B [Sum(&lt;B.&quot;x&quot;&gt;)] [Count(&lt;B.&quot;x&quot;&gt;)] [Max(&lt;B.&quot;x&quot;&gt;)]"/>
    </band>
  </page>
</report>)");
    const auto a = table({"k", "h", "n"}, {{1, 1.5, QStringLiteral("Łódź")},
                                           {2, 10, QStringLiteral("Zabrze")},
                                           {1, 2, QStringLiteral("Lublin")},
                                           {2, 20, QStringLiteral("Mielec")}});
    Pages pages = run(xml, {{"A", a}, {"B", table({"x"}, {{4}, {5}, {6}})}});
    // S1 sums its two k = 1 rows, 1.5 + 2 = 3.5, and S2 all four, 33.5. S2's Max also proves the
    // Polish order: by code point Ł follows Z, which would give Łódź instead of Zabrze. B has no
    // data band, so its 15, 3 and 6 come from the whole dataset.
    EXPECT_EQ(texts(pageAt(pages)), QStringList({"S1 3,5 Łódź Lublin", "S2 33,5 Zabrze Lublin", "B 15 3 6"}));
    // an alias without rows: the band that counts it prints nothing
    pages = run(xml, {{"A", a}, {"B", table({"x"}, {})}});
    EXPECT_EQ(texts(pageAt(pages)), QStringList({"S1 3,5 Łódź Lublin", "S2 33,5 Zabrze Lublin"}));
}

// A cell's own emptySum wins over the one on its band, and a cell without one takes the band's.
// The setting concerns Sum alone: over no rows Count stays 0 and Max stays empty.
TEST(Aggregates, ASumOverNoRowsPrintsZeroOrNothingAsTheTemplateSays)
{
    // %1 is the slot that arg() fills with the summary's attribute, or with nothing for the
    // default.
    const QString xml = QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page>
    <data alias="Q" height="5"/>
    <summary height="15" %1>
      <text width="90" height="5" text="Razem [Sum(&lt;Q.&quot;h&quot;&gt;)]|[Count(&lt;Q.&quot;h&quot;&gt;)]|[Max(&lt;Q.&quot;h&quot;&gt;)]"/>
      <text y="5" width="90" height="5" emptySum="zero" text="Zero [Sum(&lt;Q.&quot;h&quot;&gt;)]"/>
      <text y="10" width="90" height="5" emptySum="blank" text="Puste [Sum(&lt;Q.&quot;h&quot;&gt;)]"/>
    </summary>
  </page>
</report>)");
    const auto none = table({"h"}, {});
    // The pages are a temporary; texts() copies the strings out before the expression ends, so the
    // reference from pageAt() is not used after them.
    EXPECT_EQ(texts(pageAt(run(xml.arg(QString()), {{"Q", none}}))), QStringList({"Razem 0|0|", "Zero 0", "Puste "}));
    EXPECT_EQ(texts(pageAt(run(xml.arg(QStringLiteral("emptySum=\"blank\"")), {{"Q", none}}))),
              QStringList({"Razem |0|", "Zero 0", "Puste "}));
    // rows whose values are all empty are rows: their Sum is 0
    EXPECT_EQ(texts(pageAt(run(xml.arg(QStringLiteral("emptySum=\"blank\"")), {{"Q", table({"h"}, {{QVariant()}})}}))),
              QStringList({"Razem 0|0|", "Zero 0", "Puste 0"}));
    // loadError() returns an empty string when the report runs, so an accepted "none" would fail
    // this check too.
    EXPECT_TRUE(loadError(xml.arg(QStringLiteral("emptySum=\"none\"")), {{"Q", none}}).contains(QStringLiteral("emptySum")));
}
