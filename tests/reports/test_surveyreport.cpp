// The survey list over a small faculty: the real queries through the runner,
// then the real template laid out on what the runner returned.
#include "BatchRun.h"
#include "ReportFixtures.h"

#include "data/DatabaseConnection.h"
#include "reports/run/AliasDataSource.h"
#include "reports/run/ReportCatalog.h"
#include "reports/run/ReportRunner.h"
#include "support/DatabaseTest.h"

#include <QDir>
#include <QFileInfo>

using namespace zep3::reports;
using namespace zep3::reports::testing;

namespace {

// Faculty 1's persons Adamski, Ćwik and Dudek (Ćwik sorts before Dudek only in
// Polish order) and faculty 2's Zięba. "Sieci": Adamski and Dudek share the
// lectures, Ćwik teaches the laboratories, Zięba the tutorials. Adamski also
// teaches projects of faculty 2's "Termodynamika"; Ćwik a summer course.
const char* surveyFixture = R"(
INSERT INTO wydzial (idWydzial, opis, skrot) VALUES (1, 'Wydział Elektryczny', 'WE'), (2, 'Wydział Mechaniczny', 'WM');
INSERT INTO zaklad (idZaklad, opis, idWydzial) VALUES (1, 'Zakład Sieci', 1), (2, 'Zakład Cieplny', 2);
INSERT INTO tytul (idTytul, opis) VALUES (1, 'prof. dr hab.'), (3, 'dr');
INSERT INTO stanowisko (idStanowisko, opis, pensum, kolejnosc) VALUES (1, 'profesor', 210, 1), (3, 'adiunkt', 240, 3);
INSERT INTO przedmiot (idPrzedmiot, kod, rodzaj, nazwa, idWydzial, semestr, liczbaStudentow, wydzial_dla, stopien,
  idZaklad, idUser, rok, letnizimowy, kierunek, w_liczbaGodzin, w_grupy, c_s, c_liczbaGodzin, c_grupy,
  l_s, l_liczbaGodzin, l_grupy, p_s, p_liczbaGodzin, p_grupy)
  VALUES (1, 'S-1', 's', 'Sieci', 1, 3, 60, 1, 1, 1, 1, 2026, 0, 7, 30, 1, 30, 15, 2, 15, 30, 4, 0, 0, 0),
         (2, 'T-2', 's', 'Termodynamika', 2, 5, 40, 2, 1, 2, 1, 2026, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 20, 15, 2),
         (3, 'L-3', 's', 'Letni', 1, 4, 30, 1, 1, 1, 1, 2026, 1, 7, 30, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO users (idUser, username, password, password_hash, idWydzial, idZaklad, rola) VALUES (1, 'ala', 'tajne', '', 1, 1, 1);
INSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, idUser, rok) VALUES
  (1, 'Jan', 'Adamski', 240, 1, 1, 3, 3, 1, '2026'), (2, 'Ewa', 'Ćwik', 210, 1, 1, 1, 1, 1, '2026'),
  (3, 'Olga', 'Dudek', 240, 1, 1, 3, 3, 1, '2026'), (4, 'Piotr', 'Zięba', 240, 2, 2, 3, 3, 1, '2026');
INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, c_g, p_g, l_g, l_lk, wydzial) VALUES
  (1, 1, 15, 0, 0, 0, 0, '1'), (1, 3, 15, NULL, NULL, NULL, NULL, '1'), (1, 2, 0, 0, 0, 120, 0, '1'),
  (1, 4, 0, 30, 0, 0, 0, '2'), (2, 1, 0, 0, 30, 0, 0, '1'), (3, 2, 30, 0, 0, 0, 0, '1');
)";

// Binds runSurvey's result to the template the way the tests need it: every alias becomes a data
// source under its own name, every variable is set by its key, and only then does prepare()
// produce the pages. Anything bound after prepare() would be missing from the pages returned.
Pages layOut(const ReportData& data)
{
    ReportEngine engine;
    // The template is found relative to this source file, two directories up and into reports/, so
    // moving either file means changing this path.
    engine.loadTemplate(QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath(QStringLiteral("../../reports/ankietyzacja.zrt")));
    for (const AliasData& a : data.aliases)
        engine.setDataSource(a.alias, std::make_shared<AliasDataSource>(a));
    for (auto it = data.variables.begin(); it != data.variables.end(); ++it)
        engine.setVariable(it.key(), it.value());
    return engine.prepare();
}

