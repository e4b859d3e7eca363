/*
 * Checks the order and geometry of the load chart and the sums of its summary line on a fixed
 * faculty of five persons in two departments. The chart tests build a layout from persons, sort
 * order, search text and width, then read its rows, persons, departments and ticks, without
 * painting anything. A row points to its person by an index that is resolved through the layout's
 * own persons(). The expected literals follow from the hours and duties of that faculty, so
 * changing one person there changes figures in several tests.
 */
#include "load/LoadChartLayout.h"
#include "load/LoadSummary.h"

#include <gtest/gtest.h>

namespace {

LoadPerson person(qlonglong id, const char* nazwisko, const char* imie, const char* zaklad, double hours, double pensum)
{
    LoadPerson p;
    p.idOsoba = id;
    p.nazwisko = QString::fromUtf8(nazwisko);
    p.imie = QString::fromUtf8(imie);
    p.zaklad = QString::fromUtf8(zaklad);
    p.hours = hours;
    p.pensum = pensum;
    return p;
}

// Hours add up to 1190.75 and duties to 1020; two persons are over the duty, two under it and one
// exactly at it.
const QList<LoadPerson> faculty = {
    person(1, "Żak", "Ewa", "Zakład Sieci", 300, 240),      // +60
    person(2, "Adamski", "Jan", "Zakład Sieci", 200, 240),  // -40
    person(3, "Łukasik", "Anna", "Automatyki", 240, 240),   // 0
    person(4, "Cebula", "Ola", "Zakład Sieci", 360.5, 180), // +180,5
    person(5, "Ćwik", "Piotr", "Automatyki", 90.25, 120),   // -29,75
};

// The person ids of the bar rows, in order, with "|" before each department.
QString order(const LoadChartLayout& layout)
{
    // A department row stands for no person, so it gives only the mark. The ids are single digits,
    // which keeps the joined text readable: "|35|412" is a department with 3 and 5, then one with
    // 4, 1 and 2.
    QString out;
    for (const auto& row : layout.rows())
        out += row.department ? QStringLiteral("|") : QString::number(layout.persons()[row.index].idOsoba);
    return out;
}

} // namespace

TEST(LoadChartLayout, departmentsAlphabeticalPersonsInTheChosenOrder)
{
    struct Case {
        LoadOrder order;
        const char* search;
        const char* expected;
    };
    // Both figure orders run from the largest down. The differences are 0, -29.75 and then 180.5,
    // 60, -40; the hours are 240, 90.25 and then 360.5, 300, 200, which gives the same string.
    const Case cases[] = {
        {LoadOrder::Difference, "", "|35|412"},
        {LoadOrder::Hours, "", "|35|412"},
        {LoadOrder::Name, "", "|53|241"}, // Ćwik before Łukasik; Adamski, Cebula, Żak
        // case and diacritics ignored, by surname or first name; an empty department is left out
        {LoadOrder::Name, "zak", "|1"},
        {LoadOrder::Name, "ANNA", "|3"},
        {LoadOrder::Name, "łuk", "|3"},
        {LoadOrder::Name, "nikt", ""},
    };
    for (const Case& c : cases) {
        const LoadChartLayout layout(faculty, c.order, QString::fromUtf8(c.search), 900);
        EXPECT_EQ(order(layout).toStdString(), c.expected) << int(c.order) << " " << c.search;
    }
    // a tie in the difference falls back to the name
    const LoadChartLayout tie({person(1, "B", "x", "Z", 10, 5), person(2, "A", "x", "Z", 20, 15)}, LoadOrder::Difference,
                              {}, 900);
    // Both are 5 hours over (10 - 5 and 20 - 15), so A with id 2 comes before B with id 1,
    // although B was given first.
    EXPECT_EQ(order(tie), QStringLiteral("|21"));
}

