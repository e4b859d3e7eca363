/*
 * Opens the real main window on a scratch database, types into its search boxes and compares three
 * things: what the grids show, what the cached datasets hold and what the server has stored. A
 * session with its own fixture rows is started before a test function, or before a row of its data
 * table, and ended after it, so edits made in one do not reach the next. Message boxes are
 * recorded instead of answered by hand; a test queues the answer to a question before the click
 * that raises it. The checks follow the key events directly, so filtering has to be finished when
 * the key event returns.
 */
#include "app/TMainForm.h"
#include "courses/TabSheetPrzedmiot.h"
#include "data/CachedDataset.h"
#include "data/TZEPMainDataModule.h"
#include "assignments/TFormProwadzacyDodaj.h"
#include "staff/TabSheetProwadzacy.h"
#include "support/Fixtures.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/session/MainWindowSession.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// The search boxes above the courses grid, the staff grid and the assign
// dialog's grid, typed into as a user does.
class TestSearchGrids : public QObject, private MainWindowSession {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs this slot with the one of the same name without _data and runs that one once
    // for a row added here, with init and cleanup around it.
    void typedTextLeavesTheMatchingCourses_data();
    void typedTextLeavesTheMatchingCourses();
    void currentRowEditsSavingAndSortingFollowTheFilter();
    void ctrlFMovesToTheBoxAndEscEmptiesIt();
    void aRowThatCannotBePostedKeepsTheListAsItWas();
    void lecturersPanelFollowsTheListedCourse();
    void leavingTheStaffPageWithUnsavedEditsAsksThen();
    void staffPageAndAssignDialogFilterTheSharedListEachTheirOwnWay();

private:
    void showPage(QWidget* page);
    // Replaces the text of the box by key events, as opposed to setText, so the signals of a
    // user's edit are sent. An empty text leaves the box empty.
    void type(QLineEdit* edit, const QString& text);
    static QStringList column(QTableView* grid, int col);
    // The lecturers panel lists exactly the stored assignments of the current
    // course, or nothing (with its buttons disabled) when no course is listed.
    void checkPanelFollowsTheCourse(const char* step);
    // Looks a control up by its object name at any depth below `in`. A missing name or a wrong
    // type ends the whole run, since the callers use the pointer unchecked; QVERIFY cannot stand
    // here, because it returns without a value.
    template <typename T> T* control(QWidget* in, const char* name)
    {
        T* w = in->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

};

void TestSearchGrids::initTestCase()
{
    // A skip in initTestCase skips the test functions too, so nothing below tries to start a
    // session without a server.
    if (!ScratchDatabase::serverSettings())
        QSKIP("no test server (ZEP3_TEST_CONFIG unset); run scripts/test");
}

void TestSearchGrids::init()
{
    // The courses carry year 2026 and letnizimowy 0, the values logIn is given below, and join
    // those of the small fixture to make the five names the tests expect. Course 13 gets one
    // assignment and course 12 gets none here, which gives the lecturers panel both a filled and
    // an empty case. Kowalska stands beside Kowalski so that one search text finds two people.
    startSession(smallFacultyFixture() + QStringLiteral(
        "INSERT INTO przedmiot (idPrzedmiot, kod, rodzaj, nazwa, idWydzial, semestr, liczbaStudentow, stopien, "
        "idZaklad, idUser, rok, letnizimowy) VALUES "
        "(11, 'GEO-7', 's', 'Geografia Łodzi', 1, 1, 30, 1, 1, 1, 2026, 0),"
        "(12, 'ŻÓŁ-1', 's', 'Chemia żółci', 1, 1, 30, 1, 1, 1, 2026, 0),"
        "(13, 'E-12', 's', 'Elektronika', 1, 1, 30, 1, 1, 1, 2026, 0);\n"
        "INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, wydzial) VALUES (13, 1, 15, '1');\n"
        "INSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, tytul, idUser, rok) "
        "VALUES (3, 'Żaneta', 'Kowalska', 240, 1, 1, 3, 3, 1, '2026');\n"));
    logIn(ala(), 2026, 0);
}

void TestSearchGrids::cleanup()
{
    endSession();
}

// A failed check leaves this helper, not the test that called it: the test is marked as failed and
// runs on from the call.
void TestSearchGrids::showPage(QWidget* page)
{
    QVERIFY2(show(page), "the window did not become active");
}

void TestSearchGrids::type(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::TabFocusReason);
    // With the whole text selected, one Delete empties the box. Without the selection it would
    // remove at most the character after the cursor.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // keyClicks asserts on characters outside Latin-1: send the text itself
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        // sendEvent delivers the event before it returns, so the box has dealt with one character
        // before the next one is sent.
        QApplication::sendEvent(edit, &press);
    }
}

