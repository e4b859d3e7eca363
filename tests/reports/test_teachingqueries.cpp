// The queries of parts A, B and D of the statement on the execution of
// teaching tasks, run through the report runner on a small faculty built
// for their cases; every figure below is computed by hand from the fixture.
#include "TeachingFixture.h"

#include "data/DatabaseConnection.h"
#include "reports/run/ReportCatalog.h"
#include "reports/run/ReportRunner.h"
#include "support/DatabaseTest.h"

#include <cmath>
#include <optional>

namespace {

// NaN lets a plain list of doubles hold an expected NULL next to real figures. It is not equal
// even to itself, so expectRow has to detect it with std::isnan.
constexpr double null = std::numeric_limits<double>::quiet_NaN(); // an empty value

class TeachingQueriesTest : public DatabaseTest {
protected:
    QString fixture() const override { return teachingFacultyFixture(); }

    ReportData run(const char* key, int semestr, int wydzial = 1)
    {
        DatabaseConnection connection(db().settings());
        const ReportDefinition* report = ReportCatalog::find(QString::fromLatin1(key));
        EXPECT_TRUE(report) << key;
        ReportRunner runner(connection);
        return runner.run(*report, {wydzial, 2026, semestr, {}, {}});
    }

    // Reads one cell by column name. An unknown column fails the test but returns an empty value,
    // so the remaining checks still run. The row is not checked: it must exist, which is why the
    // tests compare row counts before they loop.
    static QVariant cell(const AliasData& a, int row, const QString& column)
    {
        const int c = int(a.columns.indexOf(column));
        EXPECT_GE(c, 0) << column.toStdString();
        return c < 0 ? QVariant() : a.rows.at(row).at(c);
    }

    // compares a row's numeric columns with expected values (NaN: empty)
    static void expectRow(const AliasData& a, int row, const QStringList& columns, const std::vector<double>& expected)
    {
        // The two lists are parallel: expected needs a figure for each column, in the same order.
        for (int i = 0; i < int(columns.size()); ++i) {
            // Adds alias, row and column to a failure message, which would otherwise show only two
            // numbers.
            SCOPED_TRACE(::testing::Message() << a.alias.toStdString() << " row " << row << " "
                                              << columns[i].toStdString());
            const QVariant v = cell(a, row, columns[i]);
            if (std::isnan(expected[i]))
                EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
            else {
                EXPECT_FALSE(v.isNull());
                // The tolerance absorbs binary noise in values such as 31.12 but is far below a
                // hundredth, so a result rounded to 31.13 still fails.
                EXPECT_NEAR(v.toDouble(), expected[i], 1e-9);
            }
        }
    }

