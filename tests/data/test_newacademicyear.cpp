/*
 * Copies the year 2026 of faculty 1 into 2027 on a scratch database and checks the outcome with
 * SQL counts. The fixture adds rows of a second faculty and opens a connection of its own, on
 * which newYear() builds each run. plan() tells what would be created, matched or left alone, and
 * create() writes it, so several tests hold the two against each other. Source and target rows are
 * paired by their natural keys, since the copies get new ids. The remaining tests cover a repeated
 * run, a partly filled target year, a failure during writing, the option flags and a wrong pair of
 * years.
 */
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/DatasetError.h"
#include "data/NewAcademicYear.h"

#include "support/DatabaseTest.h"

#include <QFile>
#include <QSqlQuery>

#include <memory>

namespace {

// How a new year treats each column of a copied table: taken over as it
// stands, reset for the new year, or the new row's own.
enum class Kind { Copied, Reset, New };
struct Column {
    const char* name;
    Kind kind;
};

// Every column of osoba has to be listed here. The copy test compares these names with the schema,
// so a column added to the table fails the test until someone decides how a new year treats it.
const Column personColumns[] = {
    {"idOsoba", Kind::New},           {"imie", Kind::Copied},           {"nazwisko", Kind::Copied},
    {"pensum", Kind::Copied},         {"nieobecnosci", Kind::Reset},    {"uwagi", Kind::Copied},
    {"idZaklad", Kind::Copied},       {"idWydzial", Kind::Copied},      {"stanowisko", Kind::Copied},
    {"tytul", Kind::Copied},          {"idUser", Kind::New},            {"nieobecnosci_lato", Kind::Reset},
    {"nieobecnosci_zima", Kind::Reset}, {"rok", Kind::New},             {"timestamp", Kind::New},
    {"nieregularne_lato", Kind::Reset}, {"nieregularne_zima", Kind::Reset}};

// Works the other way round from the list for persons: a course column not named here is expected
// to be copied, so a new column of przedmiot is checked without any change to this list.
const char* const courseNew[] = {"idPrzedmiot", "timestamp", "rok", "idUser"};

// Pairs each source person with the copy by first name, last name and department. The text starts
// at FROM and ends inside the WHERE clause, so a test puts its SELECT in front and appends further
// conditions with AND.
const QString personMatch = QStringLiteral(
    "FROM osoba s INNER JOIN osoba t ON t.rok = '2027' AND t.idWydzial = 1 AND t.imie = s.imie "
    "AND t.nazwisko = s.nazwisko AND t.idZaklad = s.idZaklad WHERE s.rok = '2026' AND s.idWydzial = 1");
// The same for courses, which are paired by term, code, semester and name. The year is compared as
// a number here and as text for osoba.
const QString courseMatch = QStringLiteral(
    "FROM przedmiot s INNER JOIN przedmiot t ON t.rok = 2027 AND t.idWydzial = 1 AND t.letnizimowy = s.letnizimowy "
    "AND t.kod = s.kod AND t.semestr = s.semestr AND t.nazwa = s.nazwa WHERE s.rok = 2026 AND s.idWydzial = 1");

class NewAcademicYearTest : public DatabaseTest {
protected:
    // The added rows share the source year 2026 with the demo data and differ in the faculty, so a
    // run that forgot to restrict itself to idWydzial = 1 would copy them and be noticed.
    QString fixture() const override
    {
        // another faculty's staff and course of the same year, which no run may touch
        return ScratchDatabase::demoData() + QStringLiteral(
            "\nINSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, idUser, rok)"
            " VALUES (900, 'Obcy', 'Pracownik', 240, 7, 2, 3, 3, 1, '2026');\n"
            "INSERT INTO przedmiot (idPrzedmiot, kod, rodzaj, nazwa, idWydzial, semestr, liczbaStudentow, stopien,"
            " idZaklad, idUser, rok, letnizimowy) VALUES (900, 'M-1', 's', 'Mechanika', 2, 1, 30, 1, 7, 1, 2026, 0);\n"
            "INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, wydzial) VALUES (900, 900, 30, '2');\n");
    }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip in the base class ends only its own SetUp(), so it has to be asked for here
        // before db() is used.
        if (IsSkipped())
            return;
        connection_ = std::make_unique<DatabaseConnection>(db().settings(), QStringLiteral("newyear"));
        connection_->open();
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp(): the connection goes before the base class
        // tears down what it was opened on.
        connection_.reset();
        DatabaseTest::TearDown();
    }