// Gives the tests of the survey list a database filled from surveyFixture and two helpers:
// runSurvey executes the report's queries, and rowsOf flattens an alias into strings that can be
// compared as a list, so row order is checked along with the values.
class SurveyReportTest : public DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        ensureGuiApplication(); // the template measures text
        // This static function hides the base class's one of the same name, so the base setup runs
        // only because it is called here.
        DatabaseTest::SetUpTestSuite();
    }
    // The fixture holds Polish letters, so it must be decoded as UTF-8; names such as Ćwik would
    // otherwise not match the expected rows.
    QString fixture() const override { return QString::fromUtf8(surveyFixture); }

    // Runs the report for faculty 1. Semester 0 is winter and 1 is summer, matching letnizimowy in
    // the fixture; rok is the year in which the academic year starts. Each call opens its own
    // connection to the test database, so rows a test adds with db().run beforehand are seen.
    ReportData runSurvey(int semestr = 0, int rok = 2026)
    {
        DatabaseConnection connection(db().settings());
        const ReportDefinition* report = ReportCatalog::find(QStringLiteral("ankietyzacja"));
        EXPECT_TRUE(report);
        // The initializer is positional: faculty, year, semester. Year comes before semester here,
        // the reverse of this function's own parameters, and since both are int a swap would
        // compile.
        return ReportRunner(connection).run(*report, {1, rok, semestr, {}, {}});
    }

    // Projects each row onto the named columns, in the order given, and joins the values with '|',
    // as in "Adamski|Sieci|wykład|1|60|3". A null value becomes an empty string between the bars.
    static QStringList rowsOf(const AliasData& a, const QStringList& columns)
    {
        QStringList out;
        for (const auto& row : a.rows) {
            QStringList values;
            for (const QString& c : columns) {
                // The match is case-sensitive, and the two queries differ in case: DBXQuery2 has
                // "Przedmiot" where DBXQuery1 has "przedmiot".
                const int i = int(a.columns.indexOf(c));
                // An unknown column reads "?", so a wrong name shows up in the compared text
                // instead of indexing the row with -1.
                values << (i < 0 ? QStringLiteral("?") : row.at(i).toString());
            }
            out << values.join(u'|');
        }
        return out;
    }
};

// A teacher gets a row for each form the faculty's staff teach on a course they are assigned to,
// not just for the forms they teach themselves. Adamski has only lecture hours on "Sieci" yet also
// gets its laboratories, which Ćwik teaches.
TEST_F(SurveyReportTest, EveryTeacherGetsARowPerFormTaughtOnTheirCourse)
{
    const ReportData data = runSurvey();
    EXPECT_EQ(data.variables, (QMap<QString, int>{{"varRok", 2026}, {"varSemestr", 0}}));
    const AliasData& classes = *data.alias(QStringLiteral("DBXQuery2"));
    // Zięba (faculty 2) is not listed and his tutorials give no row; the shared lectures give one
    // tuple; Adamski's course of faculty 2 is listed; the summer course is not
    EXPECT_EQ(rowsOf(classes, {"nazwisko", "Przedmiot", "rzajec", "LiczbaGrup", "LiczbaStudentow", "semestr"}),
              (QStringList{"Adamski|Sieci|wykład|1|60|3", "Adamski|Sieci|laboratoria|4|15|3",
                           "Adamski|Termodynamika|projekt|2|20|5", "Ćwik|Sieci|wykład|1|60|3",
                           "Ćwik|Sieci|laboratoria|4|15|3", "Dudek|Sieci|wykład|1|60|3",
                           "Dudek|Sieci|laboratoria|4|15|3"}));
    // Index 1 is Adamski's laboratories row. The faculty comes as its abbreviation, the department
    // as its full name.
    EXPECT_EQ(rowsOf(classes, {"tytul", "imie", "idosoba", "wydzial", "zaklad", "idPrzedmiot", "kierunek"}).at(1),
              QStringLiteral("dr|Jan|1|WE|Zakład Sieci|1|7"));

    // the assignments: our faculty's courses only, a form not taught reads 'x'
    const AliasData& assignments = *data.alias(QStringLiteral("DBXQuery1"));
    // This query selects by the course's faculty, so Zięba appears here, with the course's WE and
    // Zakład Sieci rather than his own, and Adamski's "Termodynamika" does not. Each row shows
    // only the forms that person teaches; Dudek's NULL hours read 'x' just like Adamski's zeros.
    EXPECT_EQ(rowsOf(assignments, {"nazwisko", "przedmiot", "wydzial", "zaklad", "w_liczebnoscgrupy", "w_liczbagrup",
                                   "c_liczebnoscgrupy", "l_liczebnoscgrupy", "l_liczbagrup", "lk_liczbagrup"}),
              (QStringList{"Adamski|Sieci|WE|Zakład Sieci|60|1|x|x|x|x", "Ćwik|Sieci|WE|Zakład Sieci|x|x|x|15|4|x",
                           "Dudek|Sieci|WE|Zakład Sieci|60|1|x|x|x|x", "Zięba|Sieci|WE|Zakład Sieci|x|x|30|x|x|x"}));

    const ReportData summer = runSurvey(1);
    EXPECT_EQ(rowsOf(*summer.alias(QStringLiteral("DBXQuery2")), {"nazwisko", "rzajec"}),
              QStringList{QStringLiteral("Ćwik|wykład")});
}

