/*
 * Compares the year hours shown in the main window with those the report czesc-b works out from
 * the same database. Each test starts a session on the demo data with one extra person and logs in
 * for the winter of 2026. It then shows pages and reads figures from grids, from the assign dialog
 * or from the lecturers line. Some tests swap the installed YearHours reader to watch the moment
 * of the read or to make it fail, and have to put the earlier one back. The grids are checked row
 * by row against the staff dataset, so both must stand in the same order.
 */
#include "app/TMainForm.h"
#include "assignments/LecturerLoadLine.h"
#include "assignments/TFormProwadzacyDodaj.h"
#include "common/Sesja.h"
#include "courses/TabSheetPrzedmiot.h"
#include "common/YearHours.h"
#include "courses/TabSheetPrzedmiot.h"
#include "data/CachedDataset.h"
#include "data/DatabaseError.h"
#include "data/TZEPMainDataModule.h"
#include "reports/run/ReportCatalog.h"
#include "reports/run/ReportRunner.h"
#include "staff/TabSheetProwadzacy.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/session/MainWindowSession.h"

#include <QApplication>
#include <QBrush>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

// Each person's year hours beside the duty, on the demo faculty: the same
// figures as part B of the statement, and the lecturers panel's line while
// hours are typed.
class TestPersonLoad : public QObject, private MainWindowSession {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void gridsShowPartBsYearHoursForEveryPerson();
    void typedHoursChangeTheLineAtOnceAndTheSavedFigureAgrees();
    void theCoursesGridIsDrawnBeforeTheLineReadsTheYearHours_data();
    void theCoursesGridIsDrawnBeforeTheLineReadsTheYearHours();
    void aFailedReadOfTheHoursIsShownAndTheListOpensAllTheSame();
    void aPersonAddedSinceTheReadHasNoHoursInBothGrids();
    void theStaffGridShowsItsTopRowWhole();

private:
    void showPage(QWidget* page);
    // idosoba → wLGDOrok of part B's summer run
    QHash<qlonglong, double> partBYear();
    void checkLoadColumns(QTableView* grid, const QHash<qlonglong, double>& year);
    QString digest();
    // The lecturers line for the current assignment, nothing typed.
    QString expectedLine(double yearHours);
    // Gives a control that is sure to exist: a wrong name ends the whole program through qFatal.
    // QVERIFY cannot be used here, as it returns without a value.
    template <typename T> T* control(QWidget* in, const char* name)
    {
        T* w = in->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    // Expected texts are built with this locale and not with the default one, which initTestCase()
    // sets to English on purpose.
    const QLocale polish{QLocale::Polish, QLocale::Poland};
};

void TestPersonLoad::initTestCase()
{
    // A skip in initTestCase() skips all tests of the class, so a machine without the server
    // reports no failures.
    if (!ScratchDatabase::serverSettings())
        QSKIP("no test server (ZEP3_TEST_CONFIG unset); run scripts/test");
    // Polish numbers whatever the system's locale says
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestPersonLoad::init()
{
    // one person whose title and position are outside part B's staff categories
    startSession(ScratchDatabase::demoData() + QStringLiteral(
        "\nINSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, idUser, rok)"
        " VALUES (900, 'Poza', 'Kategorią', 100, 1, 1, 1, 7, 1, '2026');\n"
        "INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, c_g, wydzial) SELECT MIN(idPrzedmiot), 900, 10, '1' "
        "FROM przedmiot WHERE rok = 2026 AND idWydzial = 1 AND wsp_c = 1;\n"));
    // The session is in the winter semester, while the hours under test cover the whole year.
    logIn(dziekanat(), 2026, 0);
}

void TestPersonLoad::cleanup()
{
    endSession();
}

// A failed check leaves only this helper, not the test that called it: the failure is recorded and
// the caller goes on.
void TestPersonLoad::showPage(QWidget* page)
{
    QVERIFY2(show(page), "the window did not become active");
}

// Runs the report afresh on each call, so hours saved in between are counted. People the report
// does not list are missing from the hash, and callers read them as 0 through value().
QHash<qlonglong, double> TestPersonLoad::partBYear()
{
    ReportParameters parameters;
    parameters.parWydzial = 1;
    parameters.parRok = 2026;
    // Semester 1 is the summer run, the one whose wLGDOrok column is compared with the year hours.
    parameters.parSemestr = 1;
    ReportRunner runner(dm().LOCALZEP());
    const ReportData data = runner.run(*ReportCatalog::find(QStringLiteral("czesc-b")), parameters);
    // Points into data, which therefore has to live until the rows are copied into the hash.
    const AliasData* persons = data.alias(QStringLiteral("DBXQuery2"));
    const int id = int(persons->columns.indexOf(QStringLiteral("idosoba")));
    const int year = int(persons->columns.indexOf(QStringLiteral("wLGDOrok")));
    QHash<qlonglong, double> hours;
    for (const auto& row : persons->rows)
        hours.insert(row[id].toLongLong(), row[year].toDouble());
    return hours;
}

// Serves both the staff grid and the dialog's grid, and so finds its two columns by title and not
// by position. Row r of the grid is taken to be record r of the staff dataset; the equal row
// counts are checked first.
void TestPersonLoad::checkLoadColumns(QTableView* grid, const QHash<qlonglong, double>& year)
{
    QAbstractItemModel* model = grid->model();
    int hoursColumn = -1, differenceColumn = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (title == QLatin1String("Godz. w roku"))
            hoursColumn = c;
        if (title == QStringLiteral("Różnica"))
            differenceColumn = c;
    }
    QVERIFY(hoursColumn >= 0 && differenceColumn >= 0);
    const CachedDataset& staff = dm().ClientDataSetOsoby();
    QCOMPARE(model->rowCount(), staff.recordCount());
    // Counted so that the test cannot pass on data where a case does not occur: without them a
    // faculty with nobody over the duty would leave the first colour check unrun.
    int fractional = 0, over = 0, under = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        const qlonglong id = staff.valueAt(r, QStringLiteral("idOsoba")).toLongLong();
        const QString hoursText = model->index(r, hoursColumn).data().toString();
        const QString differenceText = model->index(r, differenceColumn).data().toString();
        // Part B lists no one outside its staff categories (the person
        // added here has 10 tutorial hours), and leaves out those with
        // nothing in the year (0).
        QVERIFY(id != 900 || !year.contains(900));
        const double expected = id == 900 ? 10.0 : year.value(id, 0.0);
        bool ok = false;
        QCOMPARE(polish.toDouble(hoursText, &ok), expected);
        QVERIFY2(ok, qPrintable(hoursText));
        const double difference = expected - staff.valueAt(r, QStringLiteral("pensum")).toDouble();
        // The sign is tested apart, so the plus is taken off before the number is read. The
        // difference is rounded to two places as the grid shows it: 18.62 hours against 240 gives
        // -221.38.
        QCOMPARE(polish.toDouble(QString(differenceText).remove(u'+')), std::round(difference * 100) / 100);
        QCOMPARE(differenceText.startsWith(u'+'), difference > 0);
        // Over the duty the text is a shade of red, under it a shade of blue. A cell without a
        // brush reads as black and fails both checks; a difference of exactly 0 is not checked for
        // colour.
        const QColor colour = model->index(r, differenceColumn).data(Qt::ForegroundRole).value<QBrush>().color();
        if (difference > 0) {
            QCOMPARE(colour.red() > 0 && colour.blue() == 0, true);
            ++over;
        } else if (difference < 0) {
            QCOMPARE(colour.blue() > 0 && colour.red() == 0, true);
            ++under;
        }
        if (hoursText.contains(u','))
            ++fractional;
    }
    // the demo faculty has all three kinds
    QVERIFY(fractional > 0);
    QVERIFY(over > 0);
    QVERIFY(under > 0);
}

