// The three reports between faculties (the inter-faculty settlement, the
// commissioned classes and the summary for the teaching faculty) over one
// small faculty: the real queries through the runner, then the real
// templates laid out on what the runner returned.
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

// Faculty 1 (WE) teaches for faculty 2 (WM) and faculty 3 (WZ). The year
// 2026 has the base rate 380 and a multiplier for 's' only; 2027 has a
// stawki row with an empty rate; 2028 has none; 2029's rate has grosze.
const char* facultiesFixture = R"(
INSERT INTO wydzial (idWydzial, opis, skrot) VALUES
  (1, 'Wydział Elektryczny', 'WE'), (2, 'Wydział Mechaniczny', 'WM'), (3, 'Wydział Zarządzania', 'WZ');
INSERT INTO rodzaj_studiow (kod, opis, opisRMW, procentKH) VALUES
  ('s', 'stacjonarne', 'Studia stacjonarne', 1.00), ('a', 'anglojęzyczne', 'Studia anglojęzyczne', 1.50),
  ('nsz', 'zaoczne', 'Studia niestacjonarne zaoczne', 1.20), ('d', 'doktoranckie', 'Studia doktoranckie', 1.00);
INSERT INTO reportZestZbiorLogic (rodzaj, stopien) VALUES ('s', '1'), ('s', '2'), ('a', '1'), ('nsz', '1'), ('x', '1');
INSERT INTO stawki (rok, khBaza) VALUES (2026, 380), (2027, NULL), (2029, 380.12);
INSERT INTO users (idUser, username, password, password_hash, idWydzial, idZaklad, rola) VALUES (1, 'ala', 'tajne', '', 1, 1, 1);
INSERT INTO stawkiRodzaje (rok, rodzaj, procent) VALUES (2026, 's', 1.10), (2025, 'a', 2.00);
INSERT INTO przedmiot (idPrzedmiot, kod, rodzaj, nazwa, idWydzial, semestr, liczbaStudentow, wydzial_dla, stopien,
  idZaklad, idUser, rok, letnizimowy,
  w_liczbaGodzin, w_grupy, wsp_w, c_liczbaGodzin, c_grupy, wsp_c, l_liczbaGodzin, l_grupy, wsp_l,
  p_liczbaGodzin, p_grupy, wsp_p, lk_liczbaGodzin, lk_grupy, wsp_lk) VALUES
  (1, 'K1', 's', 'Analiza', 1, 1, 42, 2, 1, 1, 1, 2026, 0,        30, 2, 1,   15, 2, 1.5,  0, 0, 1,  0, 0, 1,  0, 0, 1),
  (2, 'K2', 's', 'Bazy danych', 1, 2, 54, 2, 1, 1, 1, 2026, 1,    20, 1, 1.2,  0, 0, 1,   15, 3, 1,  0, 0, 1,  0, 0, 1),
  (3, 'K3', 's', 'Tylko LK', 1, 3, 20, 2, 2, 1, 1, 2026, 0,        0, 0, 1,    0, 0, 1,    0, 0, 1,  0, 0, 1, 10, 2, 1),
  (4, 'K4', 's', 'Bez godzin', 1, 1, 100, 2, 1, 1, 1, 2026, 0,     0, 0, 1,    0, 0, 1,    0, 0, 1,  0, 0, 1,  0, 0, 1),
  (5, 'K5', 'a', 'Pusty współczynnik', 1, 1, 30, 2, 1, 1, 1, 2026, 0, 30, 1, 1, 10, 1, NULL, 0, 0, 1, 0, 0, 1, 0, 0, 1),
  (6, 'K6', 'd', 'Doktoranckie', 1, 1, 41, 2, 1, 1, 1, 2026, 0,   10, 1, 1,    0, 0, 1,    0, 0, 1,  0, 0, 1,  0, 0, 1),
  (7, 'K7', 's', 'Dla zarządzania', 1, 1, 30, 3, 1, 1, 1, 2026, 0, 15, 1, 1,   0, 0, 1,    0, 0, 1,  0, 0, 1,  0, 0, 1),
  (8, 'K8', 's', 'Inny rok', 1, 1, 30, 2, 1, 1, 1, 2025, 0,       30, 1, 1,    0, 0, 1,    0, 0, 1,  0, 0, 1,  0, 0, 1),
  (9, 'K9', 's', 'Obcy wydział', 2, 1, 30, 2, 1, 3, 1, 2026, 0,   30, 1, 1,    0, 0, 1,    0, 0, 1,  0, 0, 1,  0, 0, 1),
  (10, 'K10', 's', 'Algebra', 1, 1, 30, 2, 1, 1, 1, 2026, 0,       0, 0, 1,   10, 1, 1.333, 0, 0, 1, 0, 0, 1,  0, 0, 1),
  (11, 'K11', 'a', 'Angielski letni', 1, 2, 30, 2, 1, 1, 1, 2026, 1, 0, 0, 1,  30, 1, 1,    0, 0, 1, 8, 2, 1.25, 0, 0, 1);
)";

