// The survey list over a small faculty: the real queries through the runner,
// then the real template laid out on what the runner returned.
#include "ReportFixtures.h"

#include "data/DatabaseConnection.h"
#include "reports/AliasDataSource.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportRunner.h"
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
INSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, idUser, rok) VALUES
  (1, 'Jan', 'Adamski', 240, 1, 1, 3, 3, 1, '2026'), (2, 'Ewa', 'Ćwik', 210, 1, 1, 1, 1, 1, '2026'),
  (3, 'Olga', 'Dudek', 240, 1, 1, 3, 3, 1, '2026'), (4, 'Piotr', 'Zięba', 240, 2, 2, 3, 3, 1, '2026');
INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, c_g, p_g, l_g, l_lk, wydzial) VALUES
  (1, 1, 15, 0, 0, 0, 0, '1'), (1, 3, 15, NULL, NULL, NULL, NULL, '1'), (1, 2, 0, 0, 0, 120, 0, '1'),
  (1, 4, 0, 30, 0, 0, 0, '2'), (2, 1, 0, 0, 30, 0, 0, '1'), (3, 2, 30, 0, 0, 0, 0, '1');
)";

class SurveyReportTest : public DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        ensureGuiApplication(); // the template measures text
        DatabaseTest::SetUpTestSuite();
    }
    QString fixture() const override { return QString::fromUtf8(surveyFixture); }

    ReportData runSurvey(int semestr = 0)
    {
        DatabaseConnection connection(db().settings());
        const ReportDefinition* report = ReportCatalog::find(QStringLiteral("ankietyzacja"));
        EXPECT_TRUE(report && report->available);
        return ReportRunner(connection).run(*report, {1, 2026, semestr, {}, {}});
    }

    static QStringList rowsOf(const AliasData& a, const QStringList& columns)
    {
        QStringList out;
        for (const auto& row : a.rows) {
            QStringList values;
            for (const QString& c : columns) {
                const int i = int(a.columns.indexOf(c));
                values << (i < 0 ? QStringLiteral("?") : row.at(i).toString());
            }
            out << values.join(u'|');
        }
        return out;
    }
};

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
    EXPECT_EQ(rowsOf(classes, {"tytul", "imie", "idosoba", "wydzial", "zaklad", "idPrzedmiot", "kierunek"}).at(1),
              QStringLiteral("dr|Jan|1|WE|Zakład Sieci|1|7"));

    // the assignments: our faculty's courses only, a form not taught reads 'x'
    const AliasData& assignments = *data.alias(QStringLiteral("DBXQuery1"));
    EXPECT_EQ(rowsOf(assignments, {"nazwisko", "przedmiot", "wydzial", "zaklad", "w_liczebnoscgrupy", "w_liczbagrup",
                                   "c_liczebnoscgrupy", "l_liczebnoscgrupy", "l_liczbagrup", "lk_liczbagrup"}),
              (QStringList{"Adamski|Sieci|WE|Zakład Sieci|60|1|x|x|x|x", "Ćwik|Sieci|WE|Zakład Sieci|x|x|x|15|4|x",
                           "Dudek|Sieci|WE|Zakład Sieci|60|1|x|x|x|x", "Zięba|Sieci|WE|Zakład Sieci|x|x|30|x|x|x"}));

    const ReportData summer = runSurvey(1);
    EXPECT_EQ(rowsOf(*summer.alias(QStringLiteral("DBXQuery2")), {"nazwisko", "rzajec"}),
              QStringList{QStringLiteral("Ćwik|wykład")});
}

} // namespace
