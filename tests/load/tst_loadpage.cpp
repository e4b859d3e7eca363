/*
 * Drives the load page inside the main window on a scratch database and compares what it shows
 * with other sources: part B of the reports for hours, direct SQL for duties and head counts, and
 * a separately built layout for the sort orders. Each test gets its own session from init, then
 * logs in and opens the page; logIn has to come before showLoadPage. Message boxes are recorded,
 * so a count of zero proves that no step raised one. Person 900, added in init, is missing from
 * part B and gets its own expected figures.
 */
#include "app/TMainForm.h"
#include "common/SaveFileChooser.h"
#include "common/Sesja.h"
#include "courses/TabSheetPrzedmiot.h"
#include "data/CachedDataset.h"
#include "data/TZEPMainDataModule.h"
#include "load/LoadChart.h"
#include "load/LoadSummary.h"
#include "load/TabSheetObciazenie.h"
#include "reports/run/ReportCatalog.h"
#include "reports/run/ReportRunner.h"
#include "staff/TabSheetProwadzacy.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/session/MainWindowSession.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using Kind = RecordingMessageBoxes::Kind;

// The load overview on the demo faculty: part B's figures for every person,
// the summary's sums, a department user's own department, the link to the
// staff page and the saved picture.
class TestLoadPage : public QObject, private MainWindowSession {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyBarIsPartBsYearFigureAndTheSummaryAddsThemUp();
    void aDepartmentUserSeesTheOwnDepartmentOnly();
    void clickingABarShowsThePersonOnTheStaffPage();
    void thePictureIsSavedAsPngAndPdf();
    void theSortChoiceAndTheSearchKeysDriveTheChart();

private:
    // Hides the session's own logIn in order to fix the year at 2026, the year that partB and the
    // SQL checks use as well, and to show the window.
    void logIn(const User& user);
    void showLoadPage();
    TabSheetObciazenie* page() { return main().TabSheetObciazenie(); }
    // part B's summer run, the year's figures: idosoba → (wLGDOrok, wPonadwymiar, wNiedoca)
    struct PartB {
        // The year's hours, the hours over the duty and the hours missing to it, as the report
        // states them rather than as the page computes them.
        double year, over, under;
    };
    // Runs the report on the open session, so it can be called only after logIn. A person the
    // report leaves out has no entry; callers read that as zeros through value() with a default.
    QHash<qlonglong, PartB> partB();

};