// Reads the display texts from the model, top to bottom. Rows scrolled out of view are included,
// and the order counts when the list is compared.
QStringList TestSearchGrids::column(QTableView* grid, int col)
{
    QStringList texts;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        texts << grid->model()->index(r, col).data().toString();
    return texts;
}

void TestSearchGrids::typedTextLeavesTheMatchingCourses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    // In the order the grid is expected to show them, so the index lists below must rise too:
    // {all[1], all[2]}, not the reverse.
    const QString all[] = {QStringLiteral("Chemia żółci"), QStringLiteral("Elektronika"),
                           QStringLiteral("Elektrotechnika"), QStringLiteral("Geografia Łodzi"),
                           QStringLiteral("Mechanika płynów")};
    QTest::newRow("nothing") << QString() << QStringList(std::begin(all), std::end(all));
    // Łodzi has to be compared as lodzi for this to match. Ł has no Unicode decomposition, so
    // dropping combining marks would not be enough; the letter needs a mapping of its own.
    QTest::newRow("without diacritics") << QStringLiteral("lodz") << QStringList{all[3]};
    QTest::newRow("upper case, diacritics") << QStringLiteral("ŻÓŁ") << QStringList{all[0]};
    QTest::newRow("plain letters find ó and ż") << QStringLiteral("zolc") << QStringList{all[0]};
    QTest::newRow("inside a word") << QStringLiteral("ektro") << QStringList{all[1], all[2]};
    // Neither name contains a hyphen, so both rows can be found by their code alone; course 13 has
    // E-12. The lower-case e also shows that case is ignored in codes.
    QTest::newRow("code") << QStringLiteral("e-1") << QStringList{all[1], all[2]};
    QTest::newRow("code exactly") << QStringLiteral("GEO-7") << QStringList{all[3]};
    // The blanks have to be trimmed before comparing: plyn is inside plynow, but with two blanks
    // before it and one after it is nowhere in Mechanika płynów.
    QTest::newRow("blanks around") << QStringLiteral("  plyn ") << QStringList{all[4]};
    QTest::newRow("no match") << QStringLiteral("xyz") << QStringList{};
}

void TestSearchGrids::typedTextLeavesTheMatchingCourses()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    showPage(main().TabSheetPrzedmiot());
    auto* box = control<QLineEdit>(main().TabSheetPrzedmiot(), "EditSzukajPrzedmiot");
    QCOMPARE(box->placeholderText(), QStringLiteral("Szukaj…"));
    type(box, typed);
    // Read right after the last key with no waiting, so a filter put off by a timer would fail
    // here.
    QCOMPARE(column(control<QTableView>(main().TabSheetPrzedmiot(), "DBGridPrzedmioty"), 0), names);
    QCOMPARE(boxes().count(), 0);
}

// One course is followed through a filter, a sort, a rename, a save and a second filter. The
// dataset, the grid and the name box are checked side by side, because all three have to agree on
// the current row.
void TestSearchGrids::currentRowEditsSavingAndSortingFollowTheFilter()
{
    QWidget* page = main().TabSheetPrzedmiot();
    showPage(page);
    auto* grid = control<QTableView>(page, "DBGridPrzedmioty");
    auto* box = control<QLineEdit>(page, "EditSzukajPrzedmiot");
    CachedDataset& courses = dm().ClientDataSetPrzedmiotyWylicz();
    // Row 2 of the unfiltered list: Chemia żółci is 0, Elektronika 1, Elektrotechnika 2.
    grid->setCurrentIndex(grid->model()->index(2, 1)); // Elektrotechnika
    QCOMPARE(courses.value(QStringLiteral("nazwa")).toString(), QStringLiteral("Elektrotechnika"));

    // still matching: stays current; the edits below show it
    type(box, QStringLiteral("elek"));
    QCOMPARE(courses.recordCount(), 2);
    QCOMPARE(courses.value(QStringLiteral("nazwa")).toString(), QStringLiteral("Elektrotechnika"));
    // The same course has moved up from row 2 to row 1, since of the rows before it Elektronika
    // still matches and Chemia żółci does not. The grid's selection must follow the record, not
    // the row number.
    QCOMPARE(grid->currentIndex().row(), 1);
    auto* name = control<QLineEdit>(page, "DBEditNazwaPrzedmiotu");
    QCOMPARE(name->text(), QStringLiteral("Elektrotechnika"));

    // sorting by code while filtered keeps the filter
    grid->horizontalHeader()->sectionClicked(1);
    QCOMPARE(column(grid, 1).size(), 2);

    // an edit of a filtered row is saved
    type(name, QStringLiteral("Elektrotechnika ogólna"));
    QTest::mouseClick(control<QPushButton>(page, "BtnZapiszZmPrzedmiotu"), Qt::LeftButton);
    QCOMPARE(boxes().count(RecordingMessageBoxes::Kind::Error), 0);
    // Asks the server, not the dataset: the dataset would show the new name even if nothing had
    // been written.
    QCOMPARE(db().scalar(QStringLiteral("SELECT nazwa FROM przedmiot WHERE idPrzedmiot = 1")).toString(),
             QStringLiteral("Elektrotechnika ogólna"));

    // no longer matching: another row becomes current and the edits follow it
    type(box, QStringLiteral("chemia"));
    QCOMPARE(courses.recordCount(), 1);
    QCOMPARE(name->text(), QStringLiteral("Chemia żółci"));
    QCOMPARE(grid->currentIndex().row(), 0);
    // and the rename stayed saved, nothing else was written by filtering
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE nazwa = 'Elektrotechnika ogólna'")).toInt(), 1);
}