// The report's template from reports/ laid out on a run's data.
Pages layOut(const char* key, const ReportData& data)
{
    // The key must be one the catalogue knows, because the template name is read from the result
    // straight away.
    const ReportDefinition* report = ReportCatalog::find(QString::fromLatin1(key));
    ReportEngine engine;
    // The template is found relative to this source file, two directories up and then in reports/,
    // so the source tree has to be where it was at build time.
    engine.loadTemplate(QFileInfo(QStringLiteral(__FILE__))
                            .dir()
                            .absoluteFilePath(QStringLiteral("../../reports/") + report->templateName + ".zrt"));
    // Data sources and variables must all be set before prepare(), which lays the pages out from
    // them.
    for (const AliasData& a : data.aliases)
        engine.setDataSource(a.alias, std::make_shared<AliasDataSource>(a));
    for (auto it = data.variables.begin(); it != data.variables.end(); ++it)
        engine.setVariable(it.key(), it.value());
    return engine.prepare();
}

// the texts printed on the line of the given text, left to right
QStringList lineOf(const Page& page, const QString& text)
{
    // The anchor text should be unique on the page. Where a description is printed on several
    // lines, the tests anchor on an amount instead.
    const PageItem* anchor = find(page, text);
    // A missing text comes back as a one-element list naming it, so the caller's comparison fails
    // with a readable message instead of following a null pointer.
    if (!anchor)
        return {QStringLiteral("(no ") + text + u')'};
    // The pointers refer to items of the caller's page, which is not changed while they are in
    // use.
    std::vector<const PageItem*> line;
    // Two items share a line when their vertical centres differ by less than 0.5, so boxes of
    // different heights still match if they are centred alike. Empty cells are skipped, which is
    // why a test that cares about them has to count them itself.
    for (const PageItem& item : page.items)
        if (!item.text.isEmpty() && std::abs(item.rect.center().y() - anchor->rect.center().y()) < 0.5)
            line.push_back(&item);
    // The order of the items on the page need not be the reading order, so the line is sorted by
    // left edge before it is compared.
    std::sort(line.begin(), line.end(), [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
    QStringList out;
    for (const PageItem* item : line)
        out << item->text;
    return out;
}

// Runs the reports against a database filled with the fixture above. The query tests look at the
// returned rows and the statement tests pass the same kind of result on to layOut, so a wrong
// figure can be traced to the query or to the template.
class SettlementReportsTest : public DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        ensureGuiApplication(); // the templates measure text
        // This static function hides the one of the base class, so the base version has to be
        // called by name or its own set-up would be skipped.
        DatabaseTest::SetUpTestSuite();
    }
    // The fixture holds Polish letters, so it is decoded as UTF-8, as are the expected texts that
    // contain them.
    QString fixture() const override { return QString::fromUtf8(facultiesFixture); }

    // The teaching faculty is fixed at 1 (WE). The faculty taught for defaults to 2 (WM), and the
    // summary over all faculties passes std::nullopt instead.
    ReportData runReport(const char* key, int rok, int semestr, std::optional<int> dlaKogo = 2)
    {
        DatabaseConnection connection(db().settings());
        const ReportDefinition* report = ReportCatalog::find(QString::fromLatin1(key));
        EXPECT_TRUE(report) << key;
        return ReportRunner(connection).run(*report, {1, rok, semestr, dlaKogo, {}});
    }

    // An unknown column fails the test and gives an empty value, so the remaining checks still
    // run. The row is not checked here and must exist.
    static QVariant cell(const AliasData& a, int row, const char* column)
    {
        const int c = int(a.columns.indexOf(QString::fromLatin1(column)));
        EXPECT_GE(c, 0) << column;
        return c < 0 ? QVariant() : a.rows.at(row).at(c);
    }
    // Returns the column as text in row order, so one comparison covers the number of rows, their
    // order and their values.
    static QStringList columnOf(const AliasData& a, const char* column)
    {
        QStringList out;
        for (int r = 0; r < int(a.rows.size()); ++r)
            out << cell(a, r, column).toString();
        return out;
    }
};

