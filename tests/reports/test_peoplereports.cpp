// The reports on people laid out from their real queries and templates on
// the small faculty of PeopleReportsFixture.h; then the batch tool's PDF
// of each, read back with pdftotext.
#include "PeopleReportsFixture.h"
#include "ReportFixtures.h"

#include "data/DatabaseConnection.h"
#include "reports/batch/BatchReport.h"
#include "reports/run/AliasDataSource.h"
#include "reports/run/ReportCatalog.h"
#include "reports/run/ReportRunner.h"
#include "support/ConfigFile.h"
#include "support/DatabaseTest.h"
#include "support/ReportsWorkDir.h"
#include "support/ToolCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using namespace zep3::reports;
using namespace zep3::reports::testing;

namespace {

// Lays out the reports on people from a database filled with the fixture and checks the finished
// pages text by text, then does the same for the files of the batch tool. layout() runs a report's
// queries, hands the rows and variables to a new engine and returns its pages; rowOf() and
// pagesWith() pick a table row or a person's pages out of them. Tests that need page breaks insert
// more rows first, since the queries run inside layout(). The last test goes through the command
// line instead and reads back the PDF and the spreadsheet.
const QString nbsp(QChar(0x00A0));

class PeopleReportsTest : public DatabaseTest {
protected:
    // laying out measures text with real fonts: a GUI application before the SQL one
    static void SetUpTestSuite()
    {
        ensureGuiApplication();
        // This static method hides the one of the base class, so the base's set-up has to be
        // called by hand.
        DatabaseTest::SetUpTestSuite();
    }

    QString fixture() const override
    {
        // Adds the user that the batch test logs in as. Name and password here must match the
        // arguments and the callback given to BatchReport::run() there.
        return QString::fromUtf8(peopleReportsFixture) +
               QStringLiteral("INSERT INTO users (idUser, username, password, password_hash, idWydzial, idZaklad, "
                              "idZespol, rola) VALUES (1, 'ala', 'tajne', '', 1, 1, NULL, 1);");
    }

    // Takes a report key of the catalogue, semester 0 for winter or 1 for summer, and a person's
    // id, or none for everyone. The pages belong to engine_, so the next call ends the use of
    // pages returned before.
    const Pages& layout(const char* key, int semestr, std::optional<int> osoba = {})
    {
        DatabaseConnection connection(db().settings());
        const ReportDefinition* report = ReportCatalog::find(QString::fromLatin1(key));
        const ReportData data = ReportRunner(connection).run(*report, {1, 2026, semestr, {}, osoba});
        // A new engine for each layout keeps data sources and variables of an earlier report out
        // of this one.
        engine_ = std::make_unique<ReportEngine>();
        engine_->loadTemplate(ScratchDatabase::sourcePath(QStringLiteral("reports/%1.zrt").arg(report->templateName)));
        // One source per query, under the alias by which the template asks for it. Sources and
        // variables must all be set before prepare(), which does the layout.
        for (const AliasData& alias : data.aliases)
            engine_->setDataSource(alias.alias, std::make_shared<AliasDataSource>(alias));
        for (auto it = data.variables.begin(); it != data.variables.end(); ++it)
            engine_->setVariable(it.key(), it.value());
        return engine_->prepare();
    }

    // the texts of the row of boxes level with the one reading `text`, left to right
    static QStringList rowOf(const Page& page, const QString& text)
    {
        // A missing text gives a one-element list naming it, so the comparison fails with a
        // readable message instead of the test crashing on a null pointer.
        const PageItem* anchor = find(page, text);
        if (!anchor)
            return {QStringLiteral("<no %1>").arg(text)};
        std::vector<const PageItem*> row;
        // Compares centres, not tops, so boxes of different height still count as one row; half a
        // millimetre allows for rounding. The anchor itself is part of the row, and so are empty
        // cells, which lets the tests check the number of columns.
        for (const auto& item : page.items)
            if (std::abs(item.rect.center().y() - anchor->rect.center().y()) < 0.5)
                row.push_back(&item);
        // The page's own order of items need not run from left to right, so the cells are sorted
        // before their texts are compared by position.
        std::sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
        QStringList out;
        for (auto* item : row)
            out << item->text;
        return out;
    }