// Condenses the hours and duties stored in two tables into one string, to be compared before and
// after a step. The timestamps are included, so a row stored again with the same hours but a new
// timestamp counts as a change. ORDER BY fixes the row order, which GROUP_CONCAT otherwise leaves
// open.
QString TestPersonLoad::digest()
{
    return db().scalar(QStringLiteral(
                           "SELECT CONCAT((SELECT MD5(GROUP_CONCAT(CONCAT_WS('|', idPrzedmiot, idOsoba, w_g, c_g, l_g, "
                           "p_g, l_lk, `timestamp`) ORDER BY idPrzedmiot, idOsoba)) FROM osoba_przedmiot), "
                           "(SELECT MD5(GROUP_CONCAT(CONCAT_WS('|', idOsoba, pensum, `timestamp`) ORDER BY idOsoba)) "
                           "FROM osoba))"))
        .toString();
}

// Builds the line from the dataset's current record, so the right assignment has to be current
// when it is called. The duty comes straight from the database. With 250.5 hours and a duty of 240
// the line ends in "250,5 z 240 godz. (+10,5)"; a negative difference brings its own sign, and 0
// has none.
QString TestPersonLoad::expectedLine(double hours)
{
    const CachedDataset& assignments = dm().ClientDataSetOsobaPrzedmiot();
    const QString name = assignments.value(QStringLiteral("imie")).toString() + u' '
                         + assignments.value(QStringLiteral("nazwisko")).toString();
    const double pensum = db().scalar(QStringLiteral("SELECT pensum FROM osoba WHERE idOsoba = %1")
                                          .arg(assignments.value(QStringLiteral("idOsoba")).toLongLong()))
                              .toDouble();
    const double difference = std::round((hours - pensum) * 100) / 100;
    return QStringLiteral("%1: %2 z %3 godz. (%4%5)")
        .arg(name, polish.toString(hours, 'g', 10), polish.toString(pensum, 'g', 10),
             difference > 0 ? QStringLiteral("+") : QString(), polish.toString(difference, 'g', 10));
}