TEST_F(SettlementReportsTest, RmwListsTheYearsCoursesForTheChosenFacultySummerFirst)
{
    // Semester 1 asks for the whole year: summer courses come first and the winter ones follow.
    // Semester 0, further down, gives winter alone.
    const ReportData summer = runReport("rmw", 2026, 1);
    EXPECT_EQ(cell(*summer.alias(QStringLiteral("DBXQuery1")), 0, "opis").toString(), QStringLiteral("Wydział Elektryczny"));
    EXPECT_EQ(cell(*summer.alias(QStringLiteral("DBXQuery3")), 0, "opis").toString(), QStringLiteral("Wydział Mechaniczny"));
    EXPECT_EQ(summer.variables, (QMap<QString, int>{{"varRok", 2026}, {"varSemestr", 1}}));
    const AliasData& rows = *summer.alias(QStringLiteral("DBXQuery2"));
    // summer by kind, then winter by kind, level and name; left out: no hours at all, a form with an empty
    // coefficient, another faculty taught for, another year, another teaching faculty
    EXPECT_EQ(columnOf(rows, "nazwa"), (QStringList{"Angielski letni", "Bazy danych", "Doktoranckie", "Algebra",
                                                    "Analiza", "Tylko LK"}));
    // The list of six equal values checks the row count as well as the faculty.
    EXPECT_EQ(columnOf(rows, "dlakogo"), QStringList(6, QStringLiteral("WM")));
    EXPECT_EQ(cell(rows, 0, "xopis").toString(), QStringLiteral("Wydział Mechaniczny"));
    EXPECT_EQ(cell(rows, 0, "kod").toString(), QStringLiteral("K11")); // the course's own columns come along

    // The row field is the position in the list of names checked above, so a change in the sort
    // order means renumbering these entries. The five doubles are hours after the coefficient,
    // with any lecture bonus included; pwgw is the plain product of hours and groups.
    struct Expected {
        int row;
        double w, c, l, p, lk;
        int pwgw;
    } expected[] = {
        {1, 26, 0, 45, 0, 0, 20},    // 54 students: 2 bonus hours, once, on 20 h × 1.2
        {2, 10, 0, 0, 0, 0, 10},     // 41 students: no bonus yet
        {3, 0, 13.33, 0, 0, 0, 0},   // 10 h × 1.333
        {4, 61, 45, 0, 0, 0, 60},    // 42 students: 1 bonus hour whatever the two groups
        {5, 0, 0, 0, 0, 20, 0},      // computer classes only: listed
        {0, 0, 30, 0, 20, 0, 0},     // 8 h × 2 × 1.25 projects
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(cell(rows, e.row, "nazwa").toString().toStdString());
        EXPECT_DOUBLE_EQ(cell(rows, e.row, "LGDOw").toDouble(), e.w);
        // The comparison is nearly exact, so the query itself must deliver two decimals: 10 ×
        // 1.333 is 13.33 and has to arrive that way.
        EXPECT_DOUBLE_EQ(cell(rows, e.row, "LGDOc").toDouble(), e.c);
        EXPECT_DOUBLE_EQ(cell(rows, e.row, "LGDOl").toDouble(), e.l);
        EXPECT_DOUBLE_EQ(cell(rows, e.row, "LGDOp").toDouble(), e.p);
        EXPECT_DOUBLE_EQ(cell(rows, e.row, "LGDOlk").toDouble(), e.lk);
        // Neither coefficient nor bonus enters here. For "Bazy danych" it is 20 × 1 = 20, while
        // LGDOw is 20 × 1.2 + 2 = 26.
        EXPECT_EQ(cell(rows, e.row, "pwgw").toInt(), e.pwgw);
        EXPECT_EQ(cell(rows, e.row, "czyPokazac").toInt(), 1);
    }
    // Plain hours of the other forms: 10 × 2 = 20 computer hours for "Tylko LK", and 15 × 3 = 45
    // laboratory hours for "Bazy danych".
    EXPECT_EQ(cell(rows, 5, "plkgw").toInt(), 20);
    EXPECT_EQ(cell(rows, 1, "plgw").toInt(), 45);

    // the winter run takes the winter courses only
    const ReportData winterRun = runReport("rmw", 2026, 0);
    const AliasData& winter = *winterRun.alias(QStringLiteral("DBXQuery2"));
    EXPECT_EQ(columnOf(winter, "nazwa"), (QStringList{"Doktoranckie", "Algebra", "Analiza", "Tylko LK"}));
    EXPECT_EQ(columnOf(winter, "letnizimowy"), QStringList(4, QStringLiteral("0")));
}