void TestSearchGrids::ctrlFMovesToTheBoxAndEscEmptiesIt()
{
    QWidget* page = main().TabSheetPrzedmiot();
    showPage(page);
    auto* box = control<QLineEdit>(page, "EditSzukajPrzedmiot");
    auto* grid = control<QTableView>(page, "DBGridPrzedmioty");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(box->hasFocus());
    type(box, QStringLiteral("fiz"));
    // An empty list also proves that the search stays within the listed semester.
    QCOMPARE(grid->model()->rowCount(), 0); // Fizyka is a summer course
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(box->text().isEmpty());
    QCOMPARE(grid->model()->rowCount(), 5);
}

// Changing the filter first has to post the row being edited. Here the post is refused, so the
// search must be given up as a whole: one message, the box emptied again, the rows unchanged and
// the row still holding the typed 0.
void TestSearchGrids::aRowThatCannotBePostedKeepsTheListAsItWas()
{
    QWidget* page = main().TabSheetPrzedmiot();
    showPage(page);
    auto* box = control<QLineEdit>(page, "EditSzukajPrzedmiot");
    CachedDataset& courses = dm().ClientDataSetPrzedmiotyWylicz();
    // the current course's students typed as 0: the row cannot be posted
    courses.edit();
    courses.setValue(QStringLiteral("liczbaStudentow"), 0);
    // One character, so one attempt to filter and one message. As x matches no course, a filter
    // applied in spite of the refusal would show as 0 rows instead of 5 below.
    type(box, QStringLiteral("x"));
    QCOMPARE(boxes().count(RecordingMessageBoxes::Kind::Error), 1);
    QCOMPARE(boxes().calls().last().text, QStringLiteral("Liczba studentów musi być większa od zera"));
    QVERIFY(box->text().isEmpty());
    QCOMPARE(courses.recordCount(), 5);
    QCOMPARE(courses.value(QStringLiteral("liczbaStudentow")).toInt(), 0); // the typed value is kept
}

// The text typed on the staff page must not narrow the dialog's list, and the dialog's text must
// not remain on the staff page after it is closed.
void TestSearchGrids::staffPageAndAssignDialogFilterTheSharedListEachTheirOwnWay()
{
    QWidget* staffPage = main().TabSheetProwadzacy();
    showPage(staffPage);
    auto* staffGrid = control<QTableView>(staffPage, "DBGridOsoby");
    type(control<QLineEdit>(staffPage, "EditSzukajOsoba"), QStringLiteral("kowal"));
    QCOMPARE(column(staffGrid, 1), (QStringList{QStringLiteral("Kowalska"), QStringLiteral("Kowalski")}));

    // the dialog opened from the courses page lists everybody and filters by itself
    showPage(main().TabSheetPrzedmiot());
    auto dialog = std::make_unique<TFormProwadzacyDodaj>(&main());
    dialog->setSesja(&sesja());
    // show instead of exec: exec would block in its own event loop and the lines below would not
    // run.
    dialog->show();
    auto* dialogGrid = control<QTableView>(dialog.get(), "DBGrid1");
    // All three people, although the staff page's box still holds kowal, which matches two.
    QCOMPARE(dialogGrid->model()->rowCount(), 3);
    type(control<QLineEdit>(dialog.get(), "EditSzukajOsobaDodaj"), QStringLiteral("zdzb"));
    QCOMPARE(column(dialogGrid, 1), QStringList{QStringLiteral("Źdźbło")});
    dialog->reject();
    // The dialog is destroyed before the staff page is shown again, so the last check sees the
    // list without it.
    dialog.reset();

    // back on the staff page its own text filters again
    showPage(staffPage);
    // Nothing is typed again; the text left in the staff page's box has to take effect by itself.
    QCOMPARE(column(staffGrid, 1), (QStringList{QStringLiteral("Kowalska"), QStringLiteral("Kowalski")}));
    QCOMPARE(boxes().count(), 0);
}