// Every form has its own pair of values, so a query that takes a count or size from the wrong form
// gives a visibly wrong row.
TEST_F(SurveyReportTest, EachFormShowsItsOwnGroupCountAndGroupSize)
{
    // a course with a different group count and size in every form, all five taught by Dudek
    db().run(QStringLiteral(
        "INSERT INTO przedmiot (idPrzedmiot, kod, rodzaj, nazwa, idWydzial, semestr, liczbaStudentow, wydzial_dla, "
        "stopien, idZaklad, idUser, rok, letnizimowy, kierunek, w_liczbaGodzin, w_grupy, c_s, c_liczbaGodzin, "
        "c_grupy, l_s, l_liczbaGodzin, l_grupy, p_s, p_liczbaGodzin, p_grupy, lk_s, lk_liczbaGodzin, lk_grupy) "
        "VALUES (4, 'G-4', 's', 'Grafika', 1, 2, 90, 1, 1, 1, 1, 2026, 0, 7, 15, 1, 30, 15, 3, 15, 15, 6, 18, 15, 5, "
        "13, 15, 7)"));
    // The hours are 15 per group: 3 tutorial groups make 45, 5 project groups 75, 6 laboratory
    // groups 90, 7 lk groups 105. Projects come before laboratories in this column list, the other
    // way round from the course insert above.
    db().run(QStringLiteral("INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, c_g, p_g, l_g, l_lk, wydzial) "
                            "VALUES (4, 3, 15, 45, 75, 90, 105, '1')"));
    QStringList grafika;
    // rowsOf returns strings of its own, which the loop keeps alive. Looping over the alias's rows
    // directly would outlive the temporary ReportData they belong to.
    for (const QString& row : rowsOf(*runSurvey().alias(QStringLiteral("DBXQuery2")),
                                     {"nazwisko", "Przedmiot", "rzajec", "LiczbaGrup", "LiczbaStudentow", "semestr"}))
        if (row.contains(QLatin1String("|Grafika|")))
            grafika << row;
    // The lecture has no group size column in the insert; its size is the course's
    // liczbaStudentow, 90.
    EXPECT_EQ(grafika, (QStringList{"Dudek|Grafika|wykład|1|90|2", "Dudek|Grafika|ćwiczenia|3|30|2",
                                    "Dudek|Grafika|laboratoria|6|15|2", "Dudek|Grafika|projekt|5|18|2",
                                    "Dudek|Grafika|lek komp|7|13|2"}));
}