TEST_F(SettlementReportsTest, CommissionedClassesPriceEachFixedLineAtTheYearsRate)
{
    // The semester passed here has no effect on the lines: the sums below take in courses of both
    // semesters, and varSemestr is not among the variables.
    const ReportData data = runReport("zajecia-zlecane", 2026, 1);
    EXPECT_EQ(data.variables, (QMap<QString, int>{{"varRok", 2026}}));
    EXPECT_EQ(cell(*data.alias(QStringLiteral("DBXQuery3")), 0, "opis").toString(), QStringLiteral("Wydział Mechaniczny"));
    const AliasData& lines = *data.alias(QStringLiteral("DBXQuery2"));
    // the line of a kind without a rodzaj_studiow row is left out; 'd' has courses but no line
    const struct {
        const char* rodzaj;
        const char* stopien;
        const char* opis;
        double totwsp, procent, khBaza;
    } expected[] = {
        // both semesters: 30 lecture hours (the empty tutorial coefficient counts 0), 30 tutorial and 20 project hours;
        // no 2026 multiplier for 'a' (2025's does not count): the kind's default
        {"a", "1", "Studia anglojęzyczne", 80, 1.5, 380},
        {"nsz", "1", "Studia niestacjonarne zaoczne", 0, 1.2, 380},
        // 60 + 1 + 45, 24 + 2 + 45, 13.33 and a course without hours
        {"s", "1", "Studia stacjonarne", 190.33, 1.1, 380},
        {"s", "2", "Studia stacjonarne", 20, 1.1, 380},
    };
    // The size is asserted before the loop, because the loop reads a row for every expected entry.
    ASSERT_EQ(lines.rows.size(), std::size(expected));
    for (int r = 0; r < int(std::size(expected)); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(cell(lines, r, "rodzaj").toString(), QString::fromLatin1(expected[r].rodzaj));
        EXPECT_EQ(cell(lines, r, "stopien").toString(), QString::fromLatin1(expected[r].stopien));
        EXPECT_EQ(cell(lines, r, "opisRMW").toString(), QString::fromUtf8(expected[r].opis));
        // Totals are sums of fractional hours, so they are compared with a small tolerance rather
        // than exactly.
        EXPECT_NEAR(cell(lines, r, "totwsp").toDouble(), expected[r].totwsp, 1e-9);
        EXPECT_NEAR(cell(lines, r, "procent").toDouble(), expected[r].procent, 1e-9);
        EXPECT_NEAR(cell(lines, r, "khBaza").toDouble(), expected[r].khBaza, 1e-9);
    }

    // an empty rate and a year without a rate both price at 357 with the kinds' defaults
    for (int year : {2027, 2028}) {
        // Neither year has courses, yet the four fixed lines still appear with 0 hours. The
        // multiplier 1.10 for 's' belongs to 2026 and must not carry over, so 's' shows its
        // default of 1.
        const ReportData run = runReport("zajecia-zlecane", year, 0);
        const AliasData& empty = *run.alias(QStringLiteral("DBXQuery2"));
        EXPECT_EQ(columnOf(empty, "khBaza"), QStringList(4, QStringLiteral("357"))) << year;
        EXPECT_EQ(columnOf(empty, "procent"), (QStringList{"1.5", "1.2", "1", "1"})) << year;
        EXPECT_EQ(columnOf(empty, "totwsp"), QStringList(4, QStringLiteral("0"))) << year;
    }
    // Compared as text, so a rate that had picked up extra digits on the way, such as 380.119995,
    // would fail.
    const ReportData grosze = runReport("zajecia-zlecane", 2029, 0);
    EXPECT_EQ(columnOf(*grosze.alias(QStringLiteral("DBXQuery2")), "khBaza"), QStringList(4, QStringLiteral("380.12")));
}