void TestPersonLoad::gridsShowPartBsYearHoursForEveryPerson()
{
    const QHash<qlonglong, double> year = partBYear();
    // Guards against an empty or nearly empty report, with which the grids would be compared
    // against zeros.
    QVERIFY(year.size() > 20);
    const QString before = digest();

    showPage(main().TabSheetProwadzacy());
    auto* staffGrid = control<QTableView>(main().TabSheetProwadzacy(), "DBGridOsoby");
    checkLoadColumns(staffGrid, year);
    // a computed column's title sorts nothing and reports nothing
    const QString order = dm().ClientDataSetOsoby().indexName();
    // Emits the header's signal directly, as a click on the title would. The index order of the
    // dataset must be the same afterwards.
    staffGrid->horizontalHeader()->sectionClicked(4);
    QCOMPARE(dm().ClientDataSetOsoby().indexName(), order);

    showPage(main().TabSheetPrzedmiot());
    // Opened with show() and not run as a modal dialog, so the test keeps control and can read the
    // grid before reject() closes it.
    TFormProwadzacyDodaj dialog(&main());
    dialog.setSesja(&sesja());
    dialog.show();
    checkLoadColumns(control<QTableView>(&dialog, "DBGrid1"), year);
    dialog.reject();

    QCOMPARE(digest(), before); // looking wrote nothing
    QCOMPARE(boxes().count(), 0);
}

