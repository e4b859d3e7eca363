/*
 * Runs report definitions against a small database of courses, faculties and assigned hours, and
 * compares the resulting cells with figures worked out from the inserted rows. A definition's
 * parameters are bound and its SQL texts are found before the first query goes out; the rows of
 * each query then sit in the result under that query's alias, where the tests look them up by
 * column name. The tests of bindings and of SQL includes need no database. The later tests watch
 * server sessions to see when a report's own connection opens and closes.
 */
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/TZEPMainDataModule.h"
#include "reports/run/ReportCatalog.h"
#include "reports/run/ReportDefinitionError.h"
#include "reports/run/ReportRunner.h"
#include "reports/run/ReportSql.h"
#include "support/DatabaseTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSqlQuery>
#include <QThread>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Courses of faculty 1, winter 2026, each showing one case of the check.
const char* coverageFixture = R"(
INSERT INTO wydzial (idWydzial, opis, skrot) VALUES (1, 'Wydział Elektryczny', 'WE'), (2, 'Wydział Mechaniczny', 'WM');
INSERT INTO przedmiot (idPrzedmiot, kod, rodzaj, nazwa, idWydzial, semestr, liczbaStudentow, wydzial_dla, stopien,
  idZaklad, idUser, rok, letnizimowy, w_liczbaGodzin, w_grupy, w_g, c_liczbaGodzin, c_grupy, c_g, wsp_w, wsp_c)
  VALUES (1, 'K1', 's', 'Covered exactly', 1, 1, 30, 1, 1, 1, 1, 2026, 0, 30, 1, 30, 15, 2, 30, 1, 1),
         (2, 'K2', 's', 'No lecturers', 1, 1, 30, 2, 2, 1, 1, 2026, 0, 30, 1, 30, 10, 2, 20, 1.333, 1.25),
         (3, 'K3', 's', 'Null tutorial hours', 1, 1, 30, 1, 1, 1, 1, 2026, 0, 30, 1, 30, 0, 0, 0, 1, 1),
         (4, 'K4', 's', 'Over assigned', 1, 1, 30, 1, 1, 1, 1, 2026, 0, 30, 1, 30, 0, 0, 0, 1, 1),
         (5, 'K5', 's', 'Deleted person', 1, 1, 30, 1, 1, 1, 1, 2026, 0, 30, 1, 30, 0, 0, 0, 1, 1),
         (6, 'K6', 's', 'Faculty that does not exist', 1, 1, 30, 99, 1, 1, 1, 2026, 0, 30, 1, 30, 0, 0, 0, 1, 1),
         (7, 'K7', 's', 'Summer course', 1, 1, 30, 1, 1, 1, 1, 2026, 1, 30, 1, 30, 0, 0, 0, 1, 1),
         (8, 'K8', 's', 'Another year person covers it', 1, 1, 30, 1, 1, 1, 1, 2026, 0, 10, 1, 10, 0, 0, 0, 1, 1);
INSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, idUser, rok)
  VALUES (1, 'Jan', 'Kowalski', 240, 1, 1, 3, 3, 1, '2026'), (2, 'Ewa', 'Nowak', 240, 1, 2, 3, 3, 1, '2019');
INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, c_g, p_g, l_g, l_lk, wydzial) VALUES
  (1, 1, 30, 30, 0, 0, 0, '1'),
  (3, 1, 30, NULL, 0, 0, 0, '1'),
  (4, 1, 20, 0, 0, 0, 0, '1'), (4, 2, 20, 0, 0, 0, 0, '1'),
  (5, 1, 20, 0, 0, 0, 0, '1'), (5, 77, 10, 0, 0, 0, 0, '1'),
  (8, 2, 10, 0, 0, 0, 0, '2');
)";

class ReportRunnerTest : public DatabaseTest {
protected:
    // The inserts hold Polish letters, so they are decoded as UTF-8; as Latin-1, each ł would
    // become two characters and the faculty names would not compare equal.
    QString fixture() const override { return QString::fromUtf8(coverageFixture); }

    // The semester follows letnizimowy in the fixture: 0 takes the winter courses, 1 the summer
    // one.
    ReportData runCheck(int semestr = 0)
    {
        // This connection closes when the call returns, so callers read the cells with no
        // connection behind them: the result has to hold its own values.
        DatabaseConnection connection(db().settings());
        const ReportDefinition* report = ReportCatalog::find(QStringLiteral("sprawdz-pokrycie"));
        EXPECT_TRUE(report);
        return ReportRunner(connection).run(*report, {1, 2026, semestr, {}, {}});
    }

