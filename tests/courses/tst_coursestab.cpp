/*
 * Operates the courses page and the new-course dialog as a user would, by typing, ticking,
 * clicking and pressing Tab, and compares the controls with the dataset and the database. Each
 * test starts with a session on the small fixture; showPage() has to come first, because
 * control(), click() and chooseRow() work on the page it stores. Edits pass through three stages
 * that the tests tell apart: the text in a field, the posted change counted by the dataset, and
 * the row written by the save button. Message boxes are recorded, so their texts and number can be
 * checked.
 */
#include "app/TMainForm.h"
#include "app/TabSheetHaslo.h"
#include "common/FieldConventions.h"
#include "common/LengthLimit.h"
#include "app/TMainForm.h"
#include "app/TabSheetHaslo.h"
#include "common/Sesja.h"
#include "courses/TFormDodajPrzedmiot.h"
#include "courses/TabSheetPrzedmiot.h"
#include "data/CachedDataset.h"
#include "data/TZEPMainDataModule.h"
#include "reports/page/TabSheetRaporty.h"
#include "staff/TabSheetProwadzacy.h"
#include "support/EventsUntilIdle.h"
#include "support/Fixtures.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/TestServer.h"
#include "support/session/MainWindowSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

using Kind = RecordingMessageBoxes::Kind;