void TestPersonLoad::typedHoursChangeTheLineAtOnceAndTheSavedFigureAgrees()
{
    // a winter lecture with a large audience, so the lecture bonus counts too
    const QVariant course = db().scalar(QStringLiteral(
        "SELECT p.idPrzedmiot FROM przedmiot p INNER JOIN osoba_przedmiot a ON a.idPrzedmiot = p.idPrzedmiot "
        "WHERE p.rok = 2026 AND p.idWydzial = 1 AND p.letnizimowy = 0 AND p.w_g > 0 AND a.w_g > 0 "
        "AND p.liczbaStudentow >= 54 ORDER BY p.idPrzedmiot LIMIT 1"));
    QVERIFY(!course.isNull());
    showPage(main().TabSheetPrzedmiot());
    CachedDataset& courses = dm().ClientDataSetPrzedmiotyWylicz();
    // Moving to the course also brings in its assignments; the person, name and lecture hours
    // below are read from the assignment that is then current.
    QVERIFY(courses.locate(QStringLiteral("idPrzedmiot"), course));
    CachedDataset& assignments = dm().ClientDataSetOsobaPrzedmiot();
    QVERIFY(assignments.recordCount() > 0);
    const qlonglong person = assignments.value(QStringLiteral("idOsoba")).toLongLong();
    const QString name = assignments.value(QStringLiteral("imie")).toString() + u' '
                         + assignments.value(QStringLiteral("nazwisko")).toString();
    const int savedLecture = assignments.value(QStringLiteral("w_g")).toInt();

    auto* line = control<LecturerLoadLine>(main().TabSheetPrzedmiot(), "LabelObciazenieProwadzacego");
    const double year = partBYear().value(person);
    // The line has no figures to compare until its read of the year hours is over, so the test
    // waits for that, up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!line->hoursPending(), 10000);
    QCOMPARE(line->text(), expectedLine(year));

    // Taken after the page is shown and before the first key, so a difference later can only come
    // from the typing.
    const QString before = digest();
    auto* lecture = control<QLineEdit>(main().TabSheetPrzedmiot(), "DBEditProwadzacyWykG");
    lecture->setFocus(Qt::TabFocusReason);
    lecture->selectAll();
    // An emptied field is tested as a step of its own: the line has to follow it before any new
    // number is there. With 30 hours saved, the keys that follow enter 35.
    QTest::keyClick(lecture, Qt::Key_Delete);
    const QString emptied = line->text();
    QVERIFY(emptied != expectedLine(year)); // the saved lecture hours left out at once
    QTest::keyClicks(lecture, QString::number(savedLecture + 5));
    // Kept from before the save, to be compared with what the report counts afterwards.
    const QString typed = line->text();
    QVERIFY(typed != emptied);
    QVERIFY(typed.startsWith(name + QStringLiteral(": ")));
    QCOMPARE(digest(), before); // nothing written while typing

    // saved, part B counts what the line showed before the save
    QTest::mouseClick(control<QPushButton>(main().TabSheetPrzedmiot(), "ButtonProwadzacyZapisz"), Qt::LeftButton);
    QCOMPARE(boxes().count(RecordingMessageBoxes::Kind::Error), 0);
    QCOMPARE(db().scalar(QStringLiteral("SELECT w_g FROM osoba_przedmiot WHERE idPrzedmiot = %1 AND idOsoba = %2")
                             .arg(course.toInt())
                             .arg(person))
                 .toInt(),
             savedLecture + 5);
    // The report is run again, now on the saved hours. If the line's own reckoning while typing
    // differed from the report's, the comparison with the text kept above would fail.
    const double savedYear = partBYear().value(person);
    QVERIFY(savedYear > year);
    QCOMPARE(typed, expectedLine(savedYear));
    // Saving must not make the line jump to another figure.
    QCOMPARE(line->text(), typed);
}

// The year hours are the page's longest read: the courses grid is drawn
// first, the line says "…" meanwhile and then shows the same figures as
// before; a failed read is reported once and leaves no figures.
void TestPersonLoad::theCoursesGridIsDrawnBeforeTheLineReadsTheYearHours_data()
{
    QTest::addColumn<bool>("again"); // the page shown a second time
    QTest::addColumn<bool>("fails");
    QTest::newRow("after login") << false << false;
    QTest::newRow("shown again") << true << false;
    QTest::newRow("read fails") << false << true;
}