// Expected values come from the server, so call this only while no assignment is added or removed
// but unsaved. `step` names the failing stage in the report, as the test calls this many times.
void TestSearchGrids::checkPanelFollowsTheCourse(const char* step)
{
    QWidget* page = main().TabSheetPrzedmiot();
    CachedDataset& courses = dm().ClientDataSetPrzedmiotyWylicz();
    auto* lecturers = control<QTableView>(page, "DBGridPrzedmiotOsoby");
    // A negative current row means that the search left no course. The count is then taken as 0
    // without a query.
    const bool courseShown = courses.currentRow() >= 0;
    const int course = courses.value(QStringLiteral("idPrzedmiot")).toInt();
    const int stored = courseShown ? db().scalar(QStringLiteral("SELECT COUNT(*) FROM osoba_przedmiot WHERE "
                                                                "idPrzedmiot = %1").arg(course)).toInt()
                                   : 0;
    QVERIFY2(lecturers->model()->rowCount() == stored, step);
    CachedDataset& assignments = dm().ClientDataSetOsobaPrzedmiot();
    // The row count alone could match by chance with another course's rows, so the course id of
    // the listed assignments is compared as well.
    for (int r = 0; r < assignments.recordCount(); ++r)
        QVERIFY2(assignments.valueAt(r, QStringLiteral("idPrzedmiot")).toInt() == course, step);
    // Removing a lecturer and editing the hours need an assignment, while adding and saving need
    // just a course. With a course that has no lecturers the first two controls are off and the
    // last two on.
    QVERIFY2(control<QPushButton>(page, "ButtonProwadzacyUsun")->isEnabled() == (stored > 0), step);
    QVERIFY2(control<QLineEdit>(page, "DBEditProwadzacyWykG")->isEnabled() == (stored > 0), step);
    QVERIFY2(control<QPushButton>(page, "ButtonProwadzacyDodaj")->isEnabled() == courseShown, step);
    QVERIFY2(control<QPushButton>(page, "ButtonProwadzacyZapisz")->isEnabled() == courseShown, step);
}

void TestSearchGrids::lecturersPanelFollowsTheListedCourse()
{
    QWidget* page = main().TabSheetPrzedmiot();
    showPage(page);
    auto* box = control<QLineEdit>(page, "EditSzukajPrzedmiot");
    auto* grid = control<QTableView>(page, "DBGridPrzedmioty");
    CachedDataset& courses = dm().ClientDataSetPrzedmiotyWylicz();
    // five lecturers fit at the window's default size
    auto* lecturers = control<QTableView>(page, "DBGridPrzedmiotOsoby");
    // The height check below holds for this size only, so the size is pinned first. With rows of
    // 24 pixels, for example, the viewport would have to be at least 120 high.
    QCOMPARE(main().size(), QSize(958, 836));
    QVERIFY2(lecturers->viewport()->height() >= 5 * lecturers->verticalHeader()->defaultSectionSize(),
             qPrintable(QString::number(lecturers->viewport()->height())));
    // One letter more than elektr, which also finds Elektronika; this leaves course 1 alone.
    type(box, QStringLiteral("elektrot"));
    QCOMPARE(courses.value(QStringLiteral("idPrzedmiot")).toInt(), 1);
    checkPanelFollowsTheCourse("found by a search");
    QTest::keyClick(box, Qt::Key_Escape);
    // showing the page again puts the lecturer's row into edit mode
    showPage(main().TabSheetProwadzacy());
    showPage(page);
    checkPanelFollowsTheCourse("page shown again");

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    type(box, QStringLiteral("chemia"));
    QCOMPARE(column(grid, 0), QStringList{QStringLiteral("Chemia żółci")});
    checkPanelFollowsTheCourse("another course found");
    type(box, QStringLiteral("xyz"));
    QCOMPARE(grid->model()->rowCount(), 0);
    checkPanelFollowsTheCourse("nothing found");
    // From no course back to two: the panel has to fill again and its buttons have to be enabled,
    // without a click on the grid.
    type(box, QStringLiteral("elektr"));
    checkPanelFollowsTheCourse("two courses found");
    grid->horizontalHeader()->sectionClicked(0);
    checkPanelFollowsTheCourse("sorted");
    grid->setCurrentIndex(grid->model()->index(1, 0));
    checkPanelFollowsTheCourse("the other one chosen");
    QTest::keyClick(box, Qt::Key_Escape);
    checkPanelFollowsTheCourse("search cleared");
    QCOMPARE(boxes().count(), 0);
    // One assignment comes from the small fixture and one from init. Still two means that the
    // panel's edit mode neither added nor lost a row on the way.
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM osoba_przedmiot")).toInt(), 2);
}