// The courses page and the new-course dialog, driven through their controls
// against a scratch database with the small test faculty. In name order the
// winter 2026 courses of faculty 1 are "Elektrotechnika" (1: department 1,
// 120 students, 30 lecture hours) and "Mechanika płynów" (2: department 2).
class TestCoursesTab : public QObject, private MainWindowSession {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void tickingABoxStoresTheMarkAndTheCoefficient();
    void typedHoursAreRecomputedAndMovingPostsTheRow();
    void wholeNumbersRefuseSeparatorsByName_data();
    void wholeNumbersRefuseSeparatorsByName();
    void missingCodeIsMarkedAndLeavingRestoresIt();
    void refusedSaveIsReportedInPolishAndTheCourseStaysCurrent();
    void deletionAsksAndSavesOtherEdits();
    void titleClicksSortAndShowingAgainRestoresNameOrder();
    void departmentRestrictionFollowsTheRole_data();
    void departmentRestrictionFollowsTheRole();
    void copyOfALargeLectureGetsTheStudentFactor();
    void showingACourseKeepsItsStoredLectureFactor();
    void newCourseIsSavedAndListedInNameOrder();
    void failedSavesLeaveTheListAndTheInput_data();
    void failedSavesLeaveTheListAndTheInput();
    void defaultSizeShowsEightCoursesAndTheLecturersButtons();
    void tabGoesThroughTheControlsInOrder_data();
    void tabGoesThroughTheControlsInOrder();

private:
    TabSheetPrzedmiot& showPage(const QString& login = QStringLiteral("ala"));
    // Stops the whole program with the control's name when nothing of that name and type exists,
    // so callers use the result without a null check.
    template <typename T> T* find(QWidget* in, const char* name)
    {
        T* w = in->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    template <typename T> T* control(const char* name) { return find<T>(page_, name); }
    void type(QWidget* w, const QString& text);
    void leave(QWidget* w);
    void click(const char* name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    void chooseRow(int row);
    void choose(QComboBox* combo, int index);
    CachedDataset& courses() { return dm().ClientDataSetPrzedmiotyWylicz(); }
    QStringList gridNames();
    std::unique_ptr<TFormDodajPrzedmiot> openDialog(bool kopia);
    void fillNewCourse(TFormDodajPrzedmiot& dialog, const QString& name, const QString& students);

    // Belongs to the main window: showPage() sets it and cleanup() clears it after the session
    // ends.
    TabSheetPrzedmiot* page_ = nullptr;
};

void TestCoursesTab::initTestCase()
{
    ZEP3_REQUIRE_TEST_SERVER();
    // The expected field texts are Polish, such as "1,5" for one and a half.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}

void TestCoursesTab::init()
{
    // The tests rely on a fresh database: one leaves its trigger "odmowa" behind, and another
    // creates a trigger of the same name.
    startSession(smallFacultyFixture());
}

void TestCoursesTab::cleanup()
{
    endSession();
    page_ = nullptr;
}

// Logs in to year 2026, term 0, as ala() for any login other than "ola". QTest::qVerify() is
// called directly because the QVERIFY macro contains a plain return, which a function returning a
// reference cannot have.
TabSheetPrzedmiot& TestCoursesTab::showPage(const QString& login)
{
    logIn(login == QLatin1String("ola") ? ola() : ala(), 2026, 0);
    // a failure is recorded here; the caller's checks then fail on their own
    QTest::qVerify(show(), "show()", "the main window did not become active", __FILE__, __LINE__);
    page_ = main().TabSheetPrzedmiot();
    return *page_;
}

// Replaces the whole text of a line edit, key by key, so the page reacts to each intermediate
// text: "1.5" passes through "1" and "1.". An empty text just clears the field. The widget has to
// be a QLineEdit.
void TestCoursesTab::type(QWidget* w, const QString& text)
{
    w->setFocus(Qt::TabFocusReason);
    auto* edit = qobject_cast<QLineEdit*>(w);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // keyClicks asserts on characters outside Latin-1: send the text itself
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// Focuses the field first, so that it really loses the focus even if it did not have it, then
// moves on to the window's first button without pressing it. This runs whatever the page checks
// when a field is left.
void TestCoursesTab::leave(QWidget* w)
{
    w->setFocus(Qt::TabFocusReason);
    w->window()->findChild<QPushButton*>()->setFocus(Qt::TabFocusReason);
}

// Changes the current course as a click in the grid would. Unsaved input of the course being left
// is posted on the way, and the move can be refused, as the test of the emptied code shows.
void TestCoursesTab::chooseRow(int row)
{
    auto* grid = control<QTableView>("DBGridPrzedmioty");
    grid->setCurrentIndex(grid->model()->index(row, 1));
}

void TestCoursesTab::choose(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Reads the first column in the order the grid shows it, so content and sorting are checked
// together.
QStringList TestCoursesTab::gridNames()
{
    QAbstractItemModel* model = control<QTableView>("DBGridPrzedmioty")->model();
    QStringList names;
    for (int r = 0; r < model->rowCount(); ++r)
        names << model->index(r, 0).data().toString();
    return names;
}

void TestCoursesTab::tickingABoxStoresTheMarkAndTheCoefficient()
{
    showPage();
    QCOMPARE(courses().value(QStringLiteral("nazwa")).toString(), QStringLiteral("Elektrotechnika"));
    // 120 students: the page recomputes lectures without the dialog's student factor
    QTest::mouseClick(control<QCheckBox>("DBCheckBoxWsplW_Sob"), Qt::LeftButton);
    leave(control<QLineEdit>("DBEditLiczbaStudentow"));
    // With the student factor for 120 students it would have been 1.5 × 1.2 = 1,8.
    QCOMPARE(control<QLineEdit>("DBEditWWSP")->text(), QStringLiteral("1,5"));
    // Unticked again, so the lectures are back at coefficient 1, the value expected in the
    // database at the end.
    QTest::mouseClick(control<QCheckBox>("DBCheckBoxWsplW_Sob"), Qt::LeftButton);
    QTest::mouseClick(control<QCheckBox>("DBCheckBoxWsplC_Sob"), Qt::LeftButton);
    QCOMPARE(control<QLineEdit>("DBEditCWSP")->text(), QStringLiteral("1,5"));
    // The dataset holds the mark and the coefficient before anything is saved.
    QCOMPARE(courses().value(QStringLiteral("c_sobota")).toDouble(), 1.0);
    QCOMPARE(courses().value(QStringLiteral("wsp_c")).toDouble(), 1.5);
    // 1.5 x 1.3 is 1.95 in decimals but 1.9499999 in single precision
    QTest::mouseClick(control<QCheckBox>("DBCheckBoxWsplC_Po21"), Qt::LeftButton);
    QCOMPARE(control<QLineEdit>("DBEditCWSP")->text(), QStringLiteral("1,9"));
    // English multiplier, typed in the decimal comma of the number format
    type(control<QLineEdit>("DBEditWsplW_Ang1"), QStringLiteral("1,25"));
    // The field shows one decimal, so 1.25 appears as "1,3".
    QCOMPARE(control<QLineEdit>("DBEditWWSP")->text(), QStringLiteral("1,3"));
    QCOMPARE(boxes().count(), 0);
    // a decimal point is a conversion error: the edit only turns red while
    // typing, also when a related box is ticked; the coefficient keeps the
    // last number's; leaving it says so once, naming the field
    auto* english = control<QLineEdit>("DBEditWsplW_Ang1");
    type(english, QStringLiteral("1.5"));
    // Clicked twice, so the mark ends as it began while the page has had two occasions to
    // recompute with the bad number.
    control<QCheckBox>("DBCheckBoxWsplW_Nie")->click();
    control<QCheckBox>("DBCheckBoxWsplW_Nie")->click();
    QCOMPARE(boxes().count(), 0);
    QVERIFY(FieldConventions::isMarkedMissing(english));
    QCOMPARE(control<QLineEdit>("DBEditWWSP")->text(), QStringLiteral("1")); // from the "1" typed first
    leave(english);
    // The message comes through the event loop after the focus has moved, so the check waits for
    // it.
    QTRY_COMPARE(boxes().count(), 1);
    QCOMPARE(boxes().last().text, QStringLiteral("Pole „Wykłady – Angielski”: „1.5” nie jest prawidłową liczbą."));
    QVERIFY(FieldConventions::isMarkedMissing(english));
    // saving names it again, in one message, and writes nothing
    boxes().clear();
    click("BtnZapiszZmPrzedmiotu");
    QVERIFY(processEventsUntilIdle()); // no second message follows from the focus leaving the field
    QCOMPARE(boxes().texts(), QStringList{"Pole „Wykłady – Angielski”: „1.5” nie jest prawidłową liczbą."});
    // The box for c_sobota was ticked long before, yet the row still holds 0: one bad field holds
    // back the whole save.
    QCOMPARE(db().scalar(QStringLiteral("SELECT c_sobota FROM przedmiot WHERE idPrzedmiot = 1")).toInt(), 0);
    // A valid number removes the red mark while typing, without leaving the field.
    type(english, QStringLiteral("0"));
    QVERIFY(!FieldConventions::isMarkedMissing(english));
    boxes().clear();

    click("BtnZapiszZmPrzedmiotu");
    QCOMPARE(boxes().count(), 0);
    // The coefficient is stored as it was shown, 1.9.
    QCOMPARE(db().scalar(QStringLiteral("SELECT CONCAT(c_sobota, '|', c_po21, '|', wsp_c, '|', wsp_w) FROM przedmiot "
                                        "WHERE idPrzedmiot = 1")).toString(),
             QStringLiteral("1|1|1.9|1"));
}

// Follows one edit from the typed text through the posted row to the database. The total is
// planned hours times groups and is renewed at each key: 15 × 3 = 45, and 0 while the groups are
// empty.
void TestCoursesTab::typedHoursAreRecomputedAndMovingPostsTheRow()
{
    showPage();
    auto* save = control<QPushButton>("BtnZapiszZmPrzedmiotu");
    type(control<QLineEdit>("DBEditCLGPlanowa"), QStringLiteral("15"));
    type(control<QLineEdit>("DBEditCLG"), QStringLiteral("3"));
    QCOMPARE(control<QLineEdit>("DBEditCGW")->text(), QStringLiteral("45"));
    type(control<QLineEdit>("DBEditCLG"), QString());
    QCOMPARE(control<QLineEdit>("DBEditCGW")->text(), QStringLiteral("0"));
    type(control<QLineEdit>("DBEditCLG"), QStringLiteral("2"));
    // Typing alone leaves the caption unchanged. It gets its exclamation mark when the row is
    // posted, which the move to the other course does. The ampersand marking the shortcut key is
    // removed before comparing.
    QCOMPARE(save->text().remove(u'&'), QStringLiteral("Zapisz zmiany"));

    chooseRow(1);
    QCOMPARE(courses().value(QStringLiteral("idPrzedmiot")).toInt(), 2);
    // The newly shown course is put into edit mode at once, yet it does not count as changed: the
    // one change is that of course 1.
    QCOMPARE(courses().state(), DatasetState::Edit);
    QCOMPARE(control<QLineEdit>("DBEditCGW")->text(), QStringLiteral("0"));
    QCOMPARE(save->text().remove(u'&'), QStringLiteral("Zapisz zmiany!"));
    QVERIFY(save->font().bold() && save->font().underline());
    QCOMPARE(courses().changeCount(), 1);

    click("BtnZapiszZmPrzedmiotu");
    QCOMPARE(save->text().remove(u'&'), QStringLiteral("Zapisz zmiany"));
    QVERIFY(!save->font().bold() && !save->font().underline());
    QCOMPARE(courses().changeCount(), 0);
    // the save says so in the status bar, with no box to click away
    QCOMPARE(main().statusBar()->currentMessage(), QStringLiteral("Zapisano zmiany przedmiotów."));
    QCOMPARE(boxes().count(), 0);
    QCOMPARE(db().scalar(QStringLiteral("SELECT CONCAT(c_liczbaGodzin, 'x', c_grupy, '=', c_g) FROM przedmiot "
                                        "WHERE idPrzedmiot = 1")).toString(),
             QStringLiteral("15x2=30"));
    // course 2 was only looked at: nothing of it was written
    QCOMPARE(db().scalar(QStringLiteral("SELECT w_g FROM przedmiot WHERE idPrzedmiot = 2")).toInt(), 30);
}

// Each row names a field, its database column, the text typed and the caption the message must
// quote. The caption is listed separately because it cannot be derived from the control's name.
void TestCoursesTab::wholeNumbersRefuseSeparatorsByName_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");
    QTest::newRow("group size, comma") << "DBEditL_s" << "l_s" << "1,5" << "Laboratoria – L";
    QTest::newRow("group size, point") << "DBEditL_s" << "l_s" << "2.5" << "Laboratoria – L";
    QTest::newRow("groups, sign") << "DBEditCLG" << "c_grupy" << "-2" << "Ćwiczenia – LG";
    QTest::newRow("planned hours, comma") << "DBEditLLGPlanowa" << "l_liczbaGodzin" << "1,5"
                                          << "LG wg planu studiów – LB";
    QTest::newRow("students, point") << "DBEditLiczbaStudentow" << "liczbaStudentow" << "12.5" << "Liczba studentów";
}

// "1,5" in a whole-number field was 15 without a word: it is refused, named.
void TestCoursesTab::wholeNumbersRefuseSeparatorsByName()
{
    QFETCH(QString, edit);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    showPage();
    // Reads the column as text, with NULL spelled out, so an empty column and an absent value do
    // not look alike. The column name is inserted into the statement, since a name cannot be bound
    // as a value.
    const auto stored = [&] {
        return db().scalar(QStringLiteral("SELECT IFNULL(%1, 'NULL') FROM przedmiot WHERE idPrzedmiot = 1").arg(column))
            .toString();
    };
    const QString before = stored();
    auto* field = control<QLineEdit>(edit.toLatin1().constData());
    type(field, typed);
    QCOMPARE(field->text(), typed); // nothing dropped
    leave(field);
    const QString message = QStringLiteral("Pole „%1”: „%2” nie jest liczbą całkowitą: wpisz same cyfry, bez "
                                           "przecinka, kropki i znaku.").arg(caption, typed);
    // The whole list of messages is compared, so a second report of the same field would fail here
    // too.
    QTRY_COMPARE(boxes().texts(), QStringList{message});
    boxes().clear();
    // Saving without correcting the field must report it again and leave the stored value as it
    // was.
    click("BtnZapiszZmPrzedmiotu");
    QCOMPARE(boxes().texts(), QStringList{message});
    QCOMPARE(stored(), before);
}

void TestCoursesTab::missingCodeIsMarkedAndLeavingRestoresIt()
{
    showPage();
    auto* kod = control<QLineEdit>("EditKodPrzedmiotu");
    type(kod, QString());
    click("BtnZapiszZmPrzedmiotu");
    // The message names no field; the red mark tells which one is meant, so the mark is checked on
    // the code and its absence on the name.
    QCOMPARE(boxes().texts(Kind::Error), QStringList{QStringLiteral("Uzupełnij lub popraw pola zaznaczone na czerwono")});
    QVERIFY(FieldConventions::isMarkedMissing(kod));
    QVERIFY(!FieldConventions::isMarkedMissing(control<QLineEdit>("DBEditNazwaPrzedmiotu")));
    QCOMPARE(db().scalar(QStringLiteral("SELECT kod FROM przedmiot WHERE idPrzedmiot = 1")).toString(), QStringLiteral("E-1"));
    // An empty status bar: the message about saved changes must not appear after a refused save.
    QCOMPARE(main().statusBar()->currentMessage(), QString());
    // Leaving takes away the mark but does not fill in a code: the move to another course below is
    // still refused because of „Kod”.
    leave(kod);
    QVERIFY(!FieldConventions::isMarkedMissing(kod));

    // moving to another course with the name and code emptied (or blank) is refused
    // by the list; the course stays current and in edit mode, nothing is stored
    boxes().clear();
    // Three blanks count as no name. Both fields are now without a value, and the code is the one
    // reported.
    type(control<QLineEdit>("DBEditNazwaPrzedmiotu"), QStringLiteral("   "));
    chooseRow(1);
    QCOMPARE(boxes().texts(Kind::Error), QStringList{QStringLiteral("Pole „Kod” musi mieć wartość.")});
    QCOMPARE(courses().value(QStringLiteral("idPrzedmiot")).toInt(), 1);
    QCOMPARE(courses().state(), DatasetState::Edit);
    QCOMPARE(db().scalar(QStringLiteral("SELECT CONCAT(nazwa, '|', kod) FROM przedmiot WHERE idPrzedmiot = 1")).toString(),
             QStringLiteral("Elektrotechnika|E-1"));
}

void TestCoursesTab::refusedSaveIsReportedInPolishAndTheCourseStaysCurrent()
{
    // SQLSTATE 45000 is the general state for errors raised by a trigger. Its text must reach the
    // user below the program's own Polish sentence.
    db().run(QStringLiteral("CREATE TRIGGER odmowa BEFORE UPDATE ON przedmiot FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Odmowa serwera';"));
    showPage();
    // The second row is used so that staying on the course differs from falling back to the first
    // row.
    chooseRow(1);
    QCOMPARE(courses().value(QStringLiteral("idPrzedmiot")).toInt(), 2);
    type(control<QLineEdit>("DBEditNazwaPrzedmiotu"), QStringLiteral("Mechanika cieczy"));
    click("BtnZapiszZmPrzedmiotu");
    QCOMPARE(boxes().texts(), QStringList{QStringLiteral("Baza danych odmówiła zapisu tej zmiany.\nOdmowa serwera")});
    QCOMPARE(courses().value(QStringLiteral("idPrzedmiot")).toInt(), 2);
    QCOMPARE(control<QTableView>("DBGridPrzedmioty")->currentIndex().row(), 1);
    QCOMPARE(control<QLineEdit>("DBEditNazwaPrzedmiotu")->text(), QStringLiteral("Mechanika cieczy"));
    // The edit is still pending after the refusal, so the user can try again without typing it
    // anew.
    QCOMPARE(courses().changeCount(), 1);
}

void TestCoursesTab::deletionAsksAndSavesOtherEdits()
{
    showPage();
    chooseRow(1);
    type(control<QLineEdit>("DBEditNazwaPrzedmiotu"), QStringLiteral("Mechanika cieczy"));
    // Moving away posts the new name of course 2, which then waits as the one pending change.
    chooseRow(0);
    QCOMPARE(courses().value(QStringLiteral("idPrzedmiot")).toInt(), 1);
    // an unposted edit of the course to be deleted: its reverted groups are recomputed
    type(control<QLineEdit>("DBEditWLG"), QStringLiteral("3"));
    // 30 planned hours × 3 groups = 90. This input belongs to the course about to be deleted and
    // must not survive it.
    QCOMPARE(control<QLineEdit>("DBEditWGW")->text(), QStringLiteral("90"));

    // The answer is set before the click, because the question is asked and answered while the
    // click is being handled.
    boxes().answerNextConfirmation(false);
    click("BtnPrzedmiotUsun");
    QCOMPARE(boxes().texts(Kind::ConfirmDeletion), QStringList{QStringLiteral("Usunąć wybrany przedmiot?")});
    QCOMPARE(courses().recordCount(), 2);
    // After "no" both courses are there, and the pending change of the other course is neither
    // saved nor lost.
    QCOMPARE(courses().changeCount(), 1);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE rok = 2026 AND letnizimowy = 0")).toInt(), 2);

    boxes().answerNextConfirmation(true);
    click("BtnPrzedmiotUsun");
    // After "yes" the deletion and the pending new name are written together: one course is left,
    // under its new name, and no change is waiting.
    QCOMPARE(courses().recordCount(), 1);
    QCOMPARE(courses().changeCount(), 0);
    QCOMPARE(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(nazwa) FROM przedmiot WHERE rok = 2026 AND letnizimowy = 0"))
                 .toString(),
             QStringLiteral("Mechanika cieczy"));
    // the remaining course is shown as itself and edited in place
    QCOMPARE(control<QLineEdit>("DBEditNazwaPrzedmiotu")->text(), QStringLiteral("Mechanika cieczy"));
    // 30 is the total of course 2 itself, not the 90 typed for the deleted course.
    QCOMPARE(control<QLineEdit>("DBEditWGW")->text(), QStringLiteral("30"));
    QCOMPARE(courses().state(), DatasetState::Edit);
    click("BtnZapiszZmPrzedmiotu");
    // Saving once more shows that the fields are tied to the remaining course: it keeps its own 2
    // groups and 30 hours, not the 3 and 90 typed before.
    QCOMPARE(db().scalar(QStringLiteral("SELECT CONCAT(nazwa, '|', kod, '|', w_grupy, '|', w_g) FROM przedmiot "
                                        "WHERE idPrzedmiot = 2")).toString(),
             QStringLiteral("Mechanika cieczy|M-2|2|30"));
    QCOMPARE(control<QPushButton>("BtnZapiszZmPrzedmiotu")->text().remove(u'&'), QStringLiteral("Zapisz zmiany"));
}

void TestCoursesTab::titleClicksSortAndShowingAgainRestoresNameOrder()
{
    // Name and code begin with a small letter. A sort by character codes would put them after the
    // capitals; the page must list "anatomia" first.
    db().run(QStringLiteral("INSERT INTO przedmiot (idPrzedmiot, kod, rodzaj, nazwa, idWydzial, semestr, liczbaStudentow, "
                            "stopien, idZaklad, idUser, rok, letnizimowy) VALUES "
                            "(4, 'a-4', 's', 'anatomia', 1, 1, 10, 1, 1, 1, 2026, 0);"));
    showPage();
    QCOMPARE(gridNames(), (QStringList{QStringLiteral("anatomia"), QStringLiteral("Elektrotechnika"),
                                       QStringLiteral("Mechanika płynów")}));
    QHeaderView* header = control<QTableView>("DBGridPrzedmioty")->horizontalHeader();
    QCOMPARE(header->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nazwa przedmiotu"));
    // Six general columns and three for each of the forms W, C, L and P stand before it: 6 + 4 × 3
    // = 18.
    QCOMPARE(header->model()->headerData(18, Qt::Horizontal).toString(), QStringLiteral("(LK)  l. godzin"));
    const int kod = 1;
    QCOMPARE(header->model()->headerData(kod, Qt::Horizontal).toString(), QStringLiteral("Kod"));
    // Reads the dataset instead of the grid, which shows that the records themselves are in the
    // new order.
    const auto codes = [this] {
        QStringList c;
        for (int r = 0; r < courses().recordCount(); ++r)
            c << courses().valueAt(r, QStringLiteral("kod")).toString();
        return c.join(u' ');
    };
    // The signal is sent directly, as a click on the title would. The first click sorts
    // descending, and each further one turns the order around.
    Q_EMIT header->sectionClicked(kod);
    QCOMPARE(codes(), QStringLiteral("M-2 E-1 a-4")); // descending, letter case ignored
    Q_EMIT header->sectionClicked(kod);
    QCOMPARE(codes(), QStringLiteral("a-4 E-1 M-2"));
    Q_EMIT header->sectionClicked(kod);
    QCOMPARE(codes(), QStringLiteral("M-2 E-1 a-4"));
    QCOMPARE(courses().state(), DatasetState::Edit);

    // Going to another page and back shows the courses page anew, which must bring back the name
    // order without any message.
    main().PageControlMainForm()->setCurrentWidget(main().TabSheetHaslo());
    main().PageControlMainForm()->setCurrentWidget(main().TabSheetPrzedmiot());
    QCOMPARE(boxes().count(), 0);
    QCOMPARE(gridNames(), (QStringList{QStringLiteral("anatomia"), QStringLiteral("Elektrotechnika"),
                                       QStringLiteral("Mechanika płynów")}));
    // The last sort before leaving was descending, so a further turn would give ascending order.
    // Descending again shows that the sort state starts over with the name order.
    Q_EMIT header->sectionClicked(kod);
    QCOMPARE(codes(), QStringLiteral("M-2 E-1 a-4"));
}

// The same checks run for a user of the whole faculty and for one bound to a single department,
// who sees just that department's course and has neither the staff page nor the reports page.
void TestCoursesTab::departmentRestrictionFollowsTheRole_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("departments");
    QTest::addColumn<bool>("staffAndReports");
    QTest::newRow("faculty user") << "ala"
                                  << QStringList{QStringLiteral("Elektrotechnika"), QStringLiteral("Mechanika płynów")}
                                  << QStringList{QStringLiteral("Zakład Sieci"), QStringLiteral("Zakład Układów Łączności")}
                                  << true;
    QTest::newRow("department user") << "ola" << QStringList{QStringLiteral("Mechanika płynów")}
                                     << QStringList{QStringLiteral("Zakład Układów Łączności")} << false;
}

// Checks the restriction in the grid, in the choice of departments, in the visible pages and in
// the statement sent to the server, then adds a course to see that the reload applies it too.
void TestCoursesTab::departmentRestrictionFollowsTheRole()
{
    QFETCH(QString, login);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, departments);
    QFETCH(bool, staffAndReports);
    showPage(login);
    QCOMPARE(gridNames(), listed);
    auto* zaklad = control<QComboBox>("DBLookupComboBoxZaklad");
    QStringList shown;
    for (int i = 0; i < zaklad->count(); ++i)
        shown << zaklad->itemText(i);
    QCOMPARE(shown, departments);
    QCOMPARE(main().isPageVisible(main().TabSheetProwadzacy()), staffAndReports);
    QCOMPARE(main().isPageVisible(main().TabSheetRaporty()), staffAndReports);
    QCOMPARE(main().TabSheetProwadzacy()->isEnabled(), staffAndReports);
    QVERIFY(main().isPageVisible(main().TabSheetHaslo()));
    QCOMPARE(main().menuBar()->isHidden(), !staffAndReports); // no empty strip where no menu is
    // the department is bound as a value, never spliced into the text
    QCOMPARE(dm().SQLDataSetPrzedmiotyWylicz().statement().endsWith(QLatin1String(" AND p.idZaklad = :idZaklad")),
             !staffAndReports);

    // a new course of the department is listed after the reload as well
    auto dialog = openDialog(false);
    // fillNewCourse() takes the first department offered. For the department user that is the only
    // one, so the new course falls within the restricted list.
    fillNewCourse(*dialog, QStringLiteral("Akustyka"), QStringLiteral("20"));
    QTest::mouseClick(find<QPushButton>(dialog.get(), "BtnNowyPrzedmiotZapisz"), Qt::LeftButton);
    QCOMPARE(boxes().count(), 0);
    // "Akustyka" sorts before both fixture courses, so for either user it is expected at the
    // front.
    listed.prepend(QStringLiteral("Akustyka"));
    QCOMPARE(gridNames(), listed);
}

// Opens the dialog with show(), so the test keeps control and can work on it step by step. The
// copy flag and the session are set before it is shown. The caller owns the dialog and destroys it
// at the end of the test, before cleanup() ends the session of its parent window.
std::unique_ptr<TFormDodajPrzedmiot> TestCoursesTab::openDialog(bool kopia)
{
    auto dialog = std::make_unique<TFormDodajPrzedmiot>(&main());
    dialog->setKopia(kopia);
    dialog->setSesja(&sesja());
    dialog->show();
    // Focus moves only within the active window, and type() and leave() depend on the focus.
    QApplication::setActiveWindow(dialog.get());
    // a failure is recorded here; the caller's checks then fail on their own
    QTest::qVerify(QTest::qWaitForWindowActive(dialog.get()), "qWaitForWindowActive", "the dialog did not become active",
                   __FILE__, __LINE__);
    return dialog;
}

// Fills in a course that can be saved, provided the student count is valid; callers then spoil or
// correct single fields. The (C) form gets 30 hours × 2 groups = 60, and the ticked box raises its
// coefficient to 1.5.
void TestCoursesTab::fillNewCourse(TFormDodajPrzedmiot& dialog, const QString& name, const QString& students)
{
    type(find<QLineEdit>(&dialog, "EditNowyPrzedmiotNazwa"), name);
    find<QComboBox>(&dialog, "DBLComboBoxNowyPrzedmiotZaklad")->setCurrentIndex(0);
    find<QComboBox>(&dialog, "DBLComboBoxNowyPrzedmiotRodzajStud")->setCurrentIndex(0);
    type(find<QLineEdit>(&dialog, "EditNowyPrzedmiotKod"), QStringLiteral("N-1"));
    type(find<QLineEdit>(&dialog, "EditNowyPrzedmiotLiczbaStud"), students);
    type(find<QLineEdit>(&dialog, "EditNowyPrzedmiotCLGPlanowa"), QStringLiteral("30"));
    type(find<QLineEdit>(&dialog, "EditCLG"), QStringLiteral("2"));
    QTest::mouseClick(find<QCheckBox>(&dialog, "CheckBoxWsplC_Sob"), Qt::LeftButton);
}

void TestCoursesTab::copyOfALargeLectureGetsTheStudentFactor()
{
    showPage();
    // With this box ticked, the add button opens the dialog filled from the current course.
    control<QCheckBox>("CheckBoxJakoKopia")->setChecked(true);
    QStringList seen;
    // The add button opens the dialog modally, so click() does not return until it closes. The
    // callback collects the texts and cancels; the comparison is made afterwards.
    QTimer::singleShot(0, this, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            // Put into the list instead of checked here, so the comparison below fails and shows
            // this text.
            seen << QStringLiteral("no dialog");
            return;
        }
        seen << dialog->windowTitle() << find<QLineEdit>(dialog, "EditNowyPrzedmiotNazwa")->text()
             << find<QLineEdit>(dialog, "EditNowyPrzedmiotLiczbaStud")->text()
             << find<QLineEdit>(dialog, "EditNowyPrzedmiotWLGPlanowa")->text()
             << find<QComboBox>(dialog, "DBLComboBoxNowyPrzedmiotZaklad")->currentText()
             << find<QLineEdit>(dialog, "EditWWSP")->text() << find<QLineEdit>(dialog, "EditCWSP")->text();
        // The computed totals of the five forms.
        for (const char* gw : {"EditWGW", "EditCGW", "EditLGW", "EditPGW", "EditLKGW"})
            seen << find<QLineEdit>(dialog, gw)->text();
        // The changed name must not find its way into the list when the dialog is cancelled.
        type(find<QLineEdit>(dialog, "EditNowyPrzedmiotNazwa"), QStringLiteral("Zmieniona"));
        QTest::mouseClick(find<QPushButton>(dialog, "Button2"), Qt::LeftButton);
    });
    click("BtnPrzedmiotDodaj");
    // Name, students, planned hours and department come from the current course. The lecture
    // coefficient is 1,2 because 120 students are over 100. The five totals are 0 although 30
    // lecture hours were copied.
    QCOMPARE(seen, (QStringList{QStringLiteral("Nowy przedmiot"), QStringLiteral("Elektrotechnika"),
                                QStringLiteral("120"), QStringLiteral("30"), QStringLiteral("Zakład Sieci"),
                                QStringLiteral("1,2"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    // "Anuluj" leaves the list as it was
    QCOMPARE(courses().recordCount(), 2);
    QCOMPARE(courses().changeCount(), 0);
    QVERIFY(!QApplication::activeModalWidget());

    // the empty dialog: "0" in the number edits, "1" as coefficients; the lecture
    // factor comes with the student count, from 101 students on
    auto dialog = openDialog(false);
    auto* students = find<QLineEdit>(dialog.get(), "EditNowyPrzedmiotLiczbaStud");
    auto* wsp = find<QLineEdit>(dialog.get(), "EditWWSP");
    QCOMPARE(find<QLineEdit>(dialog.get(), "EditNowyPrzedmiotNazwa")->text(), QString());
    QCOMPARE(students->text(), QStringLiteral("0"));
    QCOMPARE(find<QLineEdit>(dialog.get(), "EditLKWSP")->text(), QStringLiteral("1"));
    QCOMPARE(find<QLineEdit>(dialog.get(), "EditWLG")->text(), QStringLiteral("0"));
    QCOMPARE(find<QLineEdit>(dialog.get(), "EditWsplLk_Ang1")->text(), QStringLiteral("0"));
    // 100 is the last count without the factor and 101 the first with it. Both are tried, so a
    // limit shifted by one would be noticed.
    type(students, QStringLiteral("100"));
    leave(students);
    QCOMPARE(wsp->text(), QStringLiteral("1"));
    type(students, QStringLiteral("101"));
    QCOMPARE(wsp->text(), QStringLiteral("1")); // until the field is left
    leave(students);
    QCOMPARE(wsp->text(), QStringLiteral("1,2"));
}

// The page's own calculation knows no student factor, so recomputing merely because a course is
// shown would replace the stored 1.2 by 1.
void TestCoursesTab::showingACourseKeepsItsStoredLectureFactor()
{
    // as the new-course dialog stores a course of 120 students
    db().run(QStringLiteral("UPDATE przedmiot SET wsp_w = 1.2 WHERE idPrzedmiot = 1;"));
    showPage();
    // Course 1 is left and shown again twice, ending on the first row.
    for (int row : {1, 0, 1, 0})
        chooseRow(row);
    QCOMPARE(courses().value(QStringLiteral("nazwa")).toString(), QStringLiteral("Elektrotechnika"));
    QCOMPARE(control<QLineEdit>("DBEditWWSP")->text(), QStringLiteral("1,2"));
    // The shown course is always in edit mode, so a field altered silently would not be counted
    // yet. Posting brings such an alteration to light.
    courses().post();
    QCOMPARE(courses().changeCount(), 0); // looking at courses changes none of them
    click("BtnZapiszZmPrzedmiotu");
    QCOMPARE(boxes().count(), 0);
    QCOMPARE(db().scalar(QStringLiteral("SELECT wsp_w FROM przedmiot WHERE idPrzedmiot = 1")).toDouble(), 1.2);
    // the user's own change of a lecture input does recompute it
    QTest::mouseClick(control<QCheckBox>("DBCheckBoxWsplW_Sob"), Qt::LeftButton);
    // 1,5 and not 1.5 × 1.2 = 1,8: once the user changes an input, the page applies its own rule.
    QCOMPARE(control<QLineEdit>("DBEditWWSP")->text(), QStringLiteral("1,5"));
}

// Covers the way of a new course from the dialog to the list: computed fields, length limits, the
// save beside another user's insert, and the stored values.
void TestCoursesTab::newCourseIsSavedAndListedInNameOrder()
{
    showPage();
    auto dialog = openDialog(false);
    fillNewCourse(*dialog, QStringLiteral("Fotonika"), QStringLiteral("25"));
    QCOMPARE(find<QLineEdit>(dialog.get(), "EditCGW")->text(), QStringLiteral("60"));
    QCOMPARE(find<QLineEdit>(dialog.get(), "EditCWSP")->text(), QStringLiteral("1,5"));
    // no more characters than the columns hold can be typed or pasted, here and on the page
    const auto limit = [](QLineEdit* e) { return LengthLimit::of(e) ? LengthLimit::of(e)->maximum() : -1; };
    QCOMPARE(limit(find<QLineEdit>(dialog.get(), "EditNowyPrzedmiotNazwa")), 200);
    QCOMPARE(limit(find<QLineEdit>(dialog.get(), "EditNowyPrzedmiotKod")), 100);
    QCOMPARE(limit(control<QLineEdit>("DBEditNazwaPrzedmiotu")), 200);
    // a name too long for the column is refused whole, and the status bar says why
    auto* pageName = control<QLineEdit>("DBEditNazwaPrzedmiotu");
    const QString nameBefore = pageName->text();
    // Together with the present name the pasted text makes 201 characters, one more than allowed.
    // It goes in at the end of the name, so the field keeps its old text only if the paste is
    // refused as a whole.
    QApplication::clipboard()->setText(QString(201 - nameBefore.size(), u'x'));
    pageName->end(false);
    QTest::keyClick(pageName, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pageName->text(), nameBefore);
    QCOMPARE(main().statusBar()->currentMessage(), QStringLiteral("Pole „Nazwa” może mieć najwyżej 200 znaków."));
    // another user's course, with a higher key, is stored while ours is being saved
    dm().LOCALZEP().setBeforeCommit([this] {
        db().run(QStringLiteral("INSERT INTO przedmiot (idPrzedmiot, kod, rodzaj, nazwa, idWydzial, semestr, "
                                "liczbaStudentow, stopien, idZaklad, idUser, rok, letnizimowy) "
                                "VALUES (500, 'C-1', 's', 'Cudzy', 1, 1, 10, 1, 1, 1, 2026, 0);"));
    });
    QTest::mouseClick(find<QPushButton>(dialog.get(), "BtnNowyPrzedmiotZapisz"), Qt::LeftButton);
    // Removed at once, since a second commit would insert key 500 again.
    dm().LOCALZEP().setBeforeCommit({});
    QCOMPARE(boxes().count(), 0);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(gridNames(), (QStringList{QStringLiteral("Cudzy"), QStringLiteral("Elektrotechnika"),
                                       QStringLiteral("Fotonika"), QStringLiteral("Mechanika płynów")}));
    QCOMPARE(courses().value(QStringLiteral("nazwa")).toString(), QStringLiteral("Fotonika"));
    QCOMPARE(courses().changeCount(), 0);
    // 30 × 2 = 60 hours and 1.5 come from the (C) form. With 25 students the lecture coefficient
    // stays 1, and the fields fillNewCourse() does not touch hold their defaults, such as w_g 0.
    QCOMPARE(db().scalar(QStringLiteral(
                 "SELECT CONCAT_WS('|', kod, idZaklad, rodzaj, stopien, semestr, liczbaStudentow, wydzial_dla, idUser, "
                 "rok, letnizimowy, c_liczbaGodzin, c_grupy, c_g, c_sobota, wsp_c, c_ang1, c_ang2, wsp_w, w_g) "
                 "FROM przedmiot WHERE nazwa = 'Fotonika'")).toString(),
             QStringLiteral("N-1|1|s|1|1|25|0|1|2026|0|30|2|60|1|1.5|0|0|1|0"));
}

// Each row has one reason to fail: one of the three inputs is wrong, or the server refuses the
// insert. The first row is turned down for a count of 0, a valid number that breaks a rule;
// 9999999999 consists of digits but exceeds a 32-bit integer.
void TestCoursesTab::failedSavesLeaveTheListAndTheInput_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("students");
    QTest::addColumn<QString>("english");
    // The kind of box travels as an int, so the enumeration needs no registration as a test data
    // type.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("serverRefuses");
    QTest::newRow("refused by the list") << "N-1" << "0" << "0" << int(Kind::Error)
                                         << "Liczba studentów musi być większa od zera" << false;
    QTest::newRow("English multiplier no number") << "N-1" << "25" << "x" << int(Kind::Error)
                                                  << "Pole „Projekt – Angielski”: „x” nie jest prawidłową liczbą."
                                                  << false;
    QTest::newRow("student count too large") << "N-1" << "9999999999" << "0" << int(Kind::Error)
                                             << "Pole „Liczba studentów”: „9999999999” nie jest prawidłową liczbą "
                                                "całkowitą."
                                             << false;
    QTest::newRow("student count with a comma") << "N-1" << "2,5" << "0" << int(Kind::Error)
                                                << "Pole „Liczba studentów”: „2,5” nie jest liczbą całkowitą: wpisz "
                                                   "same cyfry, bez przecinka, kropki i znaku."
                                                << false;
    QTest::newRow("blank code") << "  " << "25" << "0" << int(Kind::Error) << "Pole „Kod” musi mieć wartość." << false;
    QTest::newRow("refused by the database") << "N-1" << "25" << "0" << int(Kind::Plain)
                                             << "Baza danych odmówiła zapisu tej zmiany.\nOdmowa serwera" << true;
}

// Goes through a failed save and then a successful one in the same dialog. The failure must keep
// the typed input, the list and the page's pending edit; the second attempt must store both the
// edit and the new course.
void TestCoursesTab::failedSavesLeaveTheListAndTheInput()
{
    QFETCH(QString, code);
    QFETCH(QString, students);
    QFETCH(QString, english);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(bool, serverRefuses);
    // The trigger concerns inserts only, so the page's pending update is not what the server
    // refuses.
    if (serverRefuses)
        db().run(QStringLiteral("CREATE TRIGGER odmowa BEFORE INSERT ON przedmiot FOR EACH ROW "
                                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Odmowa serwera';"));
    showPage();
    // a pending edit of the page, saved by the dialog's save or left for the page's
    type(control<QLineEdit>("DBEditNazwaPrzedmiotu"), QStringLiteral("Elektrotechnika I"));
    auto dialog = openDialog(false);
    // The whole form is filled first; then the code and the English multiplier are overwritten
    // with the values of the case.
    fillNewCourse(*dialog, QStringLiteral("Fotonika"), students);
    type(find<QLineEdit>(dialog.get(), "EditNowyPrzedmiotKod"), code);
    type(find<QLineEdit>(dialog.get(), "EditWsplP_Ang1"), english);
    QCOMPARE(boxes().count(), 0); // nothing is reported while typing
    // leaving the field for the save button reports it once, with the save
    QTest::mouseClick(find<QPushButton>(dialog.get(), "BtnNowyPrzedmiotZapisz"), Qt::LeftButton);
    QVERIFY(processEventsUntilIdle());

    // One box in all: leaving the bad field and saving must not each report it.
    QCOMPARE(boxes().count(), 1);
    QCOMPARE(int(boxes().last().kind), kind);
    if (!message.isEmpty())
        QCOMPARE(boxes().last().text, message);
    QVERIFY(dialog->isVisible());
    QCOMPARE(find<QLineEdit>(dialog.get(), "EditNowyPrzedmiotNazwa")->text(), QStringLiteral("Fotonika"));
    // The list shows the new name of course 1, still pending, and no trace of "Fotonika".
    QCOMPARE(gridNames(), (QStringList{QStringLiteral("Elektrotechnika I"), QStringLiteral("Mechanika płynów")}));
    // A failed save must leave the dataset connected to its controls, or the page would stop
    // following it.
    QVERIFY(!courses().controlsDisabled());
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE nazwa = 'Fotonika'")).toInt(), 0);

    // corrected, it goes in once, with the page's pending edit
    if (serverRefuses)
        db().run(QStringLiteral("DROP TRIGGER odmowa;"));
    // All three inputs are set to good values, whichever of them was wrong, so one ending serves
    // every case.
    type(find<QLineEdit>(dialog.get(), "EditNowyPrzedmiotKod"), QStringLiteral("N-2"));
    type(find<QLineEdit>(dialog.get(), "EditNowyPrzedmiotLiczbaStud"), QStringLiteral("25"));
    type(find<QLineEdit>(dialog.get(), "EditWsplP_Ang1"), QStringLiteral("0"));
    QTest::mouseClick(find<QPushButton>(dialog.get(), "BtnNowyPrzedmiotZapisz"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    // Exactly one row: the failed attempt left nothing behind that the second save would send
    // again.
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE nazwa = 'Fotonika'")).toInt(), 1);
    QCOMPARE(db().scalar(QStringLiteral("SELECT nazwa FROM przedmiot WHERE idPrzedmiot = 1")).toString(),
             QStringLiteral("Elektrotechnika I"));
    // The two courses of the fixture and the new one.
    QCOMPARE(gridNames().size(), 3);
}

// At the main window's default size the grid has room for eight courses and
// the detail panel below shows the lecturers' buttons without scrolling;
// what is lower scrolls into view.
void TestCoursesTab::defaultSizeShowsEightCoursesAndTheLecturersButtons()
{
    showPage();
    // The sizes are meaningful only after the pending layout and show events have been handled.
    QVERIFY(processEventsUntilIdle());
    auto* grid = control<QTableView>("DBGridPrzedmioty");
    // The row height is taken from the grid, so the check holds for any font; the failure message
    // gives the measured height.
    QVERIFY2(grid->viewport()->height() >= 8 * grid->verticalHeader()->defaultSectionSize(),
             qPrintable(QString::number(grid->viewport()->height())));
    auto* detail = control<QScrollArea>("ScrollPrzedmiotSzczegoly");
    const QWidget* viewport = detail->viewport();
    for (const char* name : {"BtnPrzedmiotDodaj", "BtnZapiszZmPrzedmiotu", "ButtonProwadzacyDodaj"}) {
        const QWidget* button = control<QPushButton>(name);
        // The button's corner is converted to the viewport's coordinates, so contains() is true
        // only when the whole button is visible at the current scroll position.
        const QRect shown(button->mapTo(viewport, QPoint(0, 0)), button->size());
        QVERIFY2(viewport->rect().contains(shown), name);
    }
    // the hours below come into view as Tab reaches them
    QWidget* hours = control<QLineEdit>("DBEditProwadzacyLkG");
    // Out of view to begin with; otherwise the last check would prove nothing.
    QVERIFY(!viewport->rect().contains(QRect(hours->mapTo(viewport, QPoint(0, 0)), hours->size())));
    // Starts one control earlier, so a single Tab has to reach the hours and scroll to them.
    control<QLineEdit>("DBEditProwadzacyProjG")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), hours);
    // The position is computed anew, because scrolling has moved the field within the viewport.
    QVERIFY(viewport->rect().contains(QRect(hours->mapTo(viewport, QPoint(0, 0)), hours->size())));
}

// Each list is one walk: its first name is where the focus is put, and the others must follow by
// Tab. Page and dialog have two walks each, one from the top and one from the last teaching form,
// so the forms between them are not walked.
void TestCoursesTab::tabGoesThroughTheControlsInOrder_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QStringList>("order");
    // the page keeps the order it always had: the code before the degree
    QTest::newRow("page") << false
                          << QStringList{"BtnPrzedmiotDodaj",      "CheckBoxJakoKopia",     "BtnShowRaportSprawdz",
                                         "BtnPrzedmiotUsun",       "DBEditNazwaPrzedmiotu", "DBLookupComboBoxWydzial",
                                         "DBLookupComboBoxZaklad", "DBLookupComboBoxRodzajStud", "EditKodPrzedmiotu",
                                         "DBComboBoxStopienStud",  "DBEditLiczbaStudentow", "DBComboBoxSemestrStud",
                                         "DBEditWLGPlanowa",       "DBEditCLGPlanowa",      "DBEditLLGPlanowa",
                                         "DBEditPLGPlanowa",       "DBEditLKLGPlanowa",     "DBEditWLG",
                                         "DBCheckBoxWsplW_Sob",    "DBCheckBoxWsplW_Nie",   "DBCheckBoxWsplW_Doj",
                                         "DBCheckBoxWsplW_Po21",   "DBEditWsplW_Ang1",      "DBEditCLG",
                                         "DBEditC_s"};
    QTest::newRow("page, after the forms") << false
                                           << QStringList{"DBEditLKLG", "DBEditLk_s", "DBCheckBoxWsplLk_Sob",
                                                          "DBCheckBoxWsplLk_Nie", "DBCheckBoxWsplLk_Doj",
                                                          "DBCheckBoxWsplLk_Po21", "DBEditWsplLk_Ang1",
                                                          "BtnZapiszZmPrzedmiotu", "DBGridPrzedmiotOsoby"};
    QTest::newRow("new course") << true
                                << QStringList{"EditNowyPrzedmiotNazwa",           "DBLComboBoxNowyPrzedmiotWydzial",
                                               "DBLComboBoxNowyPrzedmiotZaklad",   "DBLComboBoxNowyPrzedmiotRodzajStud",
                                               "ComboBoxNowyPrzedmiotStopienStud", "ComboBoxNowyPrzedmiotSemestrStud",
                                               "EditNowyPrzedmiotKod",             "EditNowyPrzedmiotLiczbaStud",
                                               "EditNowyPrzedmiotWLGPlanowa",      "EditNowyPrzedmiotCLGPlanowa",
                                               "EditNowyPrzedmiotLLGPlanowa",      "EditNowyPrzedmiotPLGPlanowa",
                                               "EditNowyPrzedmiotLKLGPlanowa",     "EditWLG",
                                               "CheckBoxWsplW_Sob",                "CheckBoxWsplW_Nie",
                                               "CheckBoxWsplW_Doj",                "CheckBoxWsplW_Po21",
                                               "EditWsplW_Ang1",                   "EditCLG",
                                               "EditC_s"};
    // The walk goes one step past "Button2" to show that Tab returns to the first field.
    QTest::newRow("new course, after the forms")
        << true
        << QStringList{"EditLKLG",          "EditLk_s",      "CheckBoxWsplLk_Sob",     "CheckBoxWsplLk_Nie",
                       "CheckBoxWsplLk_Doj", "CheckBoxWsplLk_Po21", "EditWsplLk_Ang1", "BtnNowyPrzedmiotZapisz",
                       "Button2",            "EditNowyPrzedmiotNazwa"};
}

// Tab walks the controls of the page and of the new-course dialog in their
// order, skipping the computed fields.
void TestCoursesTab::tabGoesThroughTheControlsInOrder()
{
    QFETCH(bool, dialog);
    QFETCH(QStringList, order);
    // The search for controls starts from the top window, which is the main window for the page
    // and the dialog itself otherwise.
    QWidget* top = showPage().window();
    // Declared outside the condition, so the dialog lives until the walk is over.
    std::unique_ptr<TFormDodajPrzedmiot> shown;
    if (dialog) {
        shown = openDialog(false);
        top = shown.get();
    }
    QVERIFY(!order.isEmpty());
    find<QWidget>(top, qPrintable(order.first()))->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // The name of whichever control has the focus is recorded before Tab is sent to it, so a wrong
    // turn does not stop the walk. The final comparison then shows where the order departs from
    // the list.
    for (int i = 0; i < order.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        visited << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QCOMPARE(visited, order);
}

// Supplies main() with a QApplication, which widgets need, and runs the private slots; the moc
// output included below makes them known.
QTEST_MAIN(TestCoursesTab)
#include "tst_coursestab.moc"