void TestPersonLoad::theCoursesGridIsDrawnBeforeTheLineReadsTheYearHours()
{
    QFETCH(bool, again);
    QFETCH(bool, fails);
    // Counts the paint events of the object it watches. Returning false lets each event go on to
    // the grid, which would otherwise not be drawn at all.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    // Stands between the page and the installed reader. It counts the reads, takes a snapshot
    // through atRead before any hours are fetched, and then either throws as a lost connection
    // would or passes the call on. Both real and atRead must be set before it is installed, as
    // read() uses them unchecked.
    struct Recording : YearHours {
        YearHours* real = nullptr;
        std::function<void()> atRead;
        bool fails = false;
        int reads = 0;
        QHash<qlonglong, Person> read(DatabaseConnection& connection, int idWydzial, int rok) override
        {
            ++reads;
            atRead();
            if (fails)
                throw DatabaseError(QStringLiteral("Utracono połączenie z serwerem."));
            return real->read(connection, idWydzial, rok);
        }
    } recording;
    recording.real = YearHours::current();
    recording.fails = fails;
    QVERIFY(recording.real);

    auto* page = main().TabSheetPrzedmiot();
    auto* line = control<LecturerLoadLine>(page, "LabelObciazenieProwadzacego");
    auto* grid = control<QTableView>(page, "DBGridPrzedmioty");
    // The first showing goes through the usual reader, since the recorder is not installed yet.
    // Only the second showing is counted and watched.
    if (again) {
        showPage(page);
        QTRY_VERIFY_WITH_TIMEOUT(!line->hoursPending(), 10000);
        showPage(main().TabSheetProwadzacy());
    }
    // The values of -1 stay if the read never happens, and then the check on them fails.
    int paintsAtRead = -1, rowsAtRead = -1;
    QString lineAtRead;
    recording.atRead = [&] {
        paintsAtRead = counter.paints;
        rowsAtRead = grid->model() ? grid->model()->rowCount() : 0;
        lineAtRead = line->text();
    };
    // A table view paints on its viewport, so the filter goes there and not on the view itself. It
    // is installed after the first showing, whose paints must not count.
    grid->viewport()->installEventFilter(&counter);
    YearHours::install(&recording);
    // Set up before the page is shown, so that no signal is missed. The failing row waits for it
    // as well: the signal is expected once whether or not the read succeeds.
    QSignalSpy filled(line, &LecturerLoadLine::hoursRead);
    showPage(page);
    QTRY_COMPARE_WITH_TIMEOUT(filled.count(), 1, 10000);
    // Put back ahead of the checks, because a failed check returns at once and the recorder is a
    // local object.
    YearHours::install(recording.real);

    QCOMPARE(recording.reads, 1);
    QVERIFY2(paintsAtRead > 0 && rowsAtRead > 0, "the grid was not drawn before the year hours were read");
    const CachedDataset& assignments = dm().ClientDataSetOsobaPrzedmiot();
    QVERIFY(assignments.recordCount() > 0);
    const QString name = assignments.value(QStringLiteral("imie")).toString() + u' '
                         + assignments.value(QStringLiteral("nazwisko")).toString();
    // At the moment of the read the name is already there and the dots hold the place of the
    // figures.
    QCOMPARE(lineAtRead, name + QStringLiteral(": …"));
    if (fails) {
        QCOMPARE(boxes().count(RecordingMessageBoxes::Kind::Error), 1);
        QVERIFY(boxes().calls().last().text.contains(QStringLiteral("Utracono połączenie")));
        // After a failed read the bare name is left, without the dots or any number.
        QCOMPARE(line->text(), name);
    } else {
        QCOMPARE(boxes().count(), 0);
        QCOMPARE(line->text(), expectedLine(partBYear().value(assignments.value(QStringLiteral("idOsoba")).toLongLong())));
    }
}

void TestPersonLoad::aFailedReadOfTheHoursIsShownAndTheListOpensAllTheSame()
{
    struct Failing : YearHours {
        QHash<qlonglong, Person> read(DatabaseConnection&, int, int) override
        {
            throw DatabaseError(QStringLiteral("Utracono połączenie z serwerem."));
        }
    } failing;
    YearHours* installed = YearHours::current();
    YearHours::install(&failing);
    // The failing reader is installed only around this call. The error counted below therefore
    // shows that the staff page asks for the hours before showPage() returns, unlike the courses
    // page, where the test has to wait for a signal.
    showPage(main().TabSheetProwadzacy());
    YearHours::install(installed);
    QCOMPARE(boxes().count(RecordingMessageBoxes::Kind::Error), 1);
    QVERIFY(boxes().calls().last().text.contains(QStringLiteral("Utracono połączenie")));
    auto* grid = control<QTableView>(main().TabSheetProwadzacy(), "DBGridOsoby");
    // The staff list itself does not depend on the hours, so its rows must be there in spite of
    // the error.
    QVERIFY(grid->model()->rowCount() > 20);
    QVERIFY(grid->model()->index(0, 4).data().toString().isEmpty()); // no stale or made-up hours
}