    // Looks a cell up by its column's name, so the order of columns in a SELECT can change without
    // touching the tests. The name must be one the query returns, in the same letter case.
    static QVariant cell(const AliasData& a, int row, const char* column)
    {
        return a.rows.at(row).at(a.columns.indexOf(QString::fromLatin1(column)));
    }
};

TEST_F(ReportRunnerTest, DataCheckListsExactlyTheCoursesWhoseHoursDiffer)
{
    const ReportData data = runCheck();
    // Fatal on purpose: the lines below dereference what alias() finds, so both results have to be
    // there first.
    ASSERT_EQ(data.aliases.size(), 2);
    EXPECT_EQ(cell(*data.alias(QStringLiteral("DBXQuery1")), 0, "opis").toString(), QStringLiteral("Wydział Elektryczny"));
    const AliasData& rows = *data.alias(QStringLiteral("DBXQuery2"));
    QStringList names;
    for (int r = 0; r < int(rows.rows.size()); ++r)
        names << cell(rows, r, "nazwa").toString();
    // by name; covered, summer, unknown-faculty and covered-by-another-year courses are absent
    EXPECT_EQ(names, (QStringList{"Deleted person", "No lecturers", "Null tutorial hours", "Over assigned"}));

    // These row numbers rest on the order by name checked just above; a fixture course whose name
    // sorts between these four would shift them.
    const int deleted = 0, none = 1, nulls = 2, over = 3;
    EXPECT_EQ(cell(rows, deleted, "owh").toInt(), 20); // the hours of a person whose row is gone do not count
    // With no assignment rows there is nothing to sum, so the hours are null and not 0. The course
    // must still count as differing from its 50 planned hours.
    EXPECT_TRUE(cell(rows, none, "owh").isNull());
    // The course belongs to faculty 1 but is taught for faculty 2 (wydzial_dla), and it is the
    // latter's short name that is shown.
    EXPECT_EQ(cell(rows, none, "dlakogo").toString(), QStringLiteral("WM"));
    // 30 h × 1.333 + 20 h × 1.25, rounded to hundredths; less the 50 planned hours
    EXPECT_DOUBLE_EQ(cell(rows, none, "totwsp").toDouble(), 64.99);
    // 39.99 + 25 = 64.99, and 64.99 − 50 = 14.99.
    EXPECT_DOUBLE_EQ(cell(rows, none, "przyrgodz").toDouble(), 14.99);
    // The lecture hours of this course agree, 30 planned and 30 assigned, and no tutorials are
    // planned. It is listed because its one assignment has a NULL in c_g, which leaves the
    // assigned tutorial hours null against a planned 0.
    EXPECT_EQ(cell(rows, nulls, "pcgw").toInt(), 0);
    EXPECT_TRUE(cell(rows, nulls, "och").isNull());
    // Two people with 20 hours each make 40 against 30 planned, so too many hours are reported
    // just as too few are.
    EXPECT_EQ(cell(rows, over, "owh").toInt(), 40);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(cell(rows, r, "OKOK").toInt(), 0);
    // The whole map is compared, so a further variable added to the run would fail here too.
    EXPECT_EQ(data.variables, (QMap<QString, int>{{"varRok", 2026}, {"varSemestr", 0}}));

    // the summer run takes the other semester's course
    const ReportData summer = runCheck(1);
    const AliasData& summerRows = *summer.alias(QStringLiteral("DBXQuery2"));
    // Course 7 is the one fixture row with letnizimowy 1, and nobody is assigned to it, so its 30
    // planned hours differ.
    ASSERT_EQ(summerRows.rows.size(), 1u);
    EXPECT_EQ(cell(summerRows, 0, "nazwa").toString(), QStringLiteral("Summer course"));
}