// Gives the three answers to the save question in turn: Cancel, Discard, Save. The edit kept by
// Cancel is the one that Discard drops, so the order of the parts matters.
void TestSearchGrids::leavingTheStaffPageWithUnsavedEditsAsksThen()
{
    QWidget* staffPage = main().TabSheetProwadzacy();
    showPage(staffPage);
    QTabBar* tabs = main().PageControlMainForm()->tabBar();
    // Clicks the tab itself, since the question belongs to a user leaving the page. The index is
    // looked up at the click, so it does not depend on the order of the tabs.
    const auto clickTab = [this, tabs](QWidget* page) {
        const int index = main().PageControlMainForm()->indexOf(page);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    };
    auto* surname = control<QLineEdit>(staffPage, "DBEditOsobaNazwisko");
    CachedDataset& staff = dm().ClientDataSetOsoby();
    QVERIFY(staff.locate(QStringLiteral("idOsoba"), 1));
    const QString stored = staff.value(QStringLiteral("nazwisko")).toString();
    const auto storedName = [this] {
        return db().scalar(QStringLiteral("SELECT nazwisko FROM osoba WHERE idOsoba = 1")).toString();
    };
    using Answer = MessageBoxes::SaveAnswer;
    // The reference hides the member function of the same name, hence this-> in its initialiser; a
    // plain boxes() would mean the variable being declared.
    auto& boxes = this->boxes();

    // asked on leaving, saying what waits; Anuluj stays with the edit
    type(surname, QStringLiteral("Kowalczyk"));
    QPointer<QWidget> shownWhenAsked;
    // Runs while the question is being asked, and notes which page is in front at that moment.
    // Looking after the click could not tell whether the page had been switched and then switched
    // back.
    boxes.setOnCall([&](const RecordingMessageBoxes::Call&) {
        shownWhenAsked = main().PageControlMainForm()->currentWidget();
    });
    // Queued before the click, because the question is asked and answered inside it.
    boxes.answerNextSaveQuestion(Answer::Cancel);
    clickTab(main().TabSheetPrzedmiot());
    QCOMPARE(boxes.texts(), QStringList{"Zapisać zmiany?\n\nNiezapisane zmiany na stronie „Prowadzący”: w 1 wierszu."});
    QCOMPARE(shownWhenAsked.data(), staffPage); // over the page being left
    QCOMPARE(main().PageControlMainForm()->currentWidget(), staffPage);
    QCOMPARE(surname->text(), QStringLiteral("Kowalczyk"));

    // Nie leaves without saving, and coming back asks nothing
    boxes.clear();
    boxes.answerNextSaveQuestion(Answer::Discard);
    clickTab(main().TabSheetPrzedmiot());
    QCOMPARE(boxes.count(RecordingMessageBoxes::Kind::AskToSave), 1);
    QCOMPARE(main().PageControlMainForm()->currentWidget(), main().TabSheetPrzedmiot());
    boxes.clear();
    clickTab(staffPage);
    QCOMPARE(boxes.count(), 0);
    // Makes the same person current again before the name box is read, as coming back may leave
    // another row current.
    QVERIFY(staff.locate(QStringLiteral("idOsoba"), 1));
    QCOMPARE(surname->text(), stored);
    QCOMPARE(storedName(), stored);

    // Tak saves before the page is left
    type(surname, QStringLiteral("Kowalewski"));
    boxes.answerNextSaveQuestion(Answer::Save);
    clickTab(main().TabSheetPrzedmiot());
    QCOMPARE(boxes.count(RecordingMessageBoxes::Kind::AskToSave), 1);
    QCOMPARE(storedName(), QStringLiteral("Kowalewski"));
    QCOMPARE(main().PageControlMainForm()->currentWidget(), main().TabSheetPrzedmiot());
    // The callback refers to shownWhenAsked, a local of this function, and the session ends in
    // cleanup after that local is gone.
    boxes.setOnCall({});
}

// The class with Q_OBJECT is defined in this source file, so the code moc generates for it has to
// be included here, after the class.
QTEST_MAIN(TestSearchGrids)
#include "tst_searchgrids.moc"
