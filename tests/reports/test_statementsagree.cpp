// A person's hours as every statement shows them: part B, the pay order,
// the personal report, the year hours of the staff grid and the program's
// own sum for typed hours (PersonLoad) must give the same figure, on hand-made
// cases of the lecture bonus share and on a faculty generated at random from
// a fixed seed. Part D's full professors are left out: their summary rounds
// the lecture product and the bonus share together, by design.
#include "common/PersonLoad.h"
#include "data/CachedDataset.h"
#include "data/DatabaseConnection.h"
#include "data/SqlDatasetProvider.h"
#include "reports/page/StatementYearHours.h"
#include "reports/run/ReportCatalog.h"
#include "reports/run/ReportRunner.h"
#include "support/DatabaseTest.h"

#include <QSqlQuery>
#include <QStringList>

#include <cmath>
#include <map>
#include <random>

namespace {

constexpr int year = 2030; // a year of its own beside the demonstration data

// One person teaching only the lectures of one course (all coefficients 1),
// so every statement's increase is exactly the person's share of the bonus.
struct ShareCase {
    const char* what;
    int students, hoursPerGroup, groups, courseLectureHours, taught;
    double share;
};
const ShareCase shareCases[] = {
    {"7 of 24 hours of a bonus of 15 is 4.375, not the 4.37 of dividing first", 210, 24, 1, 24, 7, 4.38},
    {"17 of 24 hours of a bonus of 15", 210, 24, 1, 24, 17, 10.63},
    {"67 of 200 hours of a bonus of 3 is 1.005, not a binary fraction below it", 66, 200, 1, 200, 67, 1.01},
    {"half the lectures of 90 students", 90, 30, 1, 30, 15, 2.5},
    {"the bonus is once per course, not per group", 42, 30, 2, 60, 20, 0.33},
    {"41 students give no bonus", 41, 30, 1, 30, 30, 0},
    {"a course whose stored lecture total outlived its lecture hours", 300, 0, 0, 30, 10, 0},
};
constexpr int shareCaseCount = int(std::size(shareCases));
// keys of their own beside the demonstration data's
constexpr int shareCaseId = 90001, generatedId = 90100;

// (title, position) pairs that are both a staff category of part B and a
// section of the pay order
const std::pair<int, int> pairs[] = {{1, 1}, {1, 2}, {2, 2}, {2, 4}, {3, 4}, {2, 3}, {3, 3}, {3, 5}, {4, 5}, {5, 5},
                                     {3, 6}, {4, 6}, {5, 6}, {3, 7}, {4, 7}, {5, 7}, {4, 16}, {4, 17}, {5, 17}};

// A faculty of `courses` courses and `persons` persons of year 2030 drawn
// from `seed`, after the share cases (a person and a course each).
// Persons teach only the faculty's courses, so the personal report sees all
// of their hours. Duties are low, so most are over them in the pay order.
QString facultySql(unsigned seed, int courses, int persons)
{
    std::mt19937 random(seed);
    const auto pick = [&random](int from, int to) { return from + int(random() % unsigned(to - from + 1)); };
    const char* coefficients[] = {"1", "1", "1.1", "1.2", "1.3", "1.5"};
    const auto coefficient = [&] { return QString::fromLatin1(coefficients[pick(0, 5)]); };

    QStringList courseRows, personRows, assignmentRows;
    struct Course {
        int id, semester, forms[5];
    };
    std::vector<Course> generated;
    for (int i = 0; i < shareCaseCount; ++i) {
        const ShareCase& c = shareCases[i];
        // lectures only, every coefficient 1
        courseRows << QStringLiteral("(%1, 'S%1', 's', 'Przypadek %1', 1, 1, %2, 1, 1, 1, 1, %3, 0, %4, %5, %6, 1, "
                                     "0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1)")
                          .arg(shareCaseId + i)
                          .arg(c.students)
                          .arg(year)
                          .arg(c.hoursPerGroup)
                          .arg(c.groups)
                          .arg(c.courseLectureHours);
        personRows << QStringLiteral("(%1, 'Jan', 'Przypadek %1', 0, 1, 1, 3, 3, 1, '%2', 0, 0, 0, 0)")
                          .arg(shareCaseId + i)
                          .arg(year);
        assignmentRows << QStringLiteral("(%1, %1, %2, NULL, NULL, NULL, NULL, '1')")
                              .arg(shareCaseId + i)
                              .arg(c.taught);
    }
    for (int i = 0; i < courses; ++i) {
        Course c{generatedId + i, pick(0, 1), {}};
        QStringList forms;
        for (int f = 0; f < 5; ++f) {
            const int hours = pick(0, 3) * 15, groups = hours ? pick(1, 3) : 0;
            c.forms[f] = hours * groups;
            forms << QStringLiteral("%1, %2, %3, %4").arg(hours).arg(groups).arg(c.forms[f]).arg(coefficient());
        }
        courseRows << QStringLiteral("(%1, 'G%1', 's', 'Kurs %1', 1, 1, %2, 1, 1, 1, 1, %3, %4, %5)")
                          .arg(c.id)
                          .arg(pick(5, 300))
                          .arg(year)
                          .arg(c.semester)
                          .arg(forms.join(QStringLiteral(", ")));
        generated.push_back(c);
    }
    const auto absence = [&]() -> QString { return pick(0, 4) ? QString::number(pick(0, 20)) : "NULL"; };
    for (int i = 0; i < persons; ++i) {
        const auto [title, position] = pairs[i % std::size(pairs)];
        const int id = generatedId + i;
        personRows << QStringLiteral("(%1, 'Anna', 'Osoba %1', %2, 1, 1, %3, %4, 1, '%5', %6, %7, %8, %9)")
                          .arg(id)
                          .arg(pick(0, 12) * 10)
                          .arg(position)
                          .arg(title)
                          .arg(year)
                          .arg(absence(), absence(), absence(), absence());
        std::vector<int> taught;
        while (taught.size() < 4) {
            const int course = pick(0, courses - 1);
            if (std::find(taught.begin(), taught.end(), course) == taught.end())
                taught.push_back(course);
        }
        for (int course : taught) {
            QStringList hours;
            for (int f = 0; f < 5; ++f) {
                const int total = generated[course].forms[f];
                hours << (total == 0 && pick(0, 2) == 0 ? QStringLiteral("NULL") : QString::number(pick(0, total)));
            }
            // columns w_g, c_g, p_g, l_g, l_lk: the forms are drawn w, c, l, p, lk
            assignmentRows << QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, '1')")
                                  .arg(generated[course].id)
                                  .arg(id)
                                  .arg(hours[0], hours[1], hours[3], hours[2], hours[4]);
        }
    }
    return QStringLiteral(
               "INSERT INTO przedmiot (idPrzedmiot, kod, rodzaj, nazwa, idWydzial, semestr, liczbaStudentow, "
               "wydzial_dla, stopien, idZaklad, idUser, rok, letnizimowy, w_liczbaGodzin, w_grupy, w_g, wsp_w, "
               "c_liczbaGodzin, c_grupy, c_g, wsp_c, l_liczbaGodzin, l_grupy, l_g, wsp_l, p_liczbaGodzin, p_grupy, "
               "p_g, wsp_p, lk_liczbaGodzin, lk_grupy, lk_g, wsp_lk) VALUES\n")
           + courseRows.join(QStringLiteral(",\n"))
           + QStringLiteral(";\nINSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, "
                            "tytul, idUser, rok, nieobecnosci_zima, nieobecnosci_lato, nieregularne_zima, "
                            "nieregularne_lato) VALUES\n")
           + personRows.join(QStringLiteral(",\n"))
           + QStringLiteral(";\nINSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, c_g, p_g, l_g, l_lk, wydzial) "
                            "VALUES\n")
           + assignmentRows.join(QStringLiteral(",\n")) + QStringLiteral(";\n");
}