TEST_F(ReportRunnerTest, FourByteCharactersSurviveASaveAndAReport)
{
    // a mathematical letter and an emoji: four bytes each in UTF-8
    const QString name = QStringLiteral("Analiza \U0001D49C i \U0001F600");
    {
        // The module lives in its own block and is gone before the report runs. The report reads
        // through a new connection, so the name it finds has come back from the server and not
        // from the dataset's cache.
        TZEPMainDataModule dm(db().settings());
        CachedDataset& courses = dm.ClientDataSetPrzedmiotyWylicz();
        courses.setParam(QStringLiteral("rok"), 2026);
        courses.setParam(QStringLiteral("semestr"), 0);
        courses.setParam(QStringLiteral("idWydzial"), 1);
        courses.open();
        // Course 2 has no lecturers, so the check lists it whatever it is called. The edit below
        // applies to the row found here, hence the fatal assertion.
        ASSERT_TRUE(courses.locate(QStringLiteral("idPrzedmiot"), 2));
        courses.edit();
        courses.setValue(QStringLiteral("nazwa"), name);
        courses.post();
        ASSERT_EQ(courses.applyUpdates(0), 0);
    }
    const ReportData data = runCheck();
    const AliasData& rows = *data.alias(QStringLiteral("DBXQuery2"));
    QStringList names;
    for (int r = 0; r < int(rows.rows.size()); ++r)
        names << cell(rows, r, "nazwa").toString();
    // The new name also changes where the row sorts, so the test asks whether it is present and
    // not at which position.
    EXPECT_TRUE(names.contains(name)) << names.join(u'|').toStdString();
}

TEST_F(ReportRunnerTest, DataAsJsonKeepsNumbersAndNulls)
{
    const QJsonObject json = QJsonDocument::fromJson(runCheck().toJson()).object();
    EXPECT_EQ(json[QStringLiteral("variables")][QStringLiteral("varRok")].toInt(), 2026);
    const QJsonObject q2 = json[QStringLiteral("aliases")][QStringLiteral("DBXQuery2")].toObject();
    const QJsonArray columns = q2[QStringLiteral("columns")].toArray();
    // Row 1 by name is "No lecturers": its assigned hours are null while its planned hours are a
    // number, so one row shows both.
    const QJsonArray second = q2[QStringLiteral("rows")].toArray().at(1).toArray();
    // QJsonArray has no indexOf, so the column names go through a variant list to find each
    // position.
    const int owh = int(columns.toVariantList().indexOf(QStringLiteral("owh")));
    const int pwgw = int(columns.toVariantList().indexOf(QStringLiteral("pwgw")));
    EXPECT_TRUE(second.at(owh).isNull());
    // A number sent as the text "30" would fail here; JSON numbers of every width count as double
    // in Qt.
    EXPECT_TRUE(second.at(pwgw).isDouble());
    EXPECT_EQ(second.at(pwgw).toInt(), 30);
}

// Shows how a query's values are put together from three sources: names the run must supply,
// constants fixed in the definition, and optional names that become NULL when the run lacks them.
// A name outside these is not bound, even if the run has it: the first case leaves out parRok.
TEST(ReportQueryBindings, RunFixedAndOptionalParameters)
{
    ReportDefinition report;
    report.key = QStringLiteral("r");
    const QVariantMap run{{"parWydzial", 3}, {"parRok", 2026}};
    struct Case {
        const char* what;
        QStringList parameters;
        QVariantMap fixed;
        QStringList optional;
        QVariantMap expected; // empty: refused
    };
    // A NULL written as a constant is a value and is bound, while a required name the run lacks is
    // refused. A name given both ways is refused as well: with 3 from the run and 1 from the
    // definition, neither silently wins.
    const Case cases[] = {
        {"run and fixed", {"parWydzial"}, {{"rodzaj", "s"}, {"stopien", 1}}, {},
         {{"parWydzial", 3}, {"rodzaj", "s"}, {"stopien", 1}}},
        {"a fixed NULL", {}, {{"stopien", QVariant()}}, {}, {{"stopien", QVariant()}}},
        {"optional left open", {"parRok"}, {}, {"idOsoba"}, {{"parRok", 2026}, {"idOsoba", QVariant()}}},
        {"optional supplied", {}, {}, {"parWydzial"}, {{"parWydzial", 3}}},
        {"not supplied", {"parWydzial", "parDlaKogo"}, {}, {}, {}},
        {"both run and fixed", {"parWydzial"}, {{"parWydzial", 1}}, {}, {}},
    };
    for (const Case& c : cases) {
        ReportQuery query{QStringLiteral("Q"), QStringLiteral("DBXQuery1"), c.parameters, {}, c.fixed, c.optional};
        // An empty map marks a refusal, so a query that rightly binds nothing cannot be described
        // in this table.
        if (c.expected.isEmpty()) {
            EXPECT_THROW(ReportRunner::bindingsOf(report, query, run), ReportDefinitionError) << c.what;
        } else {
            EXPECT_EQ(ReportRunner::bindingsOf(report, query, run), c.expected) << c.what;
        }
    }
}