TEST_F(SettlementReportsTest, SummaryForTheTeachingFacultyTotalsTheSemesterPerFacultyKindAndLevel)
{
    // No faculty is chosen, so the rows cover each faculty taught for. Faculty 3 (WZ) shows up
    // here, while the two reports above leave it out.
    const ReportData data = runReport("zzwr", 2026, 0, std::nullopt);
    EXPECT_EQ(data.variables, (QMap<QString, int>{{"varRok", 2026}, {"varSemestr", 0}}));
    const AliasData& rows = *data.alias(QStringLiteral("DBXQuery2"));
    // These three columns together are the key of a row: faculty, kind, level. The totals below
    // follow the same order.
    EXPECT_EQ(columnOf(rows, "DlaKogo"), (QStringList{"WM", "WM", "WM", "WM", "WZ"}));
    EXPECT_EQ(columnOf(rows, "RodzStud"), (QStringList{"a", "d", "s", "s", "s"}));
    EXPECT_EQ(columnOf(rows, "StopStud"), (QStringList{"1", "1", "1", "2", "1"}));
    // no lecture bonus: 60 + 45 and 13.33 share a cell; the empty tutorial coefficient counts 0
    const double totals[] = {30, 10, 118.33, 20, 15};
    for (int r = 0; r < 5; ++r)
        EXPECT_NEAR(cell(rows, r, "TotWsp").toDouble(), totals[r], 1e-9) << r;

    // Unlike the commissioned classes, this report has no rate row at all for a year missing from
    // stawki, so 2028 expects an empty list. A row with an empty rate still gives 357.
    const struct {
        int year;
        QStringList rate;
    } rates[] = {{2026, {"380"}}, {2027, {"357"}}, {2028, {}}, {2029, {"380.12"}}};
    for (const auto& r : rates) {
        const ReportData run = runReport("zzwr", r.year, 0, std::nullopt);
        EXPECT_EQ(columnOf(*run.alias(QStringLiteral("DBXQuery3")), "khBaza"), r.rate) << r.year;
        // The fixture has courses of the teaching faculty only in 2025 and 2026, so the other
        // years must give a rate without any course rows.
        if (r.year != 2026) {
            EXPECT_TRUE(run.alias(QStringLiteral("DBXQuery2"))->rows.empty());
        }
    }
}