    // Sets the faculty, user and both years whatever the caller passes, so only the flags for
    // staff, courses and assignments get through from o. The run works on connection_ and must not
    // outlive the fixture.
    NewAcademicYear newYear(NewYearOptions o = {}) const
    {
        o.idWydzial = 1;
        o.idUser = 1;
        o.fromYear = 2026;
        o.toYear = 2027;
        return NewAcademicYear(*connection_, o);
    }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
    // Every row of the three tables as text, to show that nothing but new
    // rows appeared.
    QString digest(const QString& table, const QString& key, const QString& below)
    {
        // The column names are read from the schema in table order, so the digest follows the
        // table without a list to maintain here.
        QStringList columns;
        QSqlQuery q = connection_->select(
            QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                           "AND TABLE_NAME = :t ORDER BY ORDINAL_POSITION"),
            {{QStringLiteral("t"), table}});
        while (q.next())
            columns << u'`' + q.value(0).toString() + u'`';
        // key fixes the order in which rows enter the hash, so equal data gives an equal digest.
        // below is a WHERE condition: "1" admits every row, while "idOsoba <= 40" would leave out
        // rows created later with higher ids.
        return db().scalar(QStringLiteral("SELECT MD5(GROUP_CONCAT(CONCAT_WS('|', %1) ORDER BY %2)) FROM %3 WHERE %4")
                               .arg(columns.join(u','), key, table, below))
            .toString();
    }
    QStringList columnsOf(const QString& table)
    {
        QStringList names;
        QSqlQuery q = connection_->select(
            QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                           "AND TABLE_NAME = :t"),
            {{QStringLiteral("t"), table}});
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    std::unique_ptr<DatabaseConnection> connection_;
};