TEST_F(ReportRunnerTest, QueriesShareOneSqlTextWithTheirOwnConstants)
{
    ReportDefinition report;
    report.key = QStringLiteral("shared");
    const QString heading = QStringLiteral("SQLRaportSprawdzQ1");
    // The first two queries name the text through sqlName. The third leaves that out, and its
    // component name serves as the name of the text.
    report.queries = {{QStringLiteral("Q1"), QStringLiteral("DBXQuery1"), {}, heading, {{"parWydzial", 1}}},
                      {QStringLiteral("Q2"), QStringLiteral("DBXQuery2"), {}, heading, {{"parWydzial", 2}}},
                      {heading, QStringLiteral("DBXQuery3"), {QStringLiteral("parWydzial")}}};
    DatabaseConnection connection(db().settings());
    // The run is for faculty 2, yet the first query must still show faculty 1: its constant holds
    // whatever the run asks for. The third has no constant and follows the run.
    const ReportData data = ReportRunner(connection).run(report, {2, 2026, 0, {}, {}});
    EXPECT_EQ(cell(*data.alias(QStringLiteral("DBXQuery1")), 0, "opis").toString(), QStringLiteral("Wydział Elektryczny"));
    EXPECT_EQ(cell(*data.alias(QStringLiteral("DBXQuery2")), 0, "opis").toString(), QStringLiteral("Wydział Mechaniczny"));
    EXPECT_EQ(cell(*data.alias(QStringLiteral("DBXQuery3")), 0, "opis").toString(), QStringLiteral("Wydział Mechaniczny"));
}

TEST_F(ReportRunnerTest, AnUnsuppliedParameterStopsTheRunBeforeAnyQuery)
{
    // A copy, so that the changes below do not reach the catalogue's definition, which other tests
    // use.
    ReportDefinition report = *ReportCatalog::find(QStringLiteral("sprawdz-pokrycie"));
    // The second query gets the unmet parameter. Were parameters checked query by query during the
    // run, the first query would already have been sent.
    report.queries[1].parameters << QStringLiteral("parDlaKogo");
    // Makes an early stop visible: had the run got as far as its queries, the runner would hold a
    // connection of its own.
    report.ownConnection = true;
    DatabaseConnection connection(db().settings());
    ReportRunner runner(connection);
    try {
        runner.run(report, {1, 2026, 0, {}, {}});
        ADD_FAILURE() << "ran with a NULL";
    } catch (const ReportDefinitionError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("parDlaKogo"))) << e.message().toStdString();
    }
    EXPECT_FALSE(runner.ownConnection()); // nothing was opened
    // supplied, the same definition runs
    EXPECT_EQ(runner.run(report, {1, 2026, 0, 2, {}}).aliases.size(), 2);
}

TEST_F(ReportRunnerTest, AReportOfItsOwnConnectionKeepsItUntilTheNextRunOrTheEnd)
{
    ReportDefinition report = *ReportCatalog::find(QStringLiteral("sprawdz-pokrycie"));
    report.ownConnection = true;
    // Declared before the runner, so it is destroyed after it.
    DatabaseConnection main(db().settings());
    const qlonglong mainSession = main.serverSessionId();
    // Asks the server through the main connection, which can still answer once the session in
    // question has closed.
    auto sessionAlive = [&](qlonglong id) {
        QSqlQuery q = main.select(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = :id"),
                                  {{"id", id}});
        return q.next() && q.value(0).toInt() == 1;
    };
    // the server drops a closed session a moment after the client left
    auto sessionGone = [&](qlonglong id) {
        // Waits at most 100 × 20 ms, about two seconds, and stops as soon as the session has left
        // the list.
        for (int i = 0; i < 100 && sessionAlive(id); ++i)
            QThread::msleep(20);
        return !sessionAlive(id);
    };

    ReportRunner runner(main);
    const ReportData first = runner.run(report, {1, 2026, 0, {}, {}});
    EXPECT_EQ(first.alias(QStringLiteral("DBXQuery2"))->rows.size(), 4u);
    ASSERT_TRUE(runner.ownConnection());
    ASSERT_TRUE(runner.ownConnection()->isOpen());
    // Kept as a number, because the connection object it came from is replaced by the next run.
    const qlonglong firstSession = runner.ownConnection()->serverSessionId();
    EXPECT_NE(firstSession, mainSession);
    // the same session set-up as the program's connection
    QSqlQuery collation = runner.ownConnection()->select(QStringLiteral("SELECT @@collation_connection, @@sql_mode"));
    ASSERT_TRUE(collation.next());
    EXPECT_TRUE(collation.value(0).toString().endsWith(QStringLiteral("_polish_ci")));
    EXPECT_TRUE(collation.value(1).toString().contains(QStringLiteral("STRICT_TRANS_TABLES")));

    runner.run(report, {1, 2026, 1, {}, {}}); // the next run closes the first one's connection
    const qlonglong secondSession = runner.ownConnection()->serverSessionId();
    EXPECT_NE(secondSession, firstSession);
    EXPECT_TRUE(sessionGone(firstSession));
    EXPECT_TRUE(sessionAlive(secondSession));

    runner.endRun(); // the preview closed
    EXPECT_FALSE(runner.ownConnection());
    EXPECT_TRUE(sessionGone(secondSession));
    // Ending the run closes the report's connection alone; the program's own stays usable.
    EXPECT_TRUE(main.isOpen());
}