    static int rowOf(const AliasData& a, const char* column, const QString& value)
    {
        for (int r = 0; r < int(a.rows.size()); ++r)
            if (cell(a, r, QString::fromLatin1(column)).toString() == value)
                return r;
        return -1;
    }
};

// The row order is part of the check: row r of the result is compared with entry r of the table.
TEST_F(TeachingQueriesTest, PartAListsCoursesInGroupOrderWithPlannedAndComputedHours)
{
    const ReportData data = run("czesc-a", 0);
    EXPECT_EQ(cell(*data.alias(QStringLiteral("DBXQuery1")), 0, QStringLiteral("opis")).toString(),
              QStringLiteral("Wydział Fizyki"));
    const AliasData& courses = *data.alias(QStringLiteral("DBXQuery2"));
    // The first five columns are hours by form; przyrgodz is what totwsp adds to their sum, for
    // example 35 - 30 = 5 for Mechanika. When one of the five is NULL, both results are NULL too,
    // as for Physics.
    const QStringList columns{"pwgw", "pcgw", "plgw", "ppgw", "plkgw", "totwsp", "przyrgodz"};
    // The bonuses for large lectures fit one hour per full 12 students above 30, with a cap of 15:
    // 54 students give 24 / 12 = 2, 41 give 0 and 210 give 180 / 12 = 15. The evening and
    // extramural courses gain through their factor instead: 20 × 1.5 = 30, an increase of 10.
    const struct {
        const char* nazwa;
        const char* dlakogo;
        std::vector<double> figures;
    } expected[] = {
        // by kind, level, faculty taught for, name; Sieci (no such faculty), the summer
        // course and the other faculty's course are absent
        {"Physics", "WF", {20, 0, 0, 0, null, null, null}}, // empty computer-class hours
        {"Seminarium", "WF", {10, 0, 0, 0, 0, 10, 0}},      // 30 students: no bonus
        {"Wieczorowa", "WF", {0, 20, 0, 0, 0, 30, 10}},     // tutorials × 1.5
        {"Zaoczna", "WF", {0, 0, 20, 0, 0, 24, 4}},         // laboratories × 1.2
        {"Algebra", "WF", {30, 0, 0, 0, 0, 31, 1}},         // 42 students: 1
        {"Analiza", "WF", {30, 0, 0, 0, 0, 30, 0}},         // 41 students: 0
        {"Bazy danych", "WM", {30, 0, 0, 0, 0, 32, 2}},     // 54 students: 2
        {"Chemia", "WM", {60, 0, 0, 0, 0, 75, 15}},         // 210 students: 15, once for two groups
        {"Fizyka", "WF", {15, 0, 0, 0, 0, 30, 15}},         // 300 students: capped at 15
        {"Geometria", "WF", {0, 30, 0, 0, 0, 30, 0}},       // 300 students, no lectures: no bonus
        {"Mechanika", "WF", {30, 0, 0, 0, 0, 35, 5}},       // 90 students: 5
        {"Optyka", "WF", {30, 1, 0, 0, 0, 31.12, 0.12}},    // 31.125 on a double rounds to even
        {"Termodynamika", "WF", {10, 0, 0, 0, 0, 10, 0}},
        {"Uzupełniające", "WF", {0, 5, 0, 0, 8, 13, 0}},
        {"Wyrównawcze", "WF", {0, 10, 0, 0, 0, 10, 0}},
        {"Kurs", "WF", {0, 0, 0, 10, 0, 10, 0}},
    };
    // Must stop the test on a wrong count, because the loop reads a result row for each table
    // entry.
    ASSERT_EQ(courses.rows.size(), std::size(expected));
    for (int r = 0; r < int(std::size(expected)); ++r) {
        EXPECT_EQ(cell(courses, r, QStringLiteral("nazwa")).toString(), QString::fromUtf8(expected[r].nazwa));
        EXPECT_EQ(cell(courses, r, QStringLiteral("dlakogo")).toString(), QString::fromUtf8(expected[r].dlakogo));
        expectRow(courses, r, columns, expected[r].figures);
    }
    // the course's own columns and the faculty taught for come along
    EXPECT_EQ(cell(courses, 7, QStringLiteral("xopis")).toString(), QStringLiteral("Wydział Mechaniczny"));
    // Row 7 is Chemia. Its two groups are the reason to look at it: the bonus stays 15 and is not
    // doubled to 30.
    EXPECT_EQ(cell(courses, 7, QStringLiteral("w_grupy")).toInt(), 2);
    EXPECT_EQ(cell(courses, 7, QStringLiteral("liczbaStudentow")).toInt(), 210);

    // Faculty 3 has no courses. The heading query still returns its name, and the course query is
    // present with no rows.
    const ReportData empty = run("czesc-a", 0, 3);
    EXPECT_EQ(cell(*empty.alias(QStringLiteral("DBXQuery1")), 0, QStringLiteral("opis")).toString(),
              QStringLiteral("Wydział Pusty"));
    EXPECT_TRUE(empty.alias(QStringLiteral("DBXQuery2"))->rows.empty());
}

// Shared by the tests of part B and of the categories in part D, whose figures follow this order.
// In a winter run the six columns after wPensum add up to wLGDOzima: 30 + 10 + 70 = 110 for Fik.
// The last two hold the distance from the duty, above or below it.
const QStringList personColumns{"wPensum",       "wOPWLK",        "wOPC",      "wOPLP",     "wPrzyrost",
                                "wNieobecnosci", "wNieregularne", "wLGDOzima", "wLGDOlato", "wLGDOrok",
                                "wPonadwymiar",  "wNiedoca"};

// In the summer run the hour columns cover the summer semester alone, while the winter total is
// carried in wLGDOzima. The year is the sum of both, and the duty is compared with the year.
// Persons with winter hours only therefore stay in the list with zeros.
TEST_F(TeachingQueriesTest, PartBMeasuresTheWinterAgainstTheDutyAndTheSummerRunTheYear)
{
    // Holds both runs in one table; the loop below picks the entries of its semester. Bąk's row:
    // 15 hours and a bonus of 2.5 make 17.5, which leaves 240 - 17.5 = 222.5 below the duty.
    // Cichy's bonus is 2.5 + 0.12 = 2.62.
    const struct {
        int semestr;
        const char* nazwisko;
        const char* stanowisko;
        const char* tytul;
        std::vector<double> figures;
    } expected[] = {
        // by position order, title id, surname; Elf (no category), Hoża (nothing) and the
        // summer-only Dudek are absent from the winter run
        {0, "Adamski", "adiunkt", "dr", {240, 30, 30, 0, 0, 100, 80, 240, 0, 0, 0, 0}}, // equal to the duty
        // half of Mechanika's 30 lecture hours: half of its bonus of 5; Optyka's 1 h × 1.125 adds 0.12
        {0, "Cichy", "adiunkt", "mgr", {240, 15, 1, 0, 2.62, 0, 0, 18.62, 0, 0, 0, 221.38}},
        {0, "Bąk", "adiunkt", "dr hab.", {240, 15, 0, 0, 2.5, 0, 0, 17.5, 0, 0, 0, 222.5}},
        {0, "Fik", "asystent", "mgr", {100, 0, 30, 0, 10, 70, 0, 110, 0, 0, 10, 0}},
        {0, "Gil", "asystent", "mgr", {100, 0, 0, 20, 4, 0, 66, 90, 0, 0, 0, 10}},
        // the summer run: the summer semester's hours, the winter's computed hours, the year
        {1, "Dudek", "profesor zwyczajny", "prof. dr hab.", {210, 30, 0, 0, 2, 0, 0, 0, 32, 32, 0, 178}},
        {1, "Adamski", "adiunkt", "dr", {240, 0, 0, 0, 0, 0, 0, 240, 0, 240, 0, 0}},
        {1, "Cichy", "adiunkt", "mgr", {240, 0, 0, 0, 0, 0, 0, 18.62, 0, 18.62, 0, 221.38}},
        {1, "Bąk", "adiunkt", "dr hab.", {240, 0, 0, 0, 0, 0, 0, 17.5, 0, 17.5, 0, 222.5}},
        {1, "Fik", "asystent", "mgr", {100, 0, 0, 0, 0, 0, 0, 110, 0, 110, 10, 0}},
        {1, "Gil", "asystent", "mgr", {100, 0, 0, 0, 0, 0, 0, 90, 0, 90, 0, 10}},
    };
    for (int semestr : {0, 1}) {
        const ReportData data = run("czesc-b", semestr);
        EXPECT_EQ(cell(*data.alias(QStringLiteral("DBXQuery1")), 0, QStringLiteral("opis")).toString(),
                  QStringLiteral("Wydział Fizyki"));
        const AliasData& persons = *data.alias(QStringLiteral("DBXQuery2"));
        // Counts result rows, not table entries: it moves on only for entries of the current
        // semester, so the order within a semester is checked too.
        int r = 0;
        for (const auto& e : expected) {
            if (e.semestr != semestr)
                continue;
            SCOPED_TRACE(e.nazwisko);
            // Guards the reads below when the query returns fewer persons than expected.
            ASSERT_LT(r, int(persons.rows.size()));
            EXPECT_EQ(cell(persons, r, QStringLiteral("wNazwisko")).toString(), QString::fromUtf8(e.nazwisko));
            EXPECT_EQ(cell(persons, r, QStringLiteral("wStanowisko")).toString(), QString::fromUtf8(e.stanowisko));
            EXPECT_EQ(cell(persons, r, QStringLiteral("wTytul")).toString(), QString::fromUtf8(e.tytul));
            EXPECT_EQ(cell(persons, r, QStringLiteral("czy_pokazac")).toInt(), 1);
            expectRow(persons, r, personColumns, e.figures);
            ++r;
        }
        // Catches persons the report lists in addition to the expected ones.
        EXPECT_EQ(r, int(persons.rows.size())) << "semester " << semestr;
    }
    // The first winter row is Adamski, the one with 100 hours in wNieobecnosci. The temporary
    // result lives to the end of this statement, long enough to read the cell.
    EXPECT_EQ(cell(*run("czesc-b", 0).alias(QStringLiteral("DBXQuery2")), 0, QStringLiteral("wUwagi")).toString(),
              QStringLiteral("urlop"));
}

// The queries overlap, so the sums can be checked against each other. Query 4 is query 2 plus
// query 3 plus Termodynamika: 170 + 75 + 10 = 255 lecture hours and 188 + 126.12 + 10 = 324.12 in
// total.
TEST_F(TeachingQueriesTest, PartDSumsCoursesByKindAndLevel)
{
    const ReportData data = run("czesc-d", 0);
    // These are DBXQuery1 to DBXQuery23, DBXQuery47 and reportDB.
    ASSERT_EQ(data.aliases.size(), 25);
    EXPECT_EQ(cell(*data.alias(QStringLiteral("DBXQuery1")), 0, QStringLiteral("opis")).toString(),
              QStringLiteral("Wydział Fizyki"));
    const QStringList columns{"pwgw", "pcgw", "plgw", "ppgw", "plkgw", "totwsp", "przyrost"};
    // Two kinds of nothing are kept apart: nullopt means the query returns no row, a NaN means a
    // row with an empty sum. SUM skips NULL, so Physics counts in part of query 13 only: its 20
    // lecture hours are in the 285 but not in the 357.12, since 285 + 46 + 8 + 38.12 would be
    // 377.12.
    const struct {
        int query;
        std::optional<std::vector<double>> figures; // none: no row
    } expected[] = {
        // Polish, first level: Analiza, Algebra, Bazy danych, Chemia and Sieci (this
        // statement takes courses whatever faculty they are taught for)
        {2, {{170, 0, 0, 0, 0, 188, 18}}},
        {3, {{75, 31, 0, 0, 0, 126.12, 20.12}}},
        {4, {{255, 31, 0, 0, 0, 324.12, 38.12}}}, // level 3 (Termodynamika) only here
        {5, {{20, 0, 0, 0, null, null, null}}},   // Physics: empty computer-class hours
        {6, std::nullopt},
        {7, {{20, 0, 0, 0, null, null, null}}},
        {8, {{10, 0, 0, 0, 0, 10, 0}}},
        {9, {{0, 10, 0, 0, 0, 10, 0}}},
        {10, std::nullopt},
        {11, {{0, 10, 0, 0, 0, 10, 0}}},
        {12, {{0, 5, 0, 0, 8, 13, 0}}},
        {13, {{285, 46, 0, 0, 8, 357.12, 38.12}}},   // the five subsidised kinds
        {14, {{285, 66, 20, 10, 8, 421.12, 52.12}}}, // every kind, 'x' included
        {15, {{0, 20, 0, 0, 0, 30, 10}}},
        {16, std::nullopt},
        {17, {{0, 20, 0, 0, 0, 30, 10}}},
        {18, std::nullopt},
        {19, {{0, 0, 20, 0, 0, 24, 4}}},
        {20, {{0, 0, 20, 0, 0, 24, 4}}},
        {21, {{0, 20, 20, 0, 0, 54, 14}}},
        {23, {{0, 20, 20, 0, 0, 54, 14}}},
    };
    for (const auto& e : expected) {
        // The alias is built from the query number, so an entry of the table needs nothing but
        // that number.
        const AliasData& sums = *data.alias(QStringLiteral("DBXQuery%1").arg(e.query));
        SCOPED_TRACE(e.query);
        if (!e.figures) {
            EXPECT_TRUE(sums.rows.empty());
            // Leaves before the optional is dereferenced below.
            continue;
        }
        ASSERT_EQ(sums.rows.size(), 1u);
        expectRow(sums, 0, columns, *e.figures);
    }
    // The irregular hours of part B's winter run: Adamski's 80 and Gil's 66.
    EXPECT_EQ(cell(*data.alias(QStringLiteral("DBXQuery47")), 0, QStringLiteral("nieregularne")).toInt(), 146);

    // the summer semester: only Elektronika; 60 students give 2
    const ReportData summer = run("czesc-d", 1);
    // 30 lecture hours plus the bonus: (60 - 30) / 12 = 2.5, of which the full 2 count, so 32.
    expectRow(*summer.alias(QStringLiteral("DBXQuery14")), 0, columns, {30, 0, 0, 0, 0, 32, 2});
    EXPECT_TRUE(summer.alias(QStringLiteral("DBXQuery21"))->rows.empty());
    EXPECT_EQ(cell(*summer.alias(QStringLiteral("DBXQuery47")), 0, QStringLiteral("nieregularne")).toInt(), 0);
}

// Hours over and under the duty are worked out per person and only then summed. Fik and Gil
// together have 200 hours for a duty of 200, yet their category shows 10 over and 10 under;
// netting the sums would give 0 and 0.
TEST_F(TeachingQueriesTest, PartDSumsPartBByCategoryWithoutNettingOverAndUnderLoad)
{
    // The number of persons comes first, so each list of figures below has one value more than in
    // part B.
    const QStringList columns = QStringList{"wIleOsob"} + personColumns;
    const struct {
        int semestr;
        int level1, level2, stan;
        const char* tytul;
        std::vector<double> figures;
    } expected[] = {
        {0, 6, 2, 3, "dr", {1, 240, 30, 30, 0, 0, 100, 80, 240, 0, 0, 0, 0}},
        {0, 7, 2, 3, "dr hab.", {1, 240, 15, 0, 0, 2.5, 0, 0, 17.5, 0, 0, 0, 222.5}},
        {0, 8, 2, 3, "mgr", {1, 240, 15, 1, 0, 2.62, 0, 0, 18.62, 0, 0, 0, 221.38}},
        // Fik 10 over, Gil 10 under
        {0, 14, 3, 7, "mgr", {2, 200, 0, 30, 20, 14, 70, 66, 200, 0, 0, 10, 10}},
        {1, 1, 2, 1, "prof. dr hab.", {1, 210, 30, 0, 0, 2, 0, 0, 0, 32, 32, 0, 178}},
        {1, 6, 2, 3, "dr", {1, 240, 0, 0, 0, 0, 0, 0, 240, 0, 240, 0, 0}},
        {1, 7, 2, 3, "dr hab.", {1, 240, 0, 0, 0, 0, 0, 0, 17.5, 0, 17.5, 0, 222.5}},
        {1, 8, 2, 3, "mgr", {1, 240, 0, 0, 0, 0, 0, 0, 18.62, 0, 18.62, 0, 221.38}},
        {1, 14, 3, 7, "mgr", {2, 200, 0, 0, 0, 0, 0, 0, 200, 0, 200, 10, 10}},
    };
    for (int semestr : {0, 1}) {
        const ReportData data = run("czesc-d", semestr);
        const AliasData& categories = *data.alias(QStringLiteral("reportDB"));
        // Works as in the part B test: advances only on entries of this semester and is compared
        // with the row count at the end.
        int r = 0;
        for (const auto& e : expected) {
            if (e.semestr != semestr)
                continue;
            SCOPED_TRACE(::testing::Message() << "semester " << semestr << " level " << e.level1);
            ASSERT_LT(r, int(categories.rows.size()));
            EXPECT_EQ(cell(categories, r, QStringLiteral("wLevel1")).toInt(), e.level1);
            EXPECT_EQ(cell(categories, r, QStringLiteral("wLevel2")).toInt(), e.level2);
            EXPECT_EQ(cell(categories, r, QStringLiteral("wStan")).toInt(), e.stan);
            EXPECT_EQ(cell(categories, r, QStringLiteral("wTytul")).toString(), QString::fromUtf8(e.tytul));
            expectRow(categories, r, columns, e.figures);
            ++r;
        }
        EXPECT_EQ(r, int(categories.rows.size()));

        // the categories add up to part B's persons, column by column
        const ReportData partB = run("czesc-b", semestr);
        const AliasData& persons = *partB.alias(QStringLiteral("DBXQuery2"));
        // Sums are compared, not rows, because the categories group persons and come in another
        // order. In the winter wLGDOzima gives 240 + 18.62 + 17.5 + 110 + 90 = 476.12 by person
        // and 240 + 17.5 + 18.62 + 200 = 476.12 by category.
        for (const QString& column : personColumns) {
            double b = 0, d = 0;
            for (int i = 0; i < int(persons.rows.size()); ++i)
                b += cell(persons, i, column).toDouble();
            for (int i = 0; i < int(categories.rows.size()); ++i)
                d += cell(categories, i, column).toDouble();
            EXPECT_NEAR(b, d, 1e-9) << column.toStdString();
        }
    }
}

TEST_F(TeachingQueriesTest, PartDFullProfessorsCountOnlyWithAssignmentsOfTheSemester)
{
    const QStringList columns{"sumOsob",     "sumPensum",   "opwlk",      "opc",         "oplp",    "przyrost",
                              "nieobecnosci", "sumLGDOzima", "sumLGDOlato", "sumLGDOrok", "ponadwymiar", "niedoca"};
    // Dudek teaches only in the summer: nothing in a winter run
    expectRow(*run("czesc-d", 0).alias(QStringLiteral("DBXQuery22")), 0, columns,
              {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    expectRow(*run("czesc-d", 1).alias(QStringLiteral("DBXQuery22")), 0, columns,
              {1, 210, 30, 0, 0, 2, 0, 0, 32, 32, 0, 178});

    // 10 of the 30 winter lectures of another faculty's course (bonus 15: a
    // share of 5) count everywhere but in the winter total, which takes the
    // faculty's own courses only
    db().run(QStringLiteral("INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, wydzial) VALUES (30, 4, 10, '2')"));
    expectRow(*run("czesc-d", 0).alias(QStringLiteral("DBXQuery22")), 0, columns,
              {1, 210, 10, 0, 0, 5, 0, 0, 0, 0, 0, 195});
    expectRow(*run("czesc-d", 1).alias(QStringLiteral("DBXQuery22")), 0, columns,
              {1, 210, 30, 0, 0, 2, 0, 0, 32, 47, 0, 163});
}

TEST_F(TeachingQueriesTest, PartDOfAFacultyWithoutCoursesOrStaff)
{
    const ReportData data = run("czesc-d", 0, 3);
    for (int q : {2, 4, 13, 14, 21, 23})
        EXPECT_TRUE(data.alias(QStringLiteral("DBXQuery%1").arg(q))->rows.empty()) << q;
    const AliasData& irregular = *data.alias(QStringLiteral("DBXQuery47"));
    ASSERT_EQ(irregular.rows.size(), 1u);
    EXPECT_TRUE(cell(irregular, 0, QStringLiteral("nieregularne")).isNull());
    EXPECT_TRUE(data.alias(QStringLiteral("reportDB"))->rows.empty());
    // no full professor: one row of a count of none and sums of nothing,
    // 0 as for professors who teach nothing in the semester, never empty
    const QStringList columns{"sumOsob",     "sumPensum",   "opwlk",      "opc",         "oplp",    "przyrost",
                              "nieobecnosci", "sumLGDOzima", "sumLGDOlato", "sumLGDOrok", "ponadwymiar", "niedoca"};
    for (int semestr : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "semester " << semestr);
        const ReportData semesterData = run("czesc-d", semestr, 3);
        const AliasData& professors = *semesterData.alias(QStringLiteral("DBXQuery22"));
        ASSERT_EQ(professors.rows.size(), 1u);
        expectRow(professors, 0, columns, std::vector<double>(size_t(columns.size()), 0));
    }
}

} // namespace