TEST_F(NewAcademicYearTest, CopyOfTheDemoYearEqualsTheSourceInEveryCopiedColumn)
{
    const int persons = count(QStringLiteral("SELECT COUNT(*) FROM osoba WHERE rok = '2026' AND idWydzial = 1"));
    const int courses = count(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE rok = 2026 AND idWydzial = 1"));
    // An assignment counts only when both its course and its person belong to faculty 1; one given
    // to a person of another faculty is left out. %1 takes the year, so the same query serves
    // source and target.
    const QString assignmentsOfFaculty = QStringLiteral(
        "SELECT COUNT(*) FROM osoba_przedmiot a INNER JOIN przedmiot p ON p.idPrzedmiot = a.idPrzedmiot "
        "INNER JOIN osoba o ON o.idOsoba = a.idOsoba AND o.idWydzial = 1 WHERE p.rok = %1 AND p.idWydzial = 1");
    const int assignments = count(assignmentsOfFaculty.arg(2026));
    // Guards against an empty source, with which the comparisons below would hold as 0 = 0 and
    // prove nothing.
    ASSERT_GT(persons, 20);
    ASSERT_GT(assignments, 20);
    const QString before[] = {digest(QStringLiteral("osoba"), QStringLiteral("idOsoba"), QStringLiteral("1")),
                              digest(QStringLiteral("przedmiot"), QStringLiteral("idPrzedmiot"), QStringLiteral("1")),
                              digest(QStringLiteral("osoba_przedmiot"), QStringLiteral("idPrzedmiot, idOsoba"),
                                     QStringLiteral("1"))};
    // The highest ids before the run divide old rows from new ones: a greater id was created by
    // the run, and the digests at the end stop at this limit.
    const int maxPerson = count(QStringLiteral("SELECT MAX(idOsoba) FROM osoba"));
    const int maxCourse = count(QStringLiteral("SELECT MAX(idPrzedmiot) FROM przedmiot"));

    NewAcademicYear run = newYear();
    const NewYearPlan plan = run.plan();
    // The target year is still empty, so the plan has to list every source row as new, and
    // create() must then report the same numbers.
    EXPECT_EQ(plan.personsToCreate.size(), persons);
    EXPECT_EQ(plan.coursesToCreate.size(), courses);
    EXPECT_EQ(plan.assignmentsToCreate, assignments);
    EXPECT_TRUE(plan.personsExisting.isEmpty() && plan.personsAmbiguous.isEmpty() && plan.coursesAmbiguous.isEmpty());
    const NewYearResult result = run.create();
    EXPECT_EQ(result.personsCreated, persons);
    EXPECT_EQ(result.coursesCreated, courses);
    EXPECT_EQ(result.assignmentsCreated, assignments);

    // every column of both tables is accounted for, and each copied one matches
    QStringList personNames;
    for (const Column& c : personColumns) {
        personNames << QLatin1String(c.name);
        const QString col = QLatin1String(c.name);
        SCOPED_TRACE(c.name);
        if (c.kind == Kind::Copied) {
            // <=> also holds for two NULLs, where = would give NULL and drop the pair from the
            // count. The count must equal the number of persons, so a row without a copy, a row
            // copied twice or a differing value all show up.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) %1 AND s.`%2` <=> t.`%2`").arg(personMatch, col)), persons);
        } else if (c.kind == Kind::Reset) {
            // A reset column may be NULL or 0; both mean that nothing was carried over from the
            // old year.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) %1 AND (t.`%2` IS NULL OR t.`%2` = 0)").arg(personMatch, col)),
                      persons);
        }
    }
    // The columns that belong to the new row: it is owned by the user of the run and has an id
    // above those that were there.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) %1 AND t.idUser = 1 AND t.idOsoba > %2")
                        .arg(personMatch)
                        .arg(maxPerson)),
              persons);
    // Both lists are sorted because the schema query gives no order, so the comparison is about
    // the names alone.
    QStringList expectedPerson = columnsOf(QStringLiteral("osoba"));
    expectedPerson.sort();
    personNames.sort();
    EXPECT_EQ(personNames, expectedPerson);

    int copiedCourseColumns = 0;
    for (const QString& col : columnsOf(QStringLiteral("przedmiot"))) {
        if (std::any_of(std::begin(courseNew), std::end(courseNew), [&](const char* n) { return col == QLatin1String(n); }))
            continue;
        SCOPED_TRACE(col.toStdString());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) %1 AND s.`%2` <=> t.`%2`").arg(courseMatch, col)), courses);
        ++copiedCourseColumns;
    }
    // Shows that the loop really compared a wide table; had the schema query returned nothing, it
    // would have passed without a single check.
    EXPECT_GT(copiedCourseColumns, 60);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) %1 AND t.idUser = 1 AND t.idPrzedmiot > %2")
                        .arg(courseMatch)
                        .arg(maxCourse)),
              courses);

    // each assignment onto the new course and person, with its hours
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM osoba_przedmiot sa "
                  "INNER JOIN przedmiot s ON s.idPrzedmiot = sa.idPrzedmiot "
                  "INNER JOIN przedmiot t ON t.rok = 2027 AND t.idWydzial = 1 AND t.letnizimowy = s.letnizimowy "
                  "AND t.kod = s.kod AND t.semestr = s.semestr AND t.nazwa = s.nazwa "
                  "INNER JOIN osoba so ON so.idOsoba = sa.idOsoba AND so.idWydzial = 1 "
                  "INNER JOIN osoba tp ON tp.rok = '2027' AND tp.imie = so.imie AND tp.nazwisko = so.nazwisko "
                  "AND tp.idZaklad = so.idZaklad "
                  "INNER JOIN osoba_przedmiot ta ON ta.idPrzedmiot = t.idPrzedmiot AND ta.idOsoba = tp.idOsoba "
                  "AND ta.w_g <=> sa.w_g AND ta.c_g <=> sa.c_g AND ta.l_g <=> sa.l_g AND ta.p_g <=> sa.p_g "
                  "AND ta.l_lk <=> sa.l_lk AND ta.wydzial = '1' WHERE s.rok = 2026 AND s.idWydzial = 1")),
              assignments);
    // The join above shows that each source assignment has its counterpart. The plain count shows
    // that there are no others besides them.
    EXPECT_EQ(count(assignmentsOfFaculty.arg(2027)), assignments);

    // the rows that were there are as they were; the other faculty got nothing
    EXPECT_EQ(digest(QStringLiteral("osoba"), QStringLiteral("idOsoba"), QStringLiteral("idOsoba <= %1").arg(maxPerson)),
              before[0]);
    EXPECT_EQ(digest(QStringLiteral("przedmiot"), QStringLiteral("idPrzedmiot"),
                     QStringLiteral("idPrzedmiot <= %1").arg(maxCourse)),
              before[1]);
    // The limit is on the course id, because a new assignment hangs on a new course and so has an
    // idPrzedmiot above maxCourse.
    EXPECT_EQ(digest(QStringLiteral("osoba_przedmiot"), QStringLiteral("idPrzedmiot, idOsoba"),
                     QStringLiteral("idPrzedmiot <= %1").arg(maxCourse)),
              before[2]);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM osoba WHERE idWydzial = 2 AND rok = '2027'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE idWydzial = 2 AND rok = 2027")), 0);
}