TEST(ReportSqlIncludes, FragmentsTakeTheirIncludeLinesAndFaultyIncludesAreRefusedByName)
{
    const QMap<QString, QString> fragments{
        {"Outer", "a AS (SELECT 1)\n  -- @include Inner\n"},
        {"Inner", ", b AS (SELECT 2)\n"},
        {"Self", "-- @include Self"},
        {"Ping", "-- @include Pong"},
        {"Pong", "x\n-- @include Ping"},
        {"ToMissing", "-- @include Missing"},
    };
    // Fragments come through a function, so expansion can be tested on texts held in memory. An
    // empty optional means there is no fragment of that name.
    const ReportSql::Fragments source = [&](const QString& name) -> std::optional<QString> {
        const auto found = fragments.constFind(name);
        return found == fragments.constEnd() ? std::nullopt : std::optional<QString>(*found);
    };
    struct Case {
        const char* what;
        QString text;
        QString expanded;         // empty: refused
        QStringList inTheMessage; // for a refusal
    };
    // An included text brings no extra blank line: Inner and Outer both end in a newline, yet the
    // result has a single one after each. The chain in a refusal starts with the query's own name.
    // Q is not among the fragments, so "Q → Q" also shows that a cycle is noticed before the text
    // is looked up.
    const Case cases[] = {
        {"nested, each fragment in place of its line", "WITH\n-- @include Outer\nSELECT * FROM b",
         "WITH\na AS (SELECT 1)\n, b AS (SELECT 2)\nSELECT * FROM b", {}},
        {"only a comment whose first word is @include",
         "-- @included here\n-- see @include Outer\nSELECT '-- @include Outer'",
         "-- @included here\n-- see @include Outer\nSELECT '-- @include Outer'", {}},
        {"a missing fragment", "SELECT 1\n-- @include Missing", {}, {"Q", "Missing"}},
        {"a missing fragment inside a fragment", "-- @include ToMissing", {}, {"Missing", "ToMissing"}},
        {"a fragment including itself", "-- @include Self", {}, {"Self → Self"}},
        {"a cycle through another fragment", "-- @include Ping", {}, {"Q → Ping → Pong → Ping"}},
        {"the query including itself", "-- @include Q", {}, {"Q → Q"}},
        {"a name reaching outside the folder", "-- @include ../../etc/passwd", {}, {"../../etc/passwd"}},
        {"no name", "--   @include  ", {}, {"Q"}},
    };
    for (const Case& c : cases) {
        // An empty expansion stands for a refusal, so a text that expands to nothing has no place
        // in this table.
        if (!c.expanded.isEmpty()) {
            EXPECT_EQ(ReportSql::expand("Q", c.text, source), c.expanded) << c.what;
            continue;
        }
        try {
            ReportSql::expand("Q", c.text, source);
            ADD_FAILURE() << "expanded: " << c.what;
        } catch (const ReportDefinitionError& e) {
            // Looks for the names and the chain alone, which leaves the wording around them free
            // to change.
            for (const QString& part : c.inTheMessage)
                EXPECT_TRUE(e.message().contains(part)) << c.what << ": " << e.message().toStdString();
        }
    }
}