// The staff grid showed nothing for a person added on the page, the assign
// dialog (which reads the hours afresh) 0: both show 0 and minus the duty.
void TestPersonLoad::aPersonAddedSinceTheReadHasNoHoursInBothGrids()
{
    showPage(main().TabSheetProwadzacy());
    // stored after the page read the hours, as a person added on the page is
    db().run(QStringLiteral("INSERT INTO osoba (imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, idUser, "
                            "rok) VALUES ('Nowa', 'Aaa', 240, 1, 1, 1, 1, 1, '2026');"));
    dm().ClientDataSetOsoby().refresh();
    // Returns the two computed cells of that person in column order, hours first. When the person
    // is missing it returns a text instead, so the failed comparison says why.
    const auto loadTexts = [this](QTableView* grid) {
        const CachedDataset& ds = dm().ClientDataSetOsoby();
        QAbstractItemModel* model = grid->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (ds.valueAt(r, QStringLiteral("nazwisko")).toString() != QLatin1String("Aaa"))
                continue;
            QStringList texts;
            for (int c = 0; c < model->columnCount(); ++c) {
                const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                if (title == QLatin1String("Godz. w roku") || title == QStringLiteral("Różnica"))
                    texts << model->index(r, c).data().toString();
            }
            return texts;
        }
        return QStringList{QStringLiteral("not listed")};
    };
    // No hours against a duty of 240 gives 0 and -240. The dialog must show the same pair.
    QCOMPARE(loadTexts(control<QTableView>(main().TabSheetProwadzacy(), "DBGridOsoby")), (QStringList{"0", "-240"}));
    showPage(main().TabSheetPrzedmiot());
    TFormProwadzacyDodaj dialog(&main());
    dialog.setSesja(&sesja());
    dialog.show();
    QCOMPARE(loadTexts(control<QTableView>(&dialog, "DBGrid1")), (QStringList{"0", "-240"}));
    dialog.reject();
}

// Scrolled to a person near the end, the grid cut its top row in half.
void TestPersonLoad::theStaffGridShowsItsTopRowWhole()
{
    showPage(main().TabSheetProwadzacy());
    auto* grid = control<QTableView>(main().TabSheetProwadzacy(), "DBGridOsoby");
    CachedDataset& staff = dm().ClientDataSetOsoby();
    QVERIFY(staff.recordCount() > 30);
    // (only the last row, shown whole at the very end, may leave the top one cut)
    for (int row : {staff.recordCount() - 4, staff.recordCount() - 2, 10, 0}) {
        staff.setCurrentRow(row);
        // Lets the grid handle what the move has queued before its position is measured.
        QCoreApplication::processEvents();
        const int top = grid->rowAt(0);
        QVERIFY(top >= 0);
        // The position is that of the row's upper edge: 0 means it is shown from its first pixel,
        // and -12 would mean that 12 pixels are cut off.
        QVERIFY2(grid->rowViewportPosition(top) == 0,
                 qPrintable(QStringLiteral("row %1: top row at %2").arg(row).arg(grid->rowViewportPosition(top))));
        // Aligning the top row must not push the current one out of sight, so its upper edge has
        // to lie within the viewport.
        const QRect current = grid->visualRect(grid->model()->index(row, 0));
        QVERIFY(current.top() >= 0 && current.top() < grid->viewport()->height());
    }
}

QTEST_MAIN(TestPersonLoad)
#include "tst_personload.moc"