long long cents(double hours) { return std::llround(hours * 100); }

// A person's figure per statement, in hundredths; a statement that does not
// list the person gives nothing.
using Figures = std::map<QString, long long>;

class StatementsAgreeTest : public DatabaseTest {
protected:
    QString fixture() const override { return ScratchDatabase::demoData() + facultySql(2026, 60, 57); }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped())
            return;
        connection_ = std::make_unique<DatabaseConnection>(db().settings());
        for (int semestr : {0, 1}) {
            read("czesc-b", semestr, {"DBXQuery2"}, [&](const Row& r) {
                figures_[r.id()][semestr ? "B wLGDOrok" : "B wLGDOzima"] =
                    cents(r.number(semestr ? "wLGDOrok" : "wLGDOzima"));
            });
            QStringList sections;
            for (int n = 1; n <= 11; ++n)
                sections << QStringLiteral("DBXQuery%1").arg(n);
            read("polecenie-wyplaty", semestr, sections, [&](const Row& r) {
                figures_[r.id()][semestr ? "pay order, year" : "pay order, winter"] =
                    cents(r.number("LGDO") + r.number("pensum"));
            });
            read("osobowy", semestr, {"DBXQuery2"}, [&](const Row& r) {
                // rows of assignments: summed below, absences and irregular duties added
                personal_[r.id()][semestr] += r.number("LGDO");
            });
        }
        for (const auto& [id, person] : StatementYearHours().read(*connection_, 1, year).asKeyValueRange())
            figures_[id]["year hours"] = cents(person.hours);
        readOwnFigures();
    }

    struct Row {
        const AliasData& data;
        int row;
        double number(const char* column) const
        {
            const int c = int(data.columns.indexOf(QLatin1String(column)));
            EXPECT_GE(c, 0) << column;
            return c < 0 ? 0 : data.rows.at(row).at(c).toDouble();
        }
        qlonglong id() const { return qlonglong(number("idosoba")); }
    };

    void read(const char* key, int semestr, const QStringList& aliases, const std::function<void(const Row&)>& each)
    {
        const ReportDefinition* report = ReportCatalog::find(QString::fromLatin1(key));
        ASSERT_TRUE(report) << key;
        const ReportData data = ReportRunner(*connection_).run(*report, {1, year, semestr, {}, {}});
        for (const QString& alias : aliases) {
            const AliasData* a = data.alias(alias);
            ASSERT_TRUE(a) << key << " " << alias.toStdString();
            for (int r = 0; r < int(a->rows.size()); ++r)
                each(Row{*a, r});
        }
    }

    // Absences and irregular duties, the personal report's per semester and
    // the program's own sum of each assignment's contribution.
    void readOwnFigures()
    {
        CachedDataset courses(QStringLiteral("courses"));
        SqlDatasetProvider coursesRead(*connection_, QStringLiteral("SELECT * FROM przedmiot WHERE rok = :rok"));
        courses.setProvider(&coursesRead);
        courses.setParam(QStringLiteral("rok"), year);
        courses.open();
        std::map<qlonglong, double> own[2], extra[2];
        QSqlQuery persons = connection_->select(
            QStringLiteral("SELECT o.idOsoba, IFNULL(o.nieobecnosci_zima, 0) + IFNULL(o.nieregularne_zima, 0), "
                           "IFNULL(o.nieobecnosci_lato, 0) + IFNULL(o.nieregularne_lato, 0) FROM osoba o "
                           "WHERE o.rok = :rok AND o.idWydzial = 1"),
            {{QStringLiteral("rok"), QString::number(year)}});
        while (persons.next()) {
            extra[0][persons.value(0).toLongLong()] = persons.value(1).toDouble();
            extra[1][persons.value(0).toLongLong()] = persons.value(2).toDouble();
        }
        QSqlQuery assignments = connection_->select(
            QStringLiteral("SELECT op.idOsoba, op.idPrzedmiot, p.letnizimowy, op.w_g, op.c_g, op.l_g, op.p_g, "
                           "op.l_lk FROM osoba_przedmiot op INNER JOIN przedmiot p ON p.idPrzedmiot = op.idPrzedmiot "
                           "WHERE p.rok = :rok"),
            {{QStringLiteral("rok"), year}});
        while (assignments.next()) {
            const auto value = [&assignments](int i) { return assignments.value(i); };
            ASSERT_TRUE(courses.locate(QStringLiteral("idPrzedmiot"), value(1)));
            const AssignmentHours hours{value(3).toInt(), value(4).toInt(), value(5).toInt(), value(6).toInt(),
                                        value(7).toInt()};
            own[value(2).toInt()][value(0).toLongLong()] += PersonLoad::contribution(courses, hours);
        }
        for (const auto& [id, winter] : extra[0]) {
            figures_[id]["program, winter"] = cents(own[0][id] + winter);
            figures_[id]["program, year"] = cents(own[0][id] + own[1][id] + winter + extra[1][id]);
            if (personal_.count(id)) {
                figures_[id]["personal report, winter"] = cents(personal_[id][0] + winter);
                figures_[id]["personal report, year"] =
                    cents(personal_[id][0] + personal_[id][1] + winter + extra[1][id]);
            }
        }
    }

    std::unique_ptr<DatabaseConnection> connection_;
    std::map<qlonglong, Figures> figures_;
    std::map<qlonglong, std::map<int, double>> personal_;
};