TEST_F(NewAcademicYearTest, ASecondRunCreatesNothing)
{
    newYear().create();
    // Packs three counts into one number so that one comparison covers all tables. With 30
    // persons, 40 courses and 50 assignments it is 50040030, and a person more with a course less
    // would still change it.
    const QString total = QStringLiteral("SELECT (SELECT COUNT(*) FROM osoba) + (SELECT COUNT(*) FROM przedmiot) * 1000"
                                         " + (SELECT COUNT(*) FROM osoba_przedmiot) * 1000000");
    const int after = count(total);
    NewAcademicYear again = newYear();
    const NewYearPlan plan = again.plan();
    EXPECT_TRUE(plan.personsToCreate.isEmpty());
    EXPECT_TRUE(plan.coursesToCreate.isEmpty());
    EXPECT_EQ(plan.assignmentsToCreate, 0);
    // The rows are found as existing, which shows that nothing is created because they were
    // matched and not because the source was empty.
    EXPECT_GT(plan.personsExisting.size(), 20);
    EXPECT_GT(plan.assignmentsExisting, 20);
    const NewYearResult result = again.create();
    EXPECT_EQ(result.personsCreated + result.coursesCreated + result.assignmentsCreated, 0);
    EXPECT_EQ(count(total), after);
}

TEST_F(NewAcademicYearTest, APartialTargetYearIsCompletedWithoutDuplicatesAndAmbiguousMatchesAreOnlyListed)
{
    // Świątek (person 1) is there already with another duty; Żółkowska
    // (person 2) twice, so which one is meant is not guessed.
    db().run(QStringLiteral(
        "INSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, idUser, rok) VALUES"
        " (501, 'Zbigniew', 'ŚWIĄTEK', 99, 1, 1, 1, 1, 2, '2027'),"
        " (502, 'Małgorzata', 'Żółkowska', 210, 3, 1, 2, 1, 2, '2027'),"
        " (503, 'Małgorzata', 'Żółkowska', 210, 3, 1, 2, 1, 2, '2027');\n"));
    const int persons = count(QStringLiteral("SELECT COUNT(*) FROM osoba WHERE rok = '2026' AND idWydzial = 1"));
    const auto assignmentsOf = [this](int person) {
        return count(QStringLiteral("SELECT COUNT(*) FROM osoba_przedmiot WHERE idOsoba = %1").arg(person));
    };
    // Both source persons need assignments, or the checks on what rows 501 to 503 received would
    // hold trivially.
    const int ofFirst = assignmentsOf(1);
    const int ofSecond = assignmentsOf(2);
    ASSERT_GT(ofFirst, 0);
    ASSERT_GT(ofSecond, 0);

    NewAcademicYear run = newYear();
    const NewYearPlan plan = run.plan();
    // Row 501 is written in capitals and still counts as the match of person 1, so letter case
    // does not make a new person.
    ASSERT_EQ(plan.personsExisting.size(), 1);
    EXPECT_EQ(plan.personsExisting[0].sourceId, 1);
    ASSERT_EQ(plan.personsAmbiguous.size(), 1);
    EXPECT_EQ(plan.personsAmbiguous[0].sourceId, 2);
    // Neither the matched person nor the ambiguous one is created. The assignments of the
    // ambiguous one are counted as without a match, since there is no single row to put them on.
    EXPECT_EQ(plan.personsToCreate.size(), persons - 2);
    EXPECT_EQ(plan.assignmentsWithoutMatch, ofSecond);
    run.create();

    // With 30 source persons, 28 are created and join the 3 inserted above, which makes 31.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM osoba WHERE rok = '2027'")), persons - 2 + 3);
    // The one name that occurs more than once is the pair inserted by the test; the run added no
    // double of its own.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM osoba WHERE rok = '2027' "
                                   "GROUP BY imie, nazwisko, idZaklad HAVING COUNT(*) > 1) d")),
              1);
    // A matched row keeps its own values: the duty stays at 99 and is not overwritten from the
    // source year.
    EXPECT_EQ(count(QStringLiteral("SELECT pensum FROM osoba WHERE idOsoba = 501")), 99);
    // The existing row still receives the assignments of its source person, while neither of the
    // two candidates gets one.
    EXPECT_EQ(assignmentsOf(501), ofFirst);
    EXPECT_EQ(assignmentsOf(502) + assignmentsOf(503), 0);
}