TEST_F(SettlementReportsTest, RmwStatementGroupsBySemesterAndTotalsFourForms)
{
    const Pages pages = layOut("rmw", runReport("rmw", 2026, 1));
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages[0];
    const QStringList t = texts(page);
    EXPECT_EQ(t.mid(0, 6), (QStringList{"Rozliczenie zajęć zlecanych w roku akademickim 2026/2027 za semestr letni",
                                        "Formularz A1", "Wydział realizujący: ", "Wydział Elektryczny",
                                        "Wydział zlecający: ", "Wydział Mechaniczny"}));
    // the semester headers stand above their courses, summer first
    EXPECT_EQ(lineOf(page, QStringLiteral("semestr letni")), QStringList{QStringLiteral("semestr letni")});
    // A smaller top edge is higher on the page. The text must be present, since the result of find
    // is used directly.
    const auto top = [&](const char* text) { return find(page, QString::fromUtf8(text))->rect.top(); };
    EXPECT_LT(top("semestr letni"), top("Angielski letni"));
    // The last summer course has to stand above the winter header, which shows that the groups do
    // not mix.
    EXPECT_LT(top("Bazy danych"), top("semestr zimowy"));
    EXPECT_LT(top("semestr zimowy"), top("Doktoranckie"));
    // Lp, level, kind, name, plan W C L P, students, then gr./wsp./g.obl. of W, Ć, L, P
    EXPECT_EQ(lineOf(page, QStringLiteral("Analiza")),
              (QStringList{"3", "I", "s", "Analiza", "30", "15", "0", "0", "42", "2", "1,00", "61", "2", "1,50", "45",
                           "0", "1,00", "0", "0", "1,00", "0"}));
    // Numbering starts again with each semester: this is the sixth course on the page but the
    // fourth of the winter group.
    EXPECT_EQ(lineOf(page, QStringLiteral("Tylko LK")).mid(0, 4), (QStringList{"4", "II", "s", "Tylko LK"}));
    EXPECT_EQ(lineOf(page, QStringLiteral("Doktoranckie")).mid(1, 2), (QStringList{"I", "d"}));
    // computer classes (20 h) count in neither the grand total nor the per-form sums
    EXPECT_EQ(lineOf(page, QStringLiteral("Łącznie:")), (QStringList{"Łącznie:", "250,33"}));
    // Per form, lectures give 26 + 10 + 61 = 97, tutorials 30 + 13.33 + 45 = 88.33, laboratories
    // 45 and projects 20. Together they make the grand total of 250.33. The trailing space belongs
    // to the printed label.
    EXPECT_EQ(lineOf(page, QStringLiteral("Razem: ")), (QStringList{"g.obl.", "Razem: ", "97,00", "88,33", "45", "20,00"}));
    EXPECT_TRUE(t.contains(QStringLiteral("str 1/1")));
    EXPECT_TRUE(t.contains(QStringLiteral("Dziekan wydziału zlecającego")));

    // The winter statement must drop the summer header together with its courses, not leave an
    // empty group behind.
    const Pages winter = layOut("rmw", runReport("rmw", 2026, 0));
    ASSERT_EQ(winter.size(), 1u);
    const QStringList w = texts(winter[0]);
    EXPECT_FALSE(w.contains(QStringLiteral("semestr letni")));
    EXPECT_FALSE(w.contains(QStringLiteral("Bazy danych")));
    EXPECT_EQ(w.value(0), QStringLiteral("Rozliczenie zajęć zlecanych w roku akademickim 2026/2027 za semestr zimowy"));
}