TEST(ReportSqlIncludes, EveryQueryOfTheCatalogueLoadsWholeAndPartBPersonRowsAreWrittenOnce)
{
    // With the multiline option ^ matches at the start of every line, so an include left deep
    // inside a statement is found too.
    const QRegularExpression includeLine(QStringLiteral("^\\s*--\\s*@include\\b"),
                                         QRegularExpression::MultilineOption);
    for (const ReportDefinition& report : ReportCatalog::all()) {
        for (const ReportQuery& query : report.queries) {
            QString text;
            // The text is declared outside the macro so that it can be searched after loading; a
            // failure names the query by its component.
            ASSERT_NO_THROW(text = ReportRunner::sqlOf(query)) << query.componentName.toStdString();
            EXPECT_FALSE(text.contains(includeLine)) << query.componentName.toStdString();
        }
    }
    // part B and part D's staff page read the same expanded text of the person rows
    const QString rows = *ReportSql::load(QStringLiteral("PartBPersonRows"));
    EXPECT_TRUE(ReportSql::load(QStringLiteral("SQLRaportCzBQ2"))->contains(rows));
    EXPECT_TRUE(ReportSql::load(QStringLiteral("SQLreportDB"))->contains(rows));
    // A missing text is reported by an empty result here, not by an exception; the caller decides
    // what that means.
    EXPECT_FALSE(ReportSql::load(QStringLiteral("NoSuchQuery")));

    // the lecture bonus and a person's share of it have one text each, which
    // every statement includes
    ASSERT_TRUE(ReportSql::load(QStringLiteral("LectureBonus")));
    const QRegularExpression bonusFormula(QStringLiteral("liczbaStudentow\\s*-\\s*30"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Matches w_g as dividend ("w_g / x") or as divisor behind a table alias ("x / p.w_g").
    const QRegularExpression shareFormula(QStringLiteral("w_g\\s*/|/\\s*\\w+\\.w_g"));
    QStringList bonusWritten, shareWritten;
    // Reads the files as they are stored, not through load: expanded texts would show the formula
    // in every statement that includes it.
    for (const QFileInfo& file : QDir(QStringLiteral(":/reports/sql")).entryInfoList({QStringLiteral("*.sql")})) {
        QFile sql(file.filePath());
        ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
        QString text;
        // Whole-line comments are dropped, so a file that merely describes the formula does not
        // count as writing it.
        for (const QString& line : QString::fromUtf8(sql.readAll()).split(u'\n'))
            if (!line.trimmed().startsWith(u"--"))
                text += line + u'\n';
        if (text.contains(bonusFormula))
            bonusWritten << file.baseName();
        if (text.contains(shareFormula))
            shareWritten << file.baseName();
    }
    // Comparing the full list catches both a second copy of the formula and its disappearance from
    // the fragment.
    EXPECT_EQ(bonusWritten, QStringList{QStringLiteral("LectureBonus")});
    EXPECT_EQ(shareWritten, QStringList{QStringLiteral("LectureBonusShare")});
}

TEST_F(ReportRunnerTest, AQueryWithoutItsTextStopsTheRunBeforeAnyQuery)
{
    ReportDefinition report = *ReportCatalog::find(QStringLiteral("sprawdz-pokrycie"));
    report.ownConnection = true;
    // Again the second query is the faulty one, so the texts of all queries have to be found
    // before the first is sent.
    report.queries[1].sqlName = QStringLiteral("NoSuchQuery");
    DatabaseConnection connection(db().settings());
    ReportRunner runner(connection);
    try {
        runner.run(report, {1, 2026, 0, {}, {}});
        ADD_FAILURE() << "ran without the text";
    } catch (const DatabaseError& e) {
        // The message has to name the component, which differs here from the name of the text that
        // was sought.
        EXPECT_TRUE(e.message().contains(report.queries[1].componentName)) << e.message().toStdString();
    }
    EXPECT_FALSE(runner.ownConnection()); // nothing was opened
}

TEST_F(ReportRunnerTest, ADatabaseErrorStopsTheRun)
{
    // The definition, its parameters and its texts are all in order, so this failure comes from
    // the server while a query runs. It must leave run() as an exception and not as a result with
    // some rows absent.
    db().run(QStringLiteral("DROP TABLE osoba_przedmiot;"));
    EXPECT_THROW(runCheck(), DatabaseError);
}

} // namespace