    // the page of a person: the one whose texts hold `who`
    static std::vector<const Page*> pagesWith(const Pages& pages, const QString& who)
    {
        // Matches the complete text of an item, not a part of it. The pointers lead into `pages`
        // and hold only until the next layout().
        std::vector<const Page*> out;
        for (const Page& p : pages)
            if (texts(p).contains(who))
                out.push_back(&p);
        return out;
    }

    // 40 more winter courses of 30 lecture hours for Kowalski: his pages break
    void manyCoursesForKowalski()
    {
        // Gives the courses the ids 100 to 139 and assigns each to person 1. "%1" stands for the
        // id throughout, so the names run from "Wykład 100" to "Wykład 139", which is how a test
        // recognises these lines.
        QString sql;
        for (int i = 0; i < 40; ++i)
            sql += QStringLiteral("INSERT INTO przedmiot (idPrzedmiot, kod, rodzaj, nazwa, idWydzial, semestr, liczbaStudentow, "
                                  "wydzial_dla, stopien, idZaklad, idUser, rok, letnizimowy, w_liczbaGodzin, w_grupy, w_g) "
                                  "VALUES (%1, 'X%1', 's', 'Wykład %1', 1, 1, 30, 1, 1, 1, 1, 2026, 0, 30, 1, 30);"
                                  "INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, wydzial) VALUES (%1, 1, 30, '1');")
                       .arg(100 + i);
        db().run(sql);
    }