TEST_F(SettlementReportsTest, CommissionedClassesStatementPricesLinesAndTotalsUnroundedAmounts)
{
    const Pages pages = layOut("zajecia-zlecane", runReport("zajecia-zlecane", 2026, 0));
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages[0];
    const QStringList t = texts(page);
    EXPECT_EQ(t.mid(0, 4), (QStringList{"Formularz Z1", "Rozliczenie zajęć zlecanych w roku akademickim  2026/2027",
                                        "Wydział realizujący: Wydział Elektryczny",
                                        "Wydział zlecający: Wydział Mechaniczny"}));
    // The unit price is the year's rate times the multiplier of the kind, 380 × 1.5 = 570, and the
    // amount is 80 × 570 = 45600.
    EXPECT_EQ(lineOf(page, QStringLiteral("Studia anglojęzyczne")),
              (QStringList{"Studia anglojęzyczne", "I", "80,00", "x", "570,00", "zł =", "45600,00", "zł "}));
    // a line without courses: 0 hours, priced at the year's rate
    EXPECT_EQ(lineOf(page, QStringLiteral("Studia niestacjonarne zaoczne")).mid(2, 5),
              (QStringList{"0,00", "x", "456,00", "zł =", "0,00"}));
    // 190.33 h × 380 × 1.10 and 20 h at the same rate
    EXPECT_EQ(lineOf(page, QStringLiteral("79557,94")).mid(0, 5),
              (QStringList{"Studia stacjonarne", "I", "190,33", "x", "418,00"}));
    // Both 's' lines carry the same description, so each is found by its amount: 190.33 × 418 =
    // 79557.94 and 20 × 418 = 8360.
    EXPECT_EQ(lineOf(page, QStringLiteral("8360,00")).mid(1, 2), (QStringList{"II", "20,00"}));
    // Hours add up as 80 + 0 + 190.33 + 20 = 290.33, and amounts as 45600 + 0 + 79557.94 + 8360 =
    // 133517.94.
    EXPECT_EQ(lineOf(page, QStringLiteral("Razem do rozliczenia:     ")),
              (QStringList{"Razem do rozliczenia:     ", "290,33", "godziny za", "133517,94", " zł "}));
    EXPECT_TRUE(t.contains(QStringLiteral("Akceptuję do rozliczenia:")));
    EXPECT_TRUE(t.contains(QStringLiteral("Dziekan wydziału realizującego")));
    EXPECT_FALSE(t.contains(QStringLiteral("Studia doktoranckie")));

    // the total amount adds the unrounded products: 3 × 3.333 zł prints 10,00, not 9,99
    ReportData thirds;
    // This data is built by hand, without the database, because the rounding case needs a rate of
    // 0.3333. It supplies the three aliases with the columns that a run of the report would fill.
    thirds.variables = {{"varRok", 2026}};
    thirds.aliases = {{QStringLiteral("DBXQuery1"), {"opis"}, {{QStringLiteral("A")}}},
                      {QStringLiteral("DBXQuery3"), {"opis"}, {{QStringLiteral("B")}}},
                      {QStringLiteral("DBXQuery2"), {"totwsp", "stopien", "rodzaj", "opisRMW", "procent", "khBaza"}, {}}};
    // Each kind makes one line of 10 × 0.3333 × 1 = 3.333. The kind doubles as the description, so
    // the first line can be found by the text "a".
    for (const char* kind : {"a", "d", "s"})
        thirds.aliases[2].rows.push_back({10.0, QStringLiteral("1"), QString::fromLatin1(kind), QString::fromLatin1(kind),
                                          1.0, 0.3333});
    const Pages rounded = layOut("zajecia-zlecane", thirds);
    ASSERT_EQ(rounded.size(), 1u);
    // Position 6 is the amount, after description, level, hours, "x", unit price and "zł =".
    // value() gives an empty text if the line is shorter, so a broken layout fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(lineOf(rounded[0], QStringLiteral("a")).value(6), QStringLiteral("3,33"));
    // The exact sum is 9.999, which prints as 10,00; adding the printed 3,33 three times would
    // give 9,99.
    EXPECT_EQ(lineOf(rounded[0], QStringLiteral("Razem do rozliczenia:     ")).value(3), QStringLiteral("10,00"));
}

TEST_F(SettlementReportsTest, SummaryCrossTablePutsFacultiesInRowsAndKindAndLevelInColumns)
{
    const Pages pages = layOut("zzwr", runReport("zzwr", 2026, 0, std::nullopt));
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages[0];
    const QStringList t = texts(page);
    EXPECT_EQ(t.mid(0, 5), (QStringList{"Formularz ZB", "Zestawienie Zbiorcze dla Wydziału Realizującego",
                                        "Zajęcia realizowne przez: Wydział Elektryczny", "stawka kh: 380zł.",
                                        "Rok akademicki: 2026/2027 Sprawodzanie za okres: zimowy "}));
    // Kind 's' has two levels but is expected once, as one header over both of its columns.
    QStringList kinds = lineOf(page, QStringLiteral("a"));
    kinds.removeAll(QStringLiteral("Dla wydziału")); // the corner may span the header rows
    EXPECT_EQ(kinds, (QStringList{"a", "d", "s"}));
    // the cell of two courses sums them; a faculty without courses of a kind and level prints nothing there
    EXPECT_EQ(lineOf(page, QStringLiteral("WM")), (QStringList{"WM", "30,00", "10,00", "118,33", "20,00"}));
    // lineOf leaves out empty texts, so the blank cells of this row are counted separately, with
    // the same 0.5 tolerance.
    const PageItem* wz = find(page, QStringLiteral("WZ"));
    ASSERT_TRUE(wz);
    int emptyCells = 0;
    for (const PageItem& item : page.items)
        if (std::abs(item.rect.center().y() - wz->rect.center().y()) < 0.5 && item.text.isEmpty())
            ++emptyCells;
    // The table has four columns: a 1, d 1, s 1 and s 2. WZ has hours only under s 1, which leaves
    // three blank cells.
    EXPECT_EQ(emptyCells, 3);
    EXPECT_EQ(lineOf(page, QStringLiteral("WZ")), (QStringList{"WZ", "15,00"}));
    // Only the s 1 column has hours from both faculties: 118.33 + 15 = 133.33. The other totals
    // repeat the WM row.
    EXPECT_EQ(lineOf(page, QStringLiteral("Razem:")), (QStringList{"Razem:", "30,00", "10,00", "133,33", "20,00"}));
    EXPECT_TRUE(find(page, QStringLiteral("Razem:"))->style.bold);
    EXPECT_TRUE(t.contains(QStringLiteral("zw        zajęcia wyrównawcze")));
    EXPECT_TRUE(t.contains(QStringLiteral("Dziekan  Wydziału realizującego")));

    // a semester without courses prints the title only; a year whose rate is empty prints 357, a year
    // without a rate prints none
    const QStringList empty = texts(pageAt(layOut("zzwr", runReport("zzwr", 2027, 0, std::nullopt))));
    // Texts 3 and 4 are the rate and the period, at the same positions as on the filled page
    // above.
    EXPECT_EQ(empty.mid(3, 2), (QStringList{"stawka kh: 357zł.", "Rok akademicki: 2027/2028 Sprawodzanie za okres: zimowy "}));
    EXPECT_EQ(empty.size(), 6) << empty.join(u'|').toStdString(); // and the dean's signature in the footer
    // The label and the unit stay in place around the missing rate.
    EXPECT_TRUE(texts(pageAt(layOut("zzwr", runReport("zzwr", 2028, 0, std::nullopt))))
                    .contains(QStringLiteral("stawka kh: zł.")));
    // a rate kept in single precision prints as typed
    EXPECT_TRUE(texts(pageAt(layOut("zzwr", runReport("zzwr", 2029, 0, std::nullopt))))
                    .contains(QStringLiteral("stawka kh: 380,12zł.")));
}

