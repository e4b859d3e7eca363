/*
 * Checks the arithmetic behind the course hours, the wrapping of items in a flow layout, and the
 * reading of the coefficient set from the database. The first group works on texts as the edits
 * hold them: they are parsed in the default locale, multiplied in single precision or 32-bit
 * integers, and turned back into the text shown. The Config tests change the scratch database
 * first, then create a data module and keep it alive while they build Config objects, because
 * Config takes no module as an argument and the order of these steps decides what it reads.
 */
#include "courses/ConversionError.h"
#include "courses/CourseHours.h"
#include "courses/FlowArrangement.h"
#include "data/CachedDataset.h"
#include "data/Config.h"
#include "data/TZEPMainDataModule.h"
#include "support/DatabaseTest.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <array>
#include <optional>

namespace {

using Ticked = std::array<std::optional<float>, 4>;

// Number texts are read and written with the default locale, which is global to the process. It is
// set for each test and put back to C afterwards, so that other tests don't inherit the decimal
// comma.
class PolishNumbers : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

using CourseHoursTest = PolishNumbers;

TEST_F(CourseHoursTest, TotalHoursIsAThirtyTwoBitProductOfTheTwoEdits)
{
    // An empty text counts as 0. 65536 x 65536 is 2^32, which leaves 0 in 32 bits; 50000 x 50000
    // is 2500000000, and less 4294967296 gives -1794967296.
    const struct {
        const char* planned;
        const char* groups;
        const char* total;
    } cases[] = {
        {"30", "2", "60"},
        {"30", "", "0"},    // an emptied groups edit
        {"", "", "0"},
        {"0", "7", "0"},
        {"65536", "65536", "0"},              // wraps like a 32-bit product
        {"50000", "50000", "-1794967296"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(totalHoursText(QString::fromLatin1(c.planned), QString::fromLatin1(c.groups)),
                  QString::fromLatin1(c.total))
            << c.planned << " x " << c.groups;
}

TEST_F(CourseHoursTest, ATextThatIsNoNumberIsAConversionError)
{
    EXPECT_THROW(totalHoursText(QStringLiteral("-"), QStringLiteral("2")), ConversionError);
    EXPECT_THROW(totalHoursText(QStringLiteral("3"), QStringLiteral("x")), ConversionError);
    // The point in "1.25" is no decimal separator in Polish, and 1e39 lies above the largest
    // float, about 3.4e38.
    for (const char* text : {"-", "1.25", "1,2,3", "abc", "1e39"}) // the last: no single-precision product
        EXPECT_THROW(combinedCoefficient({}, QString::fromLatin1(text)), ConversionError) << text;
    EXPECT_THROW(withLectureRule(1.0f, QStringLiteral("-")), ConversionError);
    EXPECT_DOUBLE_EQ(readNumber(QStringLiteral("1,25")), 1.25);
}

// The ticked conditions are multiplied together, then by the English multiplier if that is above
// 0; an empty optional is a box not ticked. A ticked condition worth 0 still counts and makes the
// product 0, unlike an English 0.
TEST_F(CourseHoursTest, CombinedCoefficientAsShownAndStored)
{
    const float sobota = 1.5f, niedziela = 1.5f, dojazd = 1.2f, po21 = 1.3f;
    const struct {
        const char* name;
        Ticked ticked;
        const char* english;
        const char* text;
    } cases[] = {
        {"nothing ticked, English 0", {}, "0", "1"},
        {"nothing ticked, English empty", {}, "", "1"},
        {"Sobota", {{sobota, {}, {}, {}}}, "0", "1,5"},
        {"Sobota and Dojazd", {{sobota, {}, dojazd, {}}}, "0", "1,8"},
        {"Sobota and Niedziela: 2.25", {{sobota, niedziela, {}, {}}}, "0", "2,3"},
        {"Dojazd and Po 21: 1.56", {{{}, {}, dojazd, po21}}, "0", "1,6"},
        {"English 1,25", {}, "1,25", "1,3"},
        {"negative English counts for nothing", {}, "-2", "1"},
        {"English after the conditions", {{sobota, {}, {}, {}}}, "2", "3"},
        {"no set in force: Po 21 gives 0", {{{}, {}, {}, 0.0f}}, "0", "0"},
        {"coefficient held in single precision (1.15)", {{1.15f, {}, {}, {}}}, "0", "1,1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coefficientText(combinedCoefficient(c.ticked, QString::fromLatin1(c.english))),
                  QString::fromLatin1(c.text))
            << c.name;
}

// The factor 1.2 starts above 100 students and multiplies what is there already: 1.5 x 1.2 = 1.8.
// An empty count brings no factor.
TEST_F(CourseHoursTest, LectureRuleFromOneHundredAndOneStudents)
{
    EXPECT_EQ(coefficientText(withLectureRule(1.0f, QStringLiteral("101"))), QStringLiteral("1,2"));
    EXPECT_EQ(coefficientText(withLectureRule(1.0f, QStringLiteral("100"))), QStringLiteral("1"));
    EXPECT_EQ(coefficientText(withLectureRule(1.0f, QString())), QStringLiteral("1"));
    EXPECT_EQ(coefficientText(withLectureRule(1.5f, QStringLiteral("120"))), QStringLiteral("1,8"));
}

// Halves round away from zero, judged on the binary value: 2.25 is exact and gives 2,3, while
// 1.15f lies just below and gives 1,1. The notation is chosen after rounding: 9.96 becomes 10 and
// stays plain, but 99.5 becomes 100, too long for two digits, and turns into 1E0002.
TEST_F(CourseHoursTest, TwoSignificantDigitsOnTheExactSinglePrecisionValue)
{
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {2.25f, "2,3"},     {1.25f, "1,3"},       {1.56f, "1,6"},     {1.15f, "1,1"}, // 1.1499999…
        {1.0f, "1"},        {0.0f, "0"},          {10.0f, "10"},      {99.0f, "99"},
        {0.5f, "0,5"},      {0.0123f, "0,012"},   {-1.25f, "-1,3"},   {9.96f, "10"},
        {99.5f, "1E0002"},  {123.0f, "1,2E0002"}, {2.5e7f, "2,5E0007"},
        {1e-5f, "0,00001"}, // the float below 0.00001 rounds up to it
        {4e-6f, "4E-0006"}, {1.5e-7f, "1,5E-0007"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coefficientText(c.value), QString::fromLatin1(c.text)) << c.value;
    // The optional locale decides the decimal separator.
    EXPECT_EQ(coefficientText(2.25f, QLocale::c()), QStringLiteral("2.3"));
}

// The rectangle ends at x = 240. The second item starts at 10 + 100 + 6 = 116; a third at 222
// would reach 322, so it wraps to y = 20 + 70 + 6 = 96, and the last goes to 96 + 40 + 6 = 142.
TEST(FlowArrangement, ItemsWrapWhenTheLineIsFull)
{
    const QList<QSize> sizes = {{100, 50}, {100, 70}, {100, 40}, {250, 30}};
    const QList<QRect> placed = arrangeInFlow(sizes, QRect(10, 20, 230, 400), 6);
    ASSERT_EQ(placed.size(), 4);
    EXPECT_EQ(placed[0], QRect(10, 20, 100, 50));
    EXPECT_EQ(placed[1], QRect(116, 20, 100, 70));
    EXPECT_EQ(placed[2], QRect(10, 96, 100, 40)); // below the highest of the first line
    EXPECT_EQ(placed[3], QRect(10, 142, 250, 30)); // too wide: a line of its own, not an empty one
    // With width to spare they share one line, the last at 3 x 106 = 318; the height of 0 has no
    // effect.
    EXPECT_EQ(arrangeInFlow(sizes, QRect(0, 0, 1000, 0), 6)[3].topLeft(), QPoint(318, 0));
}

class ConfigTest : public DatabaseTest {
protected:
    QString fixture() const override { return smallFacultyFixture(); }

    std::unique_ptr<TZEPMainDataModule> module() { return std::make_unique<TZEPMainDataModule>(db().settings()); }
};

TEST_F(ConfigTest, EntriesInTheDatasetsFieldOrderInSinglePrecision)
{
    db().run(QStringLiteral("UPDATE zestaw_wspolczynnikow SET ang1 = 1.15, sobota = 1.5, niedziela = 2, "
                            "dojazd = 1.2, po21 = 1.3;"));
    const auto dm = module();
    const Config config;
    // An assertion, not an expectation: the loop below indexes five entries.
    ASSERT_EQ(config.liczba(), 5);
    const std::pair<const char*, float> expected[] = {
        {"ang1", 1.15f}, {"sobota", 1.5f}, {"niedziela", 2.0f}, {"dojazd", 1.2f}, {"po21", 1.3f}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(config.wspolczynniki()[size_t(i)].nazwa, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(config.wspolczynniki()[size_t(i)].wartosc, expected[i].second) << expected[i].first;
    }
    // The result points into the Config's own list, so it is valid no longer than that object.
    // Names match with their letter case, and an unknown one gives null.
    EXPECT_EQ(config.getWspolczynnik(QStringLiteral("sobota")), &config.wspolczynniki()[1]);
    EXPECT_EQ(config.getWspolczynnik(QStringLiteral("Sobota")), nullptr);
    EXPECT_EQ(config.getWspolczynnik(QStringLiteral("ang2")), nullptr);
}

TEST_F(ConfigTest, NoSetInForceGivesFiveZeros)
{
    // An end date in the past takes each set out of force. The five names must remain with value
    // 0, so that a lookup by name still finds an entry.
    db().run(QStringLiteral("UPDATE zestaw_wspolczynnikow SET obowiazuje_do = '2020-01-01';"));
    const auto dm = module();
    const Config config;
    ASSERT_EQ(config.liczba(), 5);
    for (const Wspolczynnik& w : config.wspolczynniki())
        EXPECT_EQ(w.wartosc, 0.0f) << w.nazwa.toStdString();
    EXPECT_NE(config.getWspolczynnik(QStringLiteral("po21")), nullptr);
}

TEST_F(ConfigTest, SeveralSetsInForceGiveTheHighestKeyAndTheFirstReadingLasts)
{
    // Key 3 is inserted before key 2, so taking the row added last would give 2 instead of 3.
    db().run(QStringLiteral("INSERT INTO zestaw_wspolczynnikow (idzestaw_wspolczynnikow, sobota) VALUES (3, 3), (2, 2);"));
    const auto dm = module();
    EXPECT_EQ(Config().getWspolczynnik(QStringLiteral("sobota"))->wartosc, 3.0f);
    db().run(QStringLiteral("UPDATE zestaw_wspolczynnikow SET sobota = 9;"));
    // Built again later in the run: the values read at the first opening.
    EXPECT_EQ(Config().getWspolczynnik(QStringLiteral("sobota"))->wartosc, 3.0f);
}

} // namespace