    // A member, so that the pages handed out by layout() outlast the call.
    std::unique_ptr<ReportEngine> engine_;
};

TEST_F(PeopleReportsTest, PersonalReportOnePagePerPersonWithTheTotalRow)
{
    const Pages& pages = layout("osobowy", 0);
    // The winter query gives ten rows, but one person has two courses. The count must be right
    // before pages[8] is read below.
    ASSERT_EQ(pages.size(), 9u); // nine persons, one page each
    EXPECT_TRUE(texts(pages[0]).contains(QStringLiteral("Wydział: Wydział Elektryczny")));
    EXPECT_FALSE(texts(pages[1]).contains(QStringLiteral("Wydział: Wydział Elektryczny")));
    for (const Page& p : pages) {
        EXPECT_TRUE(texts(p).contains(QStringLiteral("Sprawozdanie z wykonania zadań dydaktycznych\n"
                                                     "w semestrze zimowym roku akademickiego 2026/2027")));
        EXPECT_TRUE(texts(p).contains(QStringLiteral("Liczba godz. w semestrze zimowym")));
    }
    EXPECT_TRUE(texts(pages[8]).contains(QStringLiteral("str 9/9")));

    const auto kowalski = pagesWith(pages, QStringLiteral("Dla: Kowalski Jan"));
    ASSERT_EQ(kowalski.size(), 1u);
    const Page& page = *kowalski[0];
    EXPECT_TRUE(texts(page).contains(QStringLiteral("Pensum roczne: 90")));
    // 20 lecture hours, 30 of the next form and 15,67 added make 65,67. Numbers appear as the
    // template prints them, with a decimal comma.
    EXPECT_EQ(rowOf(page, QStringLiteral("Algebra")),
              (QStringList{"K1", "1", "1", "s", "Algebra", "42", "20", "30", "0", "0", "0", "15,67", "", "65,67", ""}));
    // the column numbers 1 to 15 under the headings
    QStringList numbers;
    for (int i = 1; i <= 15; ++i)
        numbers << QString::number(i);
    // The row is looked up by 13 because a low number is ambiguous: "1" also stands in the Algebra
    // row.
    EXPECT_EQ(rowOf(page, QStringLiteral("13")), numbers);
    // the total: the absences once (5, not 5 per course line), grey cells but the first
    EXPECT_EQ(rowOf(page, QStringLiteral("SUMA CAŁOŚĆ")),
              (QStringList{"", "SUMA CAŁOŚĆ", "", "83", "50", "30", "0", "0", "0", "15,67", "5,00", "95,67", ""}));
    const PageItem* total = find(page, QStringLiteral("SUMA CAŁOŚĆ"));
    int grey = 0, white = 0;
    // Goes over the same row by the same half-millimetre rule as rowOf(), this time for the fill.
    // The 12 grey cells and 1 other make up the 13 texts compared above.
    for (const auto& item : page.items)
        if (std::abs(item.rect.center().y() - total->rect.center().y()) < 0.5)
            (item.style.fill == QColor(0xC0, 0xC0, 0xC0) ? grey : white)++;
    EXPECT_EQ(grey, 12);
    EXPECT_EQ(white, 1);
}

TEST_F(PeopleReportsTest, PersonalReportSummerAndOnePerson)
{
    const Pages& summer = layout("osobowy", 1);
    ASSERT_EQ(summer.size(), 3u);
    EXPECT_TRUE(texts(summer[2]).contains(QStringLiteral("Dla: Zieliński Adam")));
    // Cells 9 to 11 of the total row are the added hours, the absences and the sum: 30 + 2,00 =
    // 32,00.
    EXPECT_EQ(rowOf(summer[2], QStringLiteral("SUMA CAŁOŚĆ")).mid(9, 3),
              (QStringList{"2,00", "8,00", "32,00"})); // the summer absences
    EXPECT_TRUE(texts(summer[0]).contains(QStringLiteral("Liczba godz. w semestrze letnim")));

    // The summer pages must not be read after this line, because layout() replaces the engine that
    // holds them. Person 2 belongs to another faculty but teaches a course of this one.
    const Pages& one = layout("osobowy", 0, 2);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(texts(one[0]).contains(QStringLiteral("Dla: Nowak Ewa")));
}

TEST_F(PeopleReportsTest, PersonsWithManyLinesContinueUnderTheirRepeatedHeader)
{
    // Has to come before layout(), which reads the rows. With the two courses of the fixture this
    // makes 42 lines for one person.
    manyCoursesForKowalski();
    struct Case {
        const char* key;
        const char* person; // a text of the person header
        const char* heading; // a text of the repeated column headings
        const char* end;     // printed once, after the person's last line
    };
    const Case cases[] = {
        {"osobowy", "Dla: Kowalski Jan", "Kod Przedmiotu", "SUMA CAŁOŚĆ"},
        {"ustalenie-obowiazkow", "dr  Jan Kowalski", "Zadanie *)", "Data i podpis jednostki zatrudniającej"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto pages = pagesWith(layout(c.key, 0), QString::fromUtf8(c.person));
        ASSERT_GE(pages.size(), 2u);
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_TRUE(texts(*pages[i]).contains(QString::fromUtf8(c.heading))) << i;
            // Checks both directions at once: the closing text must be on the last page and must
            // be missing from every page before it.
            EXPECT_EQ(texts(*pages[i]).contains(QString::fromUtf8(c.end)), i + 1 == pages.size()) << i;
        }
        // the person header and headings come before the first line of each page
        for (const Page* p : pages) {
            const PageItem* head = find(*p, QString::fromUtf8(c.heading));
            for (const auto& item : p->items) {
                // Picks out the added courses by their common beginning; the person's other two
                // courses are not checked for position.
                if (item.text.startsWith(QStringLiteral("Wykład "))) {
                    EXPECT_GT(item.rect.top(), head->rect.top());
                }
            }
        }
    }
}

TEST_F(PeopleReportsTest, ContractListSectionsRatesAndAmounts)
{
    const Pages& pages = layout("wykaz-osob", 0);
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages[0];
    const QStringList t = texts(page);
    EXPECT_TRUE(t.contains(QStringLiteral("WYKAZ OSÓB, które wykonały zajęcia dydaktyczne w ramach UMÓW CYWILNO-PRAWNYCH\n"
                                          " w semestrze zimowym roku akademickiego 2025/2026 \n"
                                          "w podziale zgodnym z zał. do decyzji nr 66/2008 Rektora AK z dnia 5 maja 2008 r.")));
    for (const char* s : {"pieczątka jednostki organizacyjnej", "Symbol:", "DZIAŁ RACHUBY\nKWESTURA AK", "Sporządził:",
                          "imię i nazwisko", "tel", "e-mail", "pełnomocnik kwestora", "kierownik Działu ds. Studiów",
                          "pieczęć i podpis Dziekana", "kierownik Działu Ekonomicznego", "pieczątka Działu ds. Studiów",
                          "1/1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // every section prints its title, captions and "Razem:", also when empty
    EXPECT_EQ(t.count(QStringLiteral("Razem:")), 5);
    // One for each of the five queries of this report; a section without rows still prints its
    // captions.
    EXPECT_EQ(t.count(QStringLiteral("Kwota wypłaty")), 5);
    // The amount is hours times rate: 10,5 × 69 = 724,50.
    EXPECT_EQ(rowOf(page, QStringLiteral("Ewa Kowalczyk")),
              (QStringList{"1", "umowa cywilnoprawna", "Ewa Kowalczyk", "10,5", "69", "724,50"}));
    // 4,2 × 45 = 189,00. The running number is 2 although this is the first row of its section, as
    // the numbering does not start again.
    EXPECT_EQ(rowOf(page, QStringLiteral("Jacek Majewski")),
              (QStringList{"2", "pracownik – umowa cywilnoprawna", "Jacek Majewski", "4,2", "45", "189,00"}));
    // section footers in order: professors (empty), dr hab. (empty), dr, higher education, none (empty)
    QStringList sums;
    // Collects what stands to the right of each "Razem:": hours, an empty cell under the rate, and
    // the amount. Five sections of three texts give the 15 entries below, so the comparison also
    // fixes the order of the sections.
    for (const auto& item : page.items)
        if (item.text == QStringLiteral("Razem:"))
            for (const auto& other : page.items)
                if (std::abs(other.rect.center().y() - item.rect.center().y()) < 0.5 && other.rect.left() > item.rect.left())
                    sums << other.text;
    EXPECT_EQ(sums, (QStringList{"0", "", "0,00", "0", "", "0,00", "10,5", "", "724,50", "4,2", "", "189,00", "0", "",
                                 "0,00"}));
}

TEST_F(PeopleReportsTest, ContractListSectionContinuesUnderItsRepeatedHeader)
{
    // Sixty more doctors with ids 200 to 259, each with 2 hours on course 5, are enough to carry
    // their section past the end of a page.
    QString sql;
    for (int i = 0; i < 60; ++i)
        sql += QStringLiteral("INSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, "
                              "idUser, rok) VALUES (%1, 'Anna', 'Zleceniobiorca %1', 0, 1, 1, 10, 3, 1, '2026');"
                              "INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, l_g, wydzial) VALUES (5, %1, 2, '1');")
                   .arg(200 + i);
    db().run(sql);
    const Pages& pages = layout("wykaz-osob", 0);
    ASSERT_GE(pages.size(), 2u);
    const QString doctors = QStringLiteral("Osoba posiadająca tytuł naukowy dr - max. stawka - 195 zł.");
    for (size_t i = 0; i < pages.size(); ++i) {
        const QStringList t = texts(pages[i]);
        if (!t.contains(QStringLiteral("Anna Zleceniobiorca 259")) && i > 0)
            break;
        EXPECT_TRUE(t.contains(doctors)) << i;
        EXPECT_TRUE(t.contains(QStringLiteral("Kwota wypłaty"))) << i;
        if (i > 0) {
            // The first text of the page has to be the title, so no other text may come before it.
            // value(0) gives an empty string for a page without texts, and the check then fails
            // without a crash.
            EXPECT_EQ(t.value(0), doctors) << "the section title opens the continued page";
        }
    }
    // numbered through the report: 61 doctors, then the engineer
    const auto majewski = pagesWith(pages, QStringLiteral("Jacek Majewski"));
    ASSERT_EQ(majewski.size(), 1u);
    // The fixture has one doctor of its own, so 60 + 1 rows come first. The same person has number
    // 2 when no rows are added.
    EXPECT_EQ(rowOf(*majewski[0], QStringLiteral("Jacek Majewski")).value(0), QStringLiteral("62"));
}

TEST_F(PeopleReportsTest, PayOrderSectionsAndTheGrandTotal)
{
    const Pages& pages = layout("polecenie-wyplaty", 0);
    ASSERT_GE(pages.size(), 1u);
    // Eleven sections may spread over several pages, so section titles and captions are looked for
    // in the texts of all pages together.
    QStringList all;
    for (const Page& p : pages)
        all << texts(p);
    EXPECT_TRUE(all.contains(QStringLiteral("POLECENIE WYPŁATY ZA GODZINY PONADWYMIAROWE           \n"
                                            " w semestrze zimowym roku akademickiego 2026/2027 ")));
    for (const char* s : {"prof zw.", "prof. nzw. posiadający tytuł naukowy profesora", "docent", "adiunkt dr", "instruktor"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(s))) << s;
    EXPECT_EQ(all.count(QStringLiteral("Razem:")), 11);
    // an empty section: its rate and zero sums
    EXPECT_EQ(rowOf(pages[0], QStringLiteral("Razem:")), (QStringList{"Razem:", "0,00", "98", "0,00"}));
    const auto swiatek = pagesWith(pages, QStringLiteral("Zbigniew Świątek"));
    ASSERT_EQ(swiatek.size(), 1u);
    // 12,25 × 98 = 1200,50. From a thousand up the printed amount has a no-break space between the
    // groups, so a plain space here would not match.
    EXPECT_EQ(rowOf(*swiatek[0], QStringLiteral("Zbigniew Świątek")),
              (QStringList{"1", "profesor nadzwyczajny", "Zbigniew Świątek", "12,25", "98", "1" + nbsp + "200,50"}));
    // Each amount in the total is hours times the rate of its section, for example 10,67 × 69 =
    // 736,23 and 5 × 45 = 225,00.
    const auto total = pagesWith(pages, QStringLiteral("Ogółem do wypłaty"));
    ASSERT_EQ(total.size(), 1u);
    // 12.25 + 0.01 + 10.67 + 5 hours; 1200.50 + 0.83 + 736.23 + 225.00
    EXPECT_EQ(rowOf(*total[0], QStringLiteral("Ogółem do wypłaty")),
              (QStringList{"Ogółem do wypłaty", "27,93", "X", "2" + nbsp + "162,56"}));
}

TEST_F(PeopleReportsTest, TeachingDutiesOnePagePerPersonInPositionOrder)
{
    const Pages& pages = layout("ustalenie-obowiazkow", 0);
    QStringList people;
    // Finds the person headers by their form: two spaces between title and name, underlined, in
    // the top 60 mm. A person whose header came again on a second page would be listed twice, so
    // the comparison below also proves one page each.
    for (const Page& p : pages)
        for (const auto& item : p.items)
            if (item.text.contains(QStringLiteral("  ")) && item.style.underline && item.rect.top() < 60)
                people << item.text;
    EXPECT_EQ(people, (QStringList{"prof. dr hab.  Zbigniew Świątek", "dr hab.  Tomasz Gąsior", "dr  Józef Nowicki",
                                   "dr  Jan Kowalski", "prof. dr hab.  Magdalena Lis", "dr  Piotr Mazur",
                                   "mgr inż.  Rafał Bąk", "inż.  Jacek Majewski"}));
    const auto kowalski = pagesWith(pages, QStringLiteral("dr  Jan Kowalski"));
    ASSERT_EQ(kowalski.size(), 1u);
    const Page& page = *kowalski[0];
    const QStringList t = texts(page);
    for (const char* s : {"Ustalenie obowiązków i zadań dydaktycznych nauczyciela akademickiego",
                          "Załącznik do Zarządzenia nr 27/2010\nRektora AK z dnia 29 kwietnia 2010 r.",
                          "Nazwa jednostki zatrudniającej", "Wydział Elektryczny", "Rok akademicki:", "2026", "Semestr:",
                          "zimowy", "Stanowsko w AK", "adiunkt", "Termin Realizacji", "Liczba Godzin **)",
                          "Informacje uzupełniające", "Zadania i obowiązkiwykonano/nie wykonano",
                          "Przyjmuję korektę planu do wykonania", "Przyjmuję plan do wykonania",
                          "Data i podpis kierownika jednostki zatrudniającej"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // Only the beginning and the end of this long note are compared, so what lies between may
    // change without failing the test.
    EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const QString& s) {
        return s.startsWith(QStringLiteral("*)   nazwa przedmiotu")) && s.endsWith(QStringLiteral("**) łączna liczba rzeczywistych godzin dydaktycznych"));
    }));
    // the hours under "Wykonanie" of "Liczba Godzin", six framed empty cells for the hand
    EXPECT_EQ(rowOf(page, QStringLiteral("Algebra")), (QStringList{"Algebra", "", "", "", "", "", "65,00", ""}));
    // Index 6 is the hours column, as in the Algebra row above. That row reads 65,00 and not the
    // 65,67 of the personal report, because the shared bonus is not counted here.
    EXPECT_EQ(rowOf(page, QStringLiteral("Bazy danych")).at(6), QStringLiteral("30,00"));
    // the absences once for the person, on a line of their own
    EXPECT_EQ(rowOf(page, QStringLiteral("Godziny usprawiedliwionych nieobecności")).at(6), QStringLiteral("5,00"));
    // Both course rows of the query carry the 5 hours of absence, so printing them by course would
    // give two. Whole texts are counted, which is why "65,00" does not add to the number.
    EXPECT_EQ(t.count(QStringLiteral("5,00")), 1);
}

TEST_F(PeopleReportsTest, BatchToolWritesEachReportAsPdf)
{
    ReportsWorkDir dir;
    ASSERT_TRUE(dir.enter()) << dir.error().toStdString();
    const QString config = dir.filePath(QStringLiteral("zep3.ini"));
    // The tool opens its own connection, so it needs the settings of the test database in a file.
    ASSERT_TRUE(writeConfigFile(config, db().settings()));
    struct Case {
        const char* key;
        int semestr;
        QStringList expected;
    };
    // The contract list runs for both semesters, which is why file names carry the semester as
    // well as the key. Its summer amounts are 13 × 98 = 1274 and 15 × 69 = 1035.
    const Case cases[] = {
        {"osobowy", 0, {"Dla: Kowalski Jan", "65,67", "95,67", "str 9/9"}},
        {"wykaz-osob", 0, {"Ewa Kowalczyk", "724,50", "Osoba nieposiadająca wyższego wykształcenia - max. stawka - 100 zł."}},
        {"wykaz-osob", 1, {"Sławomir Kuźniar", "1 274,00", "Łukasz Wróbel", "1 035,00"}},
        {"polecenie-wyplaty", 0, {"Zbigniew Świątek", "1 200,50", "Ogółem do wypłaty", "2 162,56"}},
        {"ustalenie-obowiazkow", 0, {"dr Jan Kowalski", "Hydraulika", "4,20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString xlsx = dir.filePath(QStringLiteral("%1-%2.xlsx").arg(QString::fromLatin1(c.key)).arg(c.semestr));
        const QString pdf = dir.filePath(QStringLiteral("%1-%2.pdf").arg(QString::fromLatin1(c.key)).arg(c.semestr));
        QString out, err;
        QTextStream o(&out), e(&err);
        // Runs the tool inside the test process with the arguments of a command line; the password
        // comes from the callback in place of standard input. Giving --output twice makes one run
        // write both the PDF and the spreadsheet.
        const int code = BatchReport::run({"zep3-report", "--config", config, "--login", "ala", "--password-stdin",
                                           "--year", "2026", "--semester", QString::number(c.semestr), "--report",
                                           QString::fromLatin1(c.key), "--output", pdf, "--output", xlsx},
                                          [] { return QStringLiteral("tajne"); }, o, e);
        e.flush();
        ASSERT_EQ(code, 0) << err.toStdString();
        QProcess text;
        // "-layout" keeps texts of one printed line together, and the final "-" sends the result
        // to standard output, where it is read below.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!text.waitForStarted(5000))
            ZEP3_WITHOUT_TOOL("pdftotext");
        ASSERT_TRUE(text.waitForFinished(30000)) << "pdftotext did not end within 30 s";
        // pdftotext gives the thousands separator (a no-break space) as a space; words are
        // compared with single spaces
        const QString printed = QString::fromUtf8(text.readAllStandardOutput())
                                    .replace(nbsp, QStringLiteral(" "))
                                    .replace(QRegularExpression(QStringLiteral("[ ]{2,}")), QStringLiteral(" "));
        for (const QString& s : c.expected)
            EXPECT_TRUE(printed.contains(s)) << s.toStdString() << "\n" << printed.left(3000).toStdString();
        // The size is 0 for a file that does not exist too, so this covers a missing spreadsheet
        // as well as an empty one.
        EXPECT_GT(QFileInfo(xlsx).size(), 0);
    }
    // amounts and the fixed rates stay numbers in the spreadsheet: no text
    // there reads as a number (these forms have no column numbers)
    QProcess python;
    // Prints one line per workbook: whether a known amount is there as a number, whether a known
    // rate is, and the list of texts made only of digits, spaces, commas and hyphens. An amount
    // written as "724,50" would turn the first answer to False and show up in the list.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl, re, sys\n"
                                 "for f in sys.argv[1:]:\n"
                                 "    ws = openpyxl.load_workbook(f).active\n"
                                 "    cells = [c.value for r in ws.iter_rows() for c in r]\n"
                                 "    texts = [v for v in cells if isinstance(v, str) and re.fullmatch(r'[-\\d\\s,]+', v)]\n"
                                 "    print(724.5 in cells or 1200.5 in cells, 69 in cells or 98 in cells, texts)\n"),
                  dir.filePath(QStringLiteral("wykaz-osob-0.xlsx")), dir.filePath(QStringLiteral("polecenie-wyplaty-0.xlsx"))});
    if (!python.waitForStarted(5000))
        ZEP3_WITHOUT_TOOL("python3");
    ASSERT_TRUE(python.waitForFinished(30000)) << "python3 did not end within 30 s";
    const QString problems = QString::fromUtf8(python.readAllStandardError());
    // A missing Python module shows only in the error output, since the interpreter itself has
    // started normally. It is told apart here from a script that ran and found wrong cells.
    if (problems.contains(QStringLiteral("No module named")))
        ZEP3_WITHOUT_TOOL("openpyxl");
    // The two lines follow the order of the file arguments: 724.5 and 69 come from the contract
    // list, 1200.5 and 98 from the pay order.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("True True []\nTrue True []"))
        << problems.toStdString();
    // the run wrote what it was asked for, and nothing else
    EXPECT_EQ(dir.written(), (QStringList{"osobowy-0.pdf", "osobowy-0.xlsx", "polecenie-wyplaty-0.pdf",
                                          "polecenie-wyplaty-0.xlsx", "ustalenie-obowiazkow-0.pdf",
                                          "ustalenie-obowiazkow-0.xlsx", "wykaz-osob-0.pdf", "wykaz-osob-0.xlsx",
                                          "wykaz-osob-1.pdf", "wykaz-osob-1.xlsx", "zep3.ini"}));
}

} // namespace