TEST(LoadChartLayout, departmentTotalsCountAllTheirPersonsWhateverTheSearch)
{
    // Only one bar is left by this search, yet departments() keeps both entries, which is why
    // index 1 is still Zakład Sieci. Its sums are 300 + 200 + 360.5 = 860.5 hours and 240 + 240 +
    // 180 = 660 of duty.
    const LoadChartLayout layout(faculty, LoadOrder::Name, QStringLiteral("żak"), 900);
    ASSERT_EQ(layout.departments().size(), 2);
    const auto& sieci = layout.departments()[1];
    EXPECT_EQ(sieci.name, QStringLiteral("Zakład Sieci"));
    EXPECT_EQ(sieci.persons, 3);
    EXPECT_DOUBLE_EQ(sieci.hours, 860.5);
    EXPECT_DOUBLE_EQ(sieci.pensum, 660);
}

TEST(LoadChartLayout, barsSplitAtTheDutyOnOneScale)
{
    const LoadChartLayout layout(faculty, LoadOrder::Name, {}, 900);
    // Finds a bar by person id, since its place depends on the sort order. The ASSERT macros
    // cannot be used in a lambda that returns a value, so a missing bar is recorded as a failure
    // and an empty row is returned.
    const auto barOf = [&](qlonglong id) {
        for (const auto& row : layout.rows())
            if (!row.department && layout.persons()[row.index].idOsoba == id)
                return row;
        ADD_FAILURE() << "no bar for " << id;
        return LoadChartLayout::Row{};
    };
    // The width of one hour, taken from the layout itself, so the checks below hold for whatever
    // scale the chart width leads to.
    const double perHour = layout.xOf(1) - layout.xOf(0);
    ASSERT_GT(perHour, 0);
    // over the duty: blue up to the duty, red beyond it, nothing missing
    const auto over = barOf(4);
    // Person 4 has 360.5 hours against a duty of 180: 180 within it and 180.5 over. Person 5 below
    // has 90.25 of 120, so 29.75 are missing.
    EXPECT_NEAR(over.within.width(), 180 * perHour, 1e-6);
    EXPECT_NEAR(over.over.left(), over.dutyX, 1e-6);
    EXPECT_NEAR(over.over.width(), 180.5 * perHour, 1e-6);
    EXPECT_TRUE(over.missing.isEmpty());
    // under it: blue up to the hours, the rest to the duty missing
    const auto under = barOf(5);
    EXPECT_NEAR(under.within.width(), 90.25 * perHour, 1e-6);
    EXPECT_TRUE(under.over.isEmpty());
    EXPECT_NEAR(under.missing.right(), under.dutyX, 1e-6);
    EXPECT_NEAR(under.missing.width(), 29.75 * perHour, 1e-6);
    // exactly at the duty: neither
    const auto exact = barOf(3);
    EXPECT_TRUE(exact.over.isEmpty() && exact.missing.isEmpty());
    // the largest figure fits inside the bar area, the scale ends on a tick
    EXPECT_LE(over.over.right(), layout.barRight() + 1e-6);
    ASSERT_FALSE(layout.ticks().isEmpty());
    EXPECT_EQ(layout.ticks().first().value, 0);
    EXPECT_GE(layout.ticks().last().value, 360.5);
}

TEST(LoadChartLayout, clicksAndPaintingFindTheirRows)
{
    const LoadChartLayout layout(faculty, LoadOrder::Name, {}, 900);
    for (const auto& row : layout.rows()) {
        const QPointF inside = row.bounds.center();
        EXPECT_EQ(layout.personAt(inside), row.department ? -1 : row.index);
        // The range is half-open: last is one past the final row, so a strip one unit high in the
        // middle of a row gives a difference of 1.
        const auto [first, last] = layout.rowsBetween(inside.y(), inside.y() + 1);
        ASSERT_EQ(last - first, 1);
        EXPECT_EQ(layout.rows()[first].bounds, row.bounds);
    }
    EXPECT_EQ(layout.personAt(QPointF(10, 1)), -1); // the axis
    EXPECT_EQ(layout.personAt(QPointF(10, layout.height() + 5)), -1);
    EXPECT_EQ(layout.rowsBetween(0, layout.height()), std::make_pair(0, int(layout.rows().size())));
    // Rows are stacked without gaps: the axis, two department headings, five bars and one margin
    // make up the whole height.
    EXPECT_DOUBLE_EQ(layout.height(), LoadChartLayout::axisHeight + 2 * LoadChartLayout::departmentHeight
                                          + 5 * LoadChartLayout::rowHeight + LoadChartLayout::margin);
}