TEST_F(StatementsAgreeTest, EveryStatementGivesTheSameShareOfTheLectureBonus)
{
    for (int i = 0; i < shareCaseCount; ++i) {
        const ShareCase& c = shareCases[i];
        SCOPED_TRACE(c.what);
        const long long expected = cents(c.taught + c.share);
        const Figures& f = figures_[shareCaseId + i];
        for (const char* statement : {"B wLGDOzima", "program, winter", "year hours"}) {
            ASSERT_TRUE(f.count(QString::fromLatin1(statement))) << statement;
            EXPECT_EQ(f.at(QString::fromLatin1(statement)), expected) << statement;
        }
        // the pay order lists every case: each is over its duty of 0
        for (const char* statement : {"pay order, winter", "personal report, winter"}) {
            ASSERT_TRUE(f.count(QString::fromLatin1(statement))) << statement;
            EXPECT_EQ(f.at(QString::fromLatin1(statement)), expected) << statement;
        }
    }
}

TEST_F(StatementsAgreeTest, OnePersonsHoursAreTheSameInEveryStatement)
{
    // how many persons each statement lists, so that no comparison is empty
    std::map<QString, int> listed;
    for (const auto& [id, f] : figures_) {
        if (id < generatedId)
            continue; // the share cases above
        SCOPED_TRACE(::testing::Message() << "idOsoba " << id);
        for (const char* part : {"winter", "year"}) {
            const QString b = QString::fromLatin1(part) == QLatin1String("winter") ? QStringLiteral("B wLGDOzima")
                                                                                  : QStringLiteral("B wLGDOrok");
            const QString program = QStringLiteral("program, ") + QLatin1String(part);
            ASSERT_TRUE(f.count(program));
            for (const QString& statement : {b, QStringLiteral("pay order, ") + QLatin1String(part),
                                             QStringLiteral("personal report, ") + QLatin1String(part)}) {
                if (!f.count(statement))
                    continue;
                ++listed[statement];
                EXPECT_EQ(f.at(statement), f.at(program)) << statement.toStdString();
            }
        }
        ASSERT_TRUE(f.count(QStringLiteral("year hours")));
        EXPECT_EQ(f.at(QStringLiteral("year hours")), f.at(QStringLiteral("program, year")));
    }
    for (const char* statement : {"B wLGDOzima", "B wLGDOrok", "personal report, year", "pay order, year"})
        EXPECT_GE(listed[QString::fromLatin1(statement)], 30) << statement;
}

} // namespace