TEST_F(NewAcademicYearTest, ARefusalHalfWayLeavesTheTargetYearAsItWas)
{
    // the database refuses the assignments, written last
    db().run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON osoba_przedmiot FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused';\n"));
    // One person is already in the target year, so the test can tell undoing the run from emptying
    // the year.
    db().run(QStringLiteral(
        "INSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, idUser, rok)"
        " VALUES (501, 'Zbigniew', 'Świątek', 105, 1, 1, 1, 1, 1, '2027');\n"));
    // Persons and courses have been written by the time the trigger refuses, so the checks below
    // hold only if the whole run is one transaction that is rolled back.
    EXPECT_THROW(newYear().create(), DatabaseError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM osoba WHERE rok = '2027'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE rok = 2027")), 0);
    // A transaction left open would take in whatever is done next on this connection.
    EXPECT_FALSE(connection_->inTransaction());
}

TEST_F(NewAcademicYearTest, OnlyTheTickedKindsAreCopied)
{
    // The first four flags are the options, the last four what must then exist in 2027.
    // Assignments need both ends: staff without courses, or courses without staff, give none even
    // when they are ticked.
    const struct {
        bool staff, winter, summer, assignments;
        bool personsCreated, winterCreated, summerCreated, assignmentsCreated;
    } cases[] = {{true, false, false, true, true, false, false, false},
                 {false, true, true, true, false, true, true, false},
                 {true, true, false, true, true, true, false, true},
                 {true, true, true, false, true, true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.staff << c.winter << c.summer << c.assignments);
        // Each case starts from an empty target year. Assignments go first because they are found
        // through the year of their course, which is gone once the courses are deleted.
        db().run(QStringLiteral("DELETE op FROM osoba_przedmiot op INNER JOIN przedmiot p ON p.idPrzedmiot = "
                                "op.idPrzedmiot WHERE p.rok = 2027;\nDELETE FROM osoba WHERE rok = '2027';\n"
                                "DELETE FROM przedmiot WHERE rok = 2027;\n"));
        NewYearOptions o;
        o.staff = c.staff;
        o.winterCourses = c.winter;
        o.summerCourses = c.summer;
        o.assignments = c.assignments;
        newYear(o).create();
        // Only presence is compared here, so the cases do not depend on how many rows the demo
        // data holds.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM osoba WHERE rok = '2027'")) > 0, c.personsCreated);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE rok = 2027 AND letnizimowy = 0")) > 0,
                  c.winterCreated);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE rok = 2027 AND letnizimowy = 1")) > 0,
                  c.summerCreated);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM osoba_przedmiot op INNER JOIN przedmiot p ON "
                                       "p.idPrzedmiot = op.idPrzedmiot WHERE p.rok = 2027")) > 0,
                  c.assignmentsCreated);
    }
}

TEST_F(NewAcademicYearTest, ATargetYearNotAfterTheSourceIsRefused)
{
    NewYearOptions o;
    o.idWydzial = 1;
    o.fromYear = 2026;
    o.toYear = 2026;
    // Equal years are the boundary case. They are refused before create() is called, and as a
    // DatasetError, not as an error of the database.
    EXPECT_THROW(NewAcademicYear(*connection_, o).plan(), DatasetError);
}

} // namespace