TEST(LoadChartLayout, tickStepsAreRound)
{
    // The expected step is never below the range divided by 8: 360.5 / 8 is about 45.1 and goes up
    // to 50, 1000 / 8 = 125 to 200, and 7 / 8 to 1. A range of 0 still has to give a step above
    // zero.
    EXPECT_EQ(LoadChartLayout::tickStep(360.5, 8), 50);
    EXPECT_EQ(LoadChartLayout::tickStep(1000, 8), 200);
    EXPECT_EQ(LoadChartLayout::tickStep(7, 8), 1);
    EXPECT_EQ(LoadChartLayout::tickStep(0, 8), 1);
    // nobody with hours or duty: the layout still has a scale
    const LoadChartLayout empty({person(1, "A", "B", "Z", 0, 0)}, LoadOrder::Name, {}, 900);
    EXPECT_GE(empty.ticks().size(), 2);
}

TEST(LoadSummary, countsAndSumsOverAndUnderTheDuty)
{
    const LoadSummary s = LoadSummary::of(faculty);
    // Over the duty are 60 + 180.5 = 240.5 hours, under it 40 + 29.75 = 69.75. The person exactly
    // at the duty counts in neither group.
    EXPECT_EQ(s.over, 2);
    EXPECT_DOUBLE_EQ(s.overHours, 240.5);
    EXPECT_EQ(s.under, 2);
    EXPECT_DOUBLE_EQ(s.underHours, 69.75);
    EXPECT_DOUBLE_EQ(s.hours, 1190.75);
    EXPECT_DOUBLE_EQ(s.pensum, 1020);
    // each person's difference is rounded to two decimals before it is summed
    const LoadSummary fractions = LoadSummary::of(
        {person(1, "A", "a", "Z", 10.004, 10), person(2, "B", "b", "Z", 10.004, 10), person(3, "C", "c", "Z", 9.996, 10)});
    // The differences of 0.004 and -0.004 round to zero, so none of the three counts as over or
    // under.
    EXPECT_EQ(fractions.over, 0);
    EXPECT_EQ(fractions.under, 0);
    EXPECT_EQ(s.text(QStringLiteral("Wydział")).toStdString(),
              QStringLiteral("Ponad pensum: 2 osoby, 240,5 godz. ponadwymiarowych · Poniżej pensum: 2 osoby, brakuje "
                             "69,75 godz. · Wydział: 1190,75 godz. wobec pensum 1020 godz.").toStdString());
}

TEST(LoadSummary, polishPluralsAndNumbers)
{
    // Numbers ending in 2 to 4 take "osoby", except those ending in 12 to 14, which take "osób";
    // hence the pairs 12 and 22, 114 and 124.
    const std::pair<int, const char*> plurals[] = {{0, "0 osób"},   {1, "1 osoba"},   {2, "2 osoby"},
                                                   {5, "5 osób"},   {12, "12 osób"},  {22, "22 osoby"},
                                                   {114, "114 osób"}, {124, "124 osoby"}};
    for (const auto& [n, text] : plurals)
        EXPECT_EQ(LoadSummary::persons(n), QString::fromUtf8(text));
    EXPECT_EQ(LoadSummary::number(12.5), QStringLiteral("12,5"));
    // Rounding gives a negative zero here, which must be written without its sign.
    EXPECT_EQ(LoadSummary::number(-0.001), QStringLiteral("0"));
    EXPECT_EQ(LoadSummary::number(3), QStringLiteral("3"));
    // Thousands are set apart by a non-breaking space (U+00A0), so the number cannot be split at a
    // line end.
    EXPECT_EQ(LoadSummary::number(12345.5), QStringLiteral("12\u00a0345,5"));
    // As a double, 2.675 lies slightly below its decimal value, so formatting it directly to two
    // places would give 2,67. Multiplied by 100 first it becomes 267.5, which rint takes to the
    // even 268.
    EXPECT_EQ(LoadSummary::number(2.675), QStringLiteral("2,68")); // as the server's ROUND(x, 2): rint(x·100)/100
}