void TestLoadPage::initTestCase()
{
    // A skip in initTestCase passes over all the test functions, so none of them tries to start a
    // session without a server.
    if (!ScratchDatabase::serverSettings())
        QSKIP("no test server (ZEP3_TEST_CONFIG unset); run scripts/test");
    // the page writes Polish numbers whatever the system's locale says
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Runs before each test function. The added person is tied to a course with wsp_c = 1, and the 10
// hours have to appear on the page as exactly 10.0. With a duty of 100 that leaves 90 hours
// missing, which the first test adds to its expected sum.
void TestLoadPage::init()
{
    // one person outside part B's staff categories, with 10 tutorial hours
    startSession(ScratchDatabase::demoData() + QStringLiteral(
        "\nINSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, idUser, rok)"
        " VALUES (900, 'Poza', 'Kategorią', 100, 1, 1, 1, 7, 1, '2026');\n"
        "INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, c_g, wydzial) SELECT MIN(idPrzedmiot), 900, 10, '1' "
        "FROM przedmiot WHERE rok = 2026 AND idWydzial = 1 AND wsp_c = 1;\n"));
}

void TestLoadPage::cleanup()
{
    // The picture test installs a chooser that refers to its own local variables. Cleanup also
    // runs after a failed check has left the test early, so the chooser is dropped here before
    // anything can call it with those variables gone.
    SaveFileChooser::install({});
    endSession();
}

void TestLoadPage::logIn(const User& user)
{
    // after login the courses page is shown first: it opens the shared lists
    MainWindowSession::logIn(user, 2026, 0);
    QVERIFY(show());
}

void TestLoadPage::showLoadPage()
{
    QVERIFY(main().isPageVisible(page()));
    main().PageControlMainForm()->setCurrentWidget(page());
    // Checked after the switch, so a message raised while the page opens fails here and not in a
    // later, unrelated check.
    QCOMPARE(boxes().count(), 0);
}

QHash<qlonglong, TestLoadPage::PartB> TestLoadPage::partB()
{
    ReportParameters parameters;
    parameters.parWydzial = 1;
    parameters.parRok = 2026;
    parameters.parSemestr = 1;
    ReportRunner runner(dm().LOCALZEP());
    const ReportData data = runner.run(*ReportCatalog::find(QStringLiteral("czesc-b")), parameters);
    const AliasData* persons = data.alias(QStringLiteral("DBXQuery2"));
    // QVERIFY cannot be used here, because on failure it returns without a value; a missing alias
    // therefore ends the whole run.
    if (!persons)
        qFatal("part B has no person rows");
    // Looks columns up by name, so their order in the report does not matter. An unknown name
    // gives -1, which is no valid index into a row, so these names must follow the report's.
    const auto column = [&](const char* name) { return int(persons->columns.indexOf(QLatin1String(name))); };
    QHash<qlonglong, PartB> figures;
    for (const auto& row : persons->rows)
        figures.insert(row[column("idosoba")].toLongLong(),
                       PartB{row[column("wLGDOrok")].toDouble(), row[column("wPonadwymiar")].toDouble(),
                             row[column("wNiedoca")].toDouble()});
    return figures;
}

void TestLoadPage::everyBarIsPartBsYearFigureAndTheSummaryAddsThemUp()
{
    logIn(dziekanat());
    showLoadPage();
    const QHash<qlonglong, PartB> b = partB();
    // Guards the comparisons below: they fall back on zeros for a person without an entry, so an
    // empty report could otherwise go unnoticed.
    QVERIFY(b.size() > 20);

    // one bar for every person of the faculty and year
    const QList<LoadPerson>& persons = page()->persons();
    QCOMPARE(qlonglong(persons.size()),
             db().scalar(QStringLiteral("SELECT COUNT(*) FROM osoba WHERE rok = '2026' AND idWydzial = 1")).toLongLong());
    const LoadChartLayout& layout = page()->chart()->layout();
    // Department rows are headings and do not count as bars.
    int bars = 0;
    for (const auto& row : layout.rows())
        bars += row.department ? 0 : 1;
    QCOMPARE(bars, persons.size());

    double expectedOver = 0, expectedUnder = 0;
    int over = 0, under = 0;
    for (const LoadPerson& p : persons) {
        // part B lists no one outside its categories, nor those with nothing in the year
        QVERIFY(p.idOsoba != 900 || !b.contains(900));
        // Three cases: 10 hours for the added person, the report's figure for someone it lists,
        // and 0 for anyone else it leaves out.
        const double year = p.idOsoba == 900 ? 10.0 : b.value(p.idOsoba, PartB{0, 0, 0}).year;
        QCOMPARE(p.hours, year);
        QCOMPARE(p.pensum, db().scalar(QStringLiteral("SELECT pensum FROM osoba WHERE idOsoba = %1").arg(p.idOsoba)).toDouble());
        if (b.contains(p.idOsoba)) {
            // what the statement pays and misses, person by person
            expectedOver += b[p.idOsoba].over;
            expectedUnder += b[p.idOsoba].under;
        } else {
            // The report has no missing hours for this person, so they are worked out from the
            // duty. Person 900 adds 100 - 10 = 90; someone with more hours than duty adds nothing
            // instead of lowering the sum.
            expectedUnder += std::max(0.0, p.pensum - p.hours);
        }
        over += p.difference() > 0 ? 1 : 0;
        under += p.difference() < 0 ? 1 : 0;
    }
    // The demo must contain both groups, or the counts and sums below would be compared on zeros
    // alone.
    QVERIFY(over > 0 && under > 0);

    // the summary line: part B's over-duty and under-load hours, the
    // faculty's hours against its duty
    const LoadSummary summary = LoadSummary::of(persons);
    QCOMPARE(summary.over, over);
    QCOMPARE(summary.under, under);
    // Adding many doubles leaves a small binary remainder, so the sum is brought to whole
    // hundredths first: 240.50000000000003 becomes 240.5.
    QCOMPARE(summary.overHours, std::rint(expectedOver * 100) / 100);
    QCOMPARE(summary.underHours, std::rint(expectedUnder * 100) / 100);
    const double dutyTotal = db().scalar(QStringLiteral("SELECT SUM(pensum) FROM osoba WHERE rok = '2026' AND idWydzial = 1")).toDouble();
    QCOMPARE(summary.pensum, std::rint(dutyTotal * 100) / 100);
    auto* label = page()->findChild<QLabel*>(QStringLiteral("LabelPodsumowanie"));
    QVERIFY(label);
    // A user who sees the whole faculty gets the totals under "Wydział"; the department user's
    // test expects "Zakład" in the same label.
    QCOMPARE(label->text(), summary.text(QStringLiteral("Wydział")));
    QVERIFY2(label->text().contains(QStringLiteral("Ponad pensum: %1,").arg(LoadSummary::persons(over))),
             qPrintable(label->text()));

    // every department's totals are its persons' sums
    for (const auto& department : layout.departments()) {
        // Persons are matched to a department by its name, taken from all the persons and not only
        // from those with a visible bar.
        double hours = 0;
        for (const LoadPerson& p : persons)
            hours += p.zaklad == department.name ? p.hours : 0;
        QCOMPARE(department.hours, hours);
    }
}

void TestLoadPage::aDepartmentUserSeesTheOwnDepartmentOnly()
{
    // Takes the department with the most persons, and the lowest id on a tie, so each run picks
    // the same one.
    const int zaklad = db().scalar(QStringLiteral("SELECT idZaklad FROM osoba WHERE rok = '2026' AND idWydzial = 1 "
                                                  "GROUP BY idZaklad ORDER BY COUNT(*) DESC, idZaklad LIMIT 1"))
                           .toInt();
    const qlonglong own = db().scalar(QStringLiteral("SELECT COUNT(*) FROM osoba WHERE rok = '2026' AND idWydzial = 1 "
                                                     "AND idZaklad = %1").arg(zaklad)).toLongLong();
    // The department must have several persons but not the whole faculty. If it held everyone, a
    // page that ignored the user's department would pass as well.
    QVERIFY(own > 1);
    QVERIFY(own < db().scalar(QStringLiteral("SELECT COUNT(*) FROM osoba WHERE rok = '2026' AND idWydzial = 1")).toLongLong());
    logIn(User(QStringLiteral("zaklad"), 2, 1, zaklad, 0, 2));
    showLoadPage();
    const QList<LoadPerson>& persons = page()->persons();
    QCOMPARE(qlonglong(persons.size()), own);
    // The report is asked for the whole faculty; only the entries of the persons on the page are
    // read from it.
    const QHash<qlonglong, PartB> b = partB();
    for (const LoadPerson& p : persons) {
        QCOMPARE(p.idZaklad, zaklad);
        QCOMPARE(p.hours, b.value(p.idOsoba, PartB{0, 0, 0}).year);
    }
    QCOMPARE(page()->chart()->layout().departments().size(), 1);
    QVERIFY(page()->findChild<QLabel*>(QStringLiteral("LabelPodsumowanie"))->text().contains(QStringLiteral("Zakład: ")));

    // no staff page to go to: a click leaves the page as it is
    const auto& rows = page()->chart()->layout().rows();
    // Row 0 is the department heading, so row 1 is the first person's bar; the size is checked
    // before it is indexed.
    QVERIFY(rows.size() > 1);
    QTest::mouseClick(page()->chart(), Qt::LeftButton, {}, rows[1].bounds.center().toPoint());
    QCOMPARE(main().PageControlMainForm()->currentWidget(), page());
}

void TestLoadPage::clickingABarShowsThePersonOnTheStaffPage()
{
    logIn(dziekanat());
    // the staff page's own search would hide the person
    main().PageControlMainForm()->setCurrentWidget(main().TabSheetProwadzacy());
    // A text that matches nobody is left in the staff page's search, so the jump from the chart
    // has to clear it to reach the person. The box may be absent, hence the tests for null here
    // and at the end.
    auto* staffSearch = main().TabSheetProwadzacy()->findChild<QLineEdit*>(QStringLiteral("EditSzukajOsoba"));
    if (staffSearch)
        staffSearch->setText(QStringLiteral("nikogo takiego"));
    showLoadPage();

    // the search box leaves one person's bar
    const LoadPerson target = page()->persons().value(3);
    auto* search = page()->findChild<QLineEdit*>(QStringLiteral("EditSzukajObciazenie"));
    QVERIFY(search);
    // The surname in capitals followed by the first name checks that case is ignored and that the
    // search matches both parts together.
    search->setText(target.nazwisko.toUpper() + u' ' + target.imie);
    const auto& rows = page()->chart()->layout().rows();
    QCOMPARE(rows.size(), 2); // the department and the person
    QCOMPARE(page()->chart()->layout().persons()[rows[1].index].idOsoba, target.idOsoba);

    auto* scroll = page()->findChild<QScrollArea*>(QStringLiteral("ScrollAreaObciazenie"));
    QVERIFY(scroll);
    QTest::mouseClick(page()->chart(), Qt::LeftButton, {}, rows[1].bounds.center().toPoint());
    QCOMPARE(main().PageControlMainForm()->currentWidget(), main().TabSheetProwadzacy());
    const CachedDataset& staff = dm().ClientDataSetOsoby();
    // Showing the page is not enough: the staff dataset must also stand on the clicked person's
    // record.
    QCOMPARE(staff.value(QStringLiteral("idOsoba")).toLongLong(), target.idOsoba);
    if (staffSearch)
        QVERIFY(staffSearch->text().isEmpty());
    QCOMPARE(boxes().count(), 0);
}

void TestLoadPage::thePictureIsSavedAsPngAndPdf()
{
    logIn(dziekanat());
    showLoadPage();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto* save = page()->findChild<QPushButton*>(QStringLiteral("BtnZapiszObraz"));
    QVERIFY(save);
    // The chooser below captures both by reference. Changing answer before a click is therefore
    // enough to steer the next save, and filter keeps what the page last offered.
    QString answer;
    QString filter;
    SaveFileChooser::install([&](QWidget*, const QString&, const QString& f) {
        filter = f;
        return answer;
    });

    answer = dir.filePath(QStringLiteral("obciazenie")); // no extension: PNG
    save->click();
    QVERIFY(filter.contains(QStringLiteral("*.png")) && filter.contains(QStringLiteral("*.pdf")));
    const QImage image(dir.filePath(QStringLiteral("obciazenie.png")));
    QVERIFY(!image.isNull());
    // The picture has to hold the full height of the chart, not just the part that is scrolled
    // into view.
    QVERIFY(image.height() >= page()->chart()->layout().height());
    // some of the picture is red (over the duty) and some blue (within it)
    bool red = false, blue = false;
    // Sampling every second pixel in both directions is enough to meet a bar, and the search stops
    // once both colours are found. The limits are ranges, so the exact shades may change without
    // breaking the test.
    for (int y = 0; y < image.height() && !(red && blue); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            red = red || (c.red() > 180 && c.green() < 80 && c.blue() < 80);
            blue = blue || (c.blue() > 150 && c.red() < 80);
        }
    QVERIFY(red && blue);

    answer = dir.filePath(QStringLiteral("obciazenie.pdf"));
    save->click();
    // Covers both saves so far, so the single error counted at the end can only come from the last
    // one.
    QCOMPARE(boxes().count(), 0);
    // Needs pdftotext on the path; the "-" sends the text to standard output. If the program
    // cannot start, or takes over 30 seconds, waitForFinished returns false and the test fails.
    // Finding words this way also proves that the PDF holds real text and not just an image.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {answer, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString pdf = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(pdf.contains(QStringLiteral("Obciążenie w roku akademickim 2026/2027")), qPrintable(pdf.left(300)));
    QVERIFY(pdf.contains(page()->persons().value(0).nazwisko));
    QVERIFY(pdf.contains(QStringLiteral("Ponad pensum:")));

    // a folder that does not exist: a Polish error, no file
    answer = dir.filePath(QStringLiteral("brak/obraz.png"));
    save->click();
    QCOMPARE(boxes().count(Kind::Error), 1);
    QVERIFY(boxes().last().text.contains(QStringLiteral("Nie można zapisać pliku")));
}

// Each caption of the sort choice gives the chart its own order; Ctrl+F goes
// to the search box and Esc empties it, which brings every bar back.
void TestLoadPage::theSortChoiceAndTheSearchKeysDriveTheChart()
{
    logIn(dziekanat());
    showLoadPage();
    auto* choice = page()->findChild<QComboBox*>(QStringLiteral("ComboBoxSortowanie"));
    auto* search = page()->findChild<QLineEdit*>(QStringLiteral("EditSzukajObciazenie"));
    auto* save = page()->findChild<QPushButton*>(QStringLiteral("BtnZapiszObraz"));
    QVERIFY(choice && search && save);
    // Person ids in the order of their bars, without the department headings, so two layouts can
    // be compared by order alone.
    const auto barsOf = [](const LoadChartLayout& layout) {
        QList<qlonglong> ids;
        for (const LoadChartLayout::Row& row : layout.rows())
            if (!row.department)
                ids.append(layout.persons()[row.index].idOsoba);
        return ids;
    };

    const struct {
        const char* caption;
        LoadOrder order;
    } cases[] = {{"nazwiska", LoadOrder::Name}, {"godzin", LoadOrder::Hours}, {"różnicy", LoadOrder::Difference}};
    // Orders met so far. Each new one must differ from them, since otherwise a choice that changed
    // nothing could pass.
    QList<QList<qlonglong>> seen;
    for (const auto& c : cases) {
        const int index = choice->findText(QString::fromUtf8(c.caption));
        QVERIFY2(index >= 0, c.caption);
        choice->setCurrentIndex(index);
        // Built from the page's own persons with an empty search, as the search box is still empty
        // here, and with the chart's width.
        const LoadChartLayout expected(page()->persons(), c.order, {}, page()->chart()->layout().width());
        QCOMPARE(barsOf(page()->chart()->layout()), barsOf(expected));
        QVERIFY2(!seen.contains(barsOf(expected)), c.caption); // the demo tells the orders apart
        seen.append(barsOf(expected));
    }

    search->setText(QStringLiteral("nikogo takiego"));
    QVERIFY(barsOf(page()->chart()->layout()).isEmpty());
    // Puts the focus elsewhere first, so that only the Find shortcut can bring it to the search
    // box.
    save->setFocus();
    QTest::keySequence(save, QKeySequence(QKeySequence::Find));
    QCOMPARE(QApplication::focusWidget(), search);
    QTest::keyClick(search, Qt::Key_Escape);
    QVERIFY(search->text().isEmpty());
    QCOMPARE(barsOf(page()->chart()->layout()).size(), page()->persons().size());
    QCOMPARE(boxes().count(), 0);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestLoadPage)
#include "tst_loadpage.moc"
