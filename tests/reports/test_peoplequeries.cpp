// The queries of the reports on people (personal report, contract list, pay
// order, teaching duties) run through the report runner on a small faculty
// whose figures are computed by hand.
#include "PeopleReportsFixture.h"

#include "data/DatabaseConnection.h"
#include "reports/run/ReportCatalog.h"
#include "reports/run/ReportRunner.h"
#include "support/DatabaseTest.h"

#include <QStringList>

namespace {

class PeopleQueriesTest : public DatabaseTest {
protected:
    QString fixture() const override { return QString::fromUtf8(peopleReportsFixture); }

    ReportData run(const char* key, int semestr, std::optional<int> osoba = {})
    {
        DatabaseConnection connection(db().settings());
        const ReportDefinition* report = ReportCatalog::find(QString::fromLatin1(key));
        EXPECT_TRUE(report);
        return ReportRunner(connection).run(*report, {1, 2026, semestr, {}, osoba});
    }

    // "column=value" of every row, columns joined by "|", e.g. "Kowalski|Algebra|65.67"
    static QStringList rows(const ReportData& data, const char* alias, const QStringList& columns)
    {
        const AliasData* a = data.alias(QString::fromLatin1(alias));
        EXPECT_TRUE(a) << alias;
        QStringList out;
        if (!a)
            return out;
        for (const auto& row : a->rows) {
            QStringList cells;
            for (const QString& c : columns) {
                const int i = int(a->columns.indexOf(c));
                EXPECT_GE(i, 0) << c.toStdString();
                const QVariant v = i >= 0 ? row.at(i) : QVariant();
                cells << (v.isNull() ? QStringLiteral("NULL")
                          : v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                              ? QString::number(v.toDouble(), 'f', 2)
                              : v.toString());
            }
            out << cells.join(u'|');
        }
        return out;
    }
};

const QStringList personalColumns = {"nazwisko", "przedmiot", "godzw", "godzc", "godzl", "LGDO", "przyrost",
                                     "nieobecnosci"};

TEST_F(PeopleQueriesTest, PersonalReportRowsPerAssignmentWithTheBonusShared)
{
    // 41 students (Bazy danych) give no bonus, 42 (Algebra) one hour shared
    // 20:10 by lecture hours; empty forms count 0 hours; only the faculty's
    // winter courses; a person of another faculty (Nowak) is listed, one who
    // teaches only another faculty's course (Mazur), only in the summer
    // (Zieliński) or in another year is not.
    const ReportData winter = run("osobowy", 0);
    EXPECT_EQ(rows(winter, "DBXQuery1", {"opis"}), QStringList{"Wydział Elektryczny"});
    EXPECT_EQ(rows(winter, "DBXQuery2", personalColumns),
              (QStringList{"Bąk|Hydraulika|30|0|0|30.00|0.00|15",
                           "Gąsior|Hydraulika|30|0|0|30.00|0.00|0",
                           "Kowalczyk|Elektronika|0|0|10|10.50|0.50|0",
                           "Kowalski|Algebra|20|30|0|65.67|15.67|5",
                           "Kowalski|Bazy danych|30|0|0|30.00|0.00|5",
                           "Lis|Hydraulika|30|0|0|30.00|0.00|0",
                           "Majewski|Elektronika|0|0|4|4.20|0.20|0",
                           "Nowak|Algebra|10|0|0|10.33|0.33|0",
                           "Nowicki|Hydraulika|30|0|0|30.00|0.00|0",
                           "Świątek|Grafika|20|0|0|22.25|2.25|0"}));
    EXPECT_EQ(winter.variables, (QMap<QString, int>{{"varRok", 2026}, {"varSemestr", 0}, {"varWydzial", 1}}));

    // a summer run: the summer courses and the summer absences (Zieliński 8, not 1)
    EXPECT_EQ(rows(run("osobowy", 1), "DBXQuery2", personalColumns),
              (QStringList{"Kuźniar|Chemia|10|0|0|10.67|0.67|3", "Wróbel|Chemia|5|0|0|5.33|0.33|6",
                           "Zieliński|Chemia|30|0|0|32.00|2.00|8"}));
}

TEST_F(PeopleQueriesTest, PersonalReportForOnePersonThenForEveryone)
{
    EXPECT_EQ(rows(run("osobowy", 0, 1), "DBXQuery2", {"nazwisko", "przedmiot"}),
              (QStringList{"Kowalski|Algebra", "Kowalski|Bazy danych"}));
    EXPECT_EQ(run("osobowy", 0).alias(QStringLiteral("DBXQuery2"))->rows.size(), 10u);
    // a person without assignments in the semester: an empty run, no error
    EXPECT_TRUE(run("osobowy", 0, 15).alias(QStringLiteral("DBXQuery2"))->rows.empty());
}

TEST_F(PeopleQueriesTest, ContractListSectionsByTitleWithTheirAbsences)
{
    const QStringList columns = {"nazwisko", "imie", "stanowisko", "xopis", "LGDO"};
    struct Case {
        int semestr;
        const char* alias;
        QStringList expected;
    };
    const Case cases[] = {
        // a doctor of another faculty teaching this faculty's course; unrecorded absences count 0
        {0, "DBXQuery3", {"Kowalczyk|Ewa|umowa cywilnoprawna|Wydział Mechaniczny|10.50"}},
        {0, "DBXQuery4", {"Majewski|Jacek|pracownik – umowa cywilnoprawna|Wydział Mechaniczny|4.20"}},
        {0, "DBXQuery1", {}}, // the professor teaches only in the summer
        {0, "DBXQuery2", {}},
        {0, "DBXQuery5", {}}, // a contract position without assignments
        // summer: a professor gets the summer absences (10 + 3), a doctor both (5 + 6 + 4)
        {1, "DBXQuery1", {"Kuźniar|Sławomir|umowa cywilnoprawna|Wydział Elektryczny|13.00"}},
        {1, "DBXQuery3", {"Wróbel|Łukasz|doktorant – umowa cywilnoprawna|Wydział Elektryczny|15.00"}},
        {1, "DBXQuery4", {}},
    };
    const ReportData winter = run("wykaz-osob", 0), summer = run("wykaz-osob", 1);
    ASSERT_EQ(winter.aliases.size(), 5);
    for (const Case& c : cases)
        EXPECT_EQ(rows(c.semestr ? summer : winter, c.alias, columns), c.expected) << c.semestr << c.alias;
}

TEST_F(PeopleQueriesTest, PayOrderListsOnlyThePersonsOverTheirDuty)
{
    const QStringList columns = {"nazwisko", "tytul", "stanowisko", "LGDO"};
    const ReportData winter = run("polecenie-wyplaty", 0), summer = run("polecenie-wyplaty", 1);
    ASSERT_EQ(winter.aliases.size(), 11);
    struct Case {
        const char* alias;
        QStringList winter, summer;
    };
    const Case cases[] = {
        {"DBXQuery1", {}, {}},
        // 20 h × 1.1125 − 10; no absences nor irregular hours recorded: counted 0, not left out
        {"DBXQuery2", {"Świątek|prof. dr hab.|profesor nadzwyczajny|12.25"},
         {"Świątek|prof. dr hab.|profesor nadzwyczajny|12.25"}},
        {"DBXQuery3", {}, {}},
        // a docent whatever the title; 0.01 over the duty is listed, exactly at it (Nowicki) not
        {"DBXQuery4", {"Gąsior|dr hab.|docent|0.01"}, {"Gąsior|dr hab.|docent|0.01"}},
        {"DBXQuery5", {}, {}},
        // 65.67 + 30 + 5 absent − 90; the summer adds the summer absences (7)
        {"DBXQuery6", {"Kowalski|dr|adiunkt|10.67"}, {"Kowalski|dr|adiunkt|17.67"}},
        {"DBXQuery7", {}, {}},
        {"DBXQuery8", {"Bąk|mgr inż.|asystent|5.00"}, {"Bąk|mgr inż.|asystent|5.00"}},
        {"DBXQuery9", {}, {}},
        {"DBXQuery10", {}, {}},
        {"DBXQuery11", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rows(winter, c.alias, columns), c.winter) << "winter " << c.alias;
        EXPECT_EQ(rows(summer, c.alias, columns), c.summer) << "summer " << c.alias;
    }
    // title 1 with position 3 (Lis, 30 h over) belongs to no section
    for (const AliasData& a : winter.aliases)
        for (const auto& row : a.rows)
            EXPECT_NE(row.at(a.columns.indexOf(QStringLiteral("nazwisko"))).toString(), QStringLiteral("Lis"));
}

TEST_F(PeopleQueriesTest, TeachingDutiesPerPersonAndCourseInPositionOrder)
{
    const ReportData data = run("ustalenie-obowiazkow", 0);
    // the heading's query runs first
    ASSERT_EQ(data.aliases.size(), 2);
    EXPECT_EQ(data.aliases[0].alias, QStringLiteral("DBXQuery2"));
    EXPECT_EQ(rows(data, "DBXQuery2", {"wOpis"}), QStringList{"Wydział Elektryczny"});
    // positions by rank (profesor nadzwyczajny 20, docent 30, adiunkt 40,
    // asystent 70, contract 160); no bonus; an empty form counts 0; another
    // faculty's course (Dynamika) has its line; nobody without an assignment
    // in the semester, nobody of another faculty
    EXPECT_EQ(rows(data, "DBXQuery1", {"nazwisko", "topis", "sopis", "pNazwa", "wLGDO", "nieobecnosci"}),
              (QStringList{"Świątek|prof. dr hab.|profesor nadzwyczajny|Grafika|22.25|0",
                           "Gąsior|dr hab.|docent|Hydraulika|30.00|0",
                           "Nowicki|dr|docent|Hydraulika|30.00|0",
                           "Kowalski|dr|adiunkt|Algebra|65.00|5",
                           "Kowalski|dr|adiunkt|Bazy danych|30.00|5",
                           "Lis|prof. dr hab.|adiunkt|Hydraulika|30.00|0",
                           "Mazur|dr|adiunkt|Dynamika|30.00|0",
                           "Bąk|mgr inż.|asystent|Hydraulika|30.00|15",
                           "Majewski|inż.|pracownik – umowa cywilnoprawna|Elektronika|4.20|0"}));
}

} // namespace