TEST_F(SurveyReportTest, ListHasNumberedCaptionsRotatedWhereNarrowAndOneRowPerClass)
{
    const Pages pages = layOut(runSurvey());
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages[0];
    const QStringList t = texts(page);
    EXPECT_TRUE(t.contains(QStringLiteral("Wykaz zajęć podlegających ankietyzacji w semestrze zimowym w roku "
                                          "akademickim 2026/2027")));
    EXPECT_TRUE(t.contains(QStringLiteral("pieczęć Wydziału")));
    EXPECT_TRUE(t.contains(QStringLiteral("Miejsce zatrudnienia nauczyciela akademickiego")));
    const struct {
        const char* caption;
        int rotation;
    } captions[] = {{"Lp.", 0},          {"Przedmiot (nazwa)", 0},      {"Rodzaj zajęć", 0},
                    {"Kierunek", 90},    {"Liczba grup", 90},           {"Liczebność\ngrupy", 90},
                    {"Semestr\nstudiów", 90}, {"Uwagi", 0}};
    for (const auto& c : captions) {
        const PageItem* item = find(page, QString::fromUtf8(c.caption));
        // Stops the test here, because the item is dereferenced next.
        ASSERT_TRUE(item) << c.caption;
        EXPECT_EQ(item->style.rotation, c.rotation) << c.caption;
    }
    // Relies on the loop above having found "Lp.".
    EXPECT_TRUE(find(page, QStringLiteral("Lp."))->style.bold);
    // the column numbers 1 to 13, then one row per teacher, course and form, numbered
    const int numbers = int(t.indexOf(QStringLiteral("13")));
    // indexOf gives -1 when no text is exactly "13", which fails here too, so the offsets below
    // never start before the list.
    ASSERT_GE(numbers, 12);
    EXPECT_EQ(t.mid(numbers - 12, 13), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}));
    // A row has 13 columns but yields 12 texts, since the last one, "Uwagi", is empty and prints
    // nothing. The second row therefore starts at numbers + 13.
    EXPECT_EQ(t.mid(numbers + 1, 12), (QStringList{"1", "dr", "Adamski", "Jan", "WE", "Zakład Sieci", "Sieci", "wykład",
                                                   "7", "1", "60", "3"}));
    EXPECT_EQ(t.mid(numbers + 13, 12), (QStringList{"2", "dr", "Adamski", "Jan", "WE", "Zakład Sieci", "Sieci",
                                                    "laboratoria", "7", "4", "15", "3"}));
    // One lecture row each for Adamski, Ćwik and Dudek on "Sieci".
    EXPECT_EQ(t.count(QStringLiteral("wykład")), 3);
    EXPECT_TRUE(t.contains(QStringLiteral("str. 1/1")));

    // a semester without assignments: the title and the header only
    const QStringList empty = texts(pageAt(layOut(runSurvey(0, 2030))));
    EXPECT_TRUE(empty.contains(QStringLiteral("Kierunek")));
    // The footer follows the last column number directly, which shows that no detail row was
    // printed.
    EXPECT_EQ(empty.at(empty.indexOf(QStringLiteral("13")) + 1), QStringLiteral("str. 1/1"));
}

TEST_F(SurveyReportTest, BatchToolKeepsTheRotatedCaptionsInPdfAndXlsx)
{
    ReportsWorkDir dir;
    ASSERT_TRUE(dir.isValid()) << dir.error().toStdString();
    const QString pdf = dir.filePath(QStringLiteral("ankiety.pdf")), xlsx = dir.filePath(QStringLiteral("ankiety.xlsx"));
    // One run with two --output options has to write both formats.
    const BatchRun run = runBatchTool(db(), dir, {"--year", "2026", "--semester", "0", "--report", "ankietyzacja",
                                                 "--output", pdf, "--output", xlsx});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QString text = pdfText(pdf);
    for (const char* printed : {"Wykaz zajęć podlegających ankietyzacji", "Kierunek", "Liczba grup", "laboratoria",
                                "Termodynamika", "str. 1/1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(printed))) << printed << "\n" << text.toStdString();
    // The script maps each text cell to its rotation; "Uwagi" is the upright caption that shows
    // the rotation is not applied to the whole header.
    EXPECT_EQ(xlsxFacts(xlsx, QStringLiteral("rot = {c.value: c.alignment.textRotation for r in ws.iter_rows() for c in r "
                                             "if isinstance(c.value, str)}\n"
                                             "print(rot.get('Kierunek'), rot.get('Liczba grup'), rot.get('Uwagi'))")),
              QStringLiteral("90 90 0"));
    // Compares the complete list, so a leftover temporary file would fail the test as well as a
    // missing output.
    EXPECT_EQ(dir.written(), (QStringList{"ankiety.pdf", "ankiety.xlsx", "zep3.ini"}));
}

} // namespace