TEST_F(SettlementReportsTest, BatchToolWritesTheThreeStatementsToPdfAndXlsx)
{
    ReportsWorkDir dir;
    ASSERT_TRUE(dir.isValid()) << dir.error().toStdString();
    // Each entry gives the report's own options, some texts the PDF must contain, and one total to
    // look for in the spreadsheet. The PDF prints the total with a decimal comma, while the
    // spreadsheet check needs the point.
    const struct {
        QStringList args;
        QStringList printed;
        const char* number; // a total that is a numeric cell of the spreadsheet
    } runs[] = {
        {{"--report", "rmw", "--for-faculty", "2", "--semester", "1"}, {"Formularz A1", "Angielski letni", "250,33"}, "250.33"},
        {{"--report", "zajecia-zlecane", "--for-faculty", "2", "--semester", "0"},
         {"Formularz Z1", "Zestawienie zbiorcze", "133517,94"}, "133517.94"},
        {{"--report", "zzwr", "--semester", "0"}, {"Formularz ZB", "Razem:", "133,33", "Legenda:"}, "133.33"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.args.join(u' ').toStdString());
        // All runs write to the same two names in one directory, so each result has to be read
        // before the next run replaces it.
        const QString pdf = dir.filePath(QStringLiteral("out.pdf")), xlsx = dir.filePath(QStringLiteral("out.xlsx"));
        // Giving --output twice makes one run write both formats, so PDF and spreadsheet come from
        // the same call of the tool.
        const BatchRun run = runBatchTool(db(), dir, QStringList{"--year", "2026", "--output", pdf, "--output", xlsx} + r.args);
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        const QString text = pdfText(pdf);
        for (const QString& p : r.printed)
            EXPECT_TRUE(text.contains(p)) << p.toStdString() << "\n" << text.toStdString();
        // The cell must hold a number: a total written as text is not a float and would not match.
        // Each of the three totals has a fraction, so it reads back as a float and not as a whole
        // number.
        EXPECT_EQ(xlsxFacts(xlsx, QStringLiteral("print(any(isinstance(c.value, float) and abs(c.value - %1) < 1e-6 "
                                                 "for r in ws.iter_rows() for c in r))")
                                      .arg(QString::fromLatin1(r.number))),
                  QStringLiteral("True"));
        // The directory may hold nothing beyond the two outputs and zep3.ini, so a leftover
        // temporary file would fail the run.
        EXPECT_EQ(dir.written(), (QStringList{"out.pdf", "out.xlsx", "zep3.ini"}));
    }
}

} // namespace
