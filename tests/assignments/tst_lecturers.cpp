/*
 * Drives the panel that lists the lecturers of the current course and the dialog that assigns
 * another one, against a database on the test server. init sets up the fixture, showPanel opens
 * the datasets and puts the panel on course 1, and inDialog opens the modal dialog and runs a
 * test's steps inside it. The checks compare the three places where a change can be: the widgets,
 * the dataset's change log and the stored row. Message boxes are recorded, and a test that needs a
 * certain answer queues it before the action that asks.
 */
#include "support/StaffFixture.h"

#include "common/GridSort.h"
#include "data/CachedDataset.h"
#include "assignments/PanelPrzedmiotOsoby.h"
#include "assignments/TFormProwadzacyDodaj.h"
#include "support/TestServer.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <memory>

using Kind = RecordingMessageBoxes::Kind;

// The lecturers panel and the assign-lecturers dialog in a window of their
// own, over the course dataset opened as the courses page opens it.
class TestLecturers : public QObject, protected StaffFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void panelFollowsTheCurrentCourseKeepingUnsavedRows();
    void panelHoursAreZeroFilledAndSaved();
    void dialogListsTheFacultysStaffBySurname();
    void assignmentStoresTheUsersFacultyAndZeroForEmptyHours();
    void dialogWithoutAPersonWritesNothing();
    void hoursThatAreNoSmallIntegerCancelTheRow_data();
    void hoursThatAreNoSmallIntegerCancelTheRow();
    void duplicateAssignmentIsReportedAndTheLogKept();
    void removingALecturerAsksAndDeletesOnlyTheAssignment();
    void openingTheDialogAsksBeforeItReReadsUnsavedStaffEdits();

private:
    CachedDataset& assignments() { return dm_->ClientDataSetOsobaPrzedmiot(); }
    CachedDataset& courses() { return dm_->ClientDataSetPrzedmiotyWylicz(); }
    // Reads the stored row from the database, past the dataset, so unsaved edits do not show in
    // it.
    QString assignmentRow(int course, int person);
    void showPanel(const Sesja& sesja);
    // Opens the dialog with "Dodaj osobę...", lets work() drive it and closes
    // it if it is still open afterwards.
    void inDialog(const std::function<void(TFormProwadzacyDodaj&)>& work);

    // Created by showPanel and without a parent widget, so this pointer alone owns it.
    std::unique_ptr<PanelPrzedmiotOsoby> panel_;
};

void TestLecturers::initTestCase()
{
    // Asked once here, because QtTest runs none of the test functions when initTestCase is skipped
    // or fails.
    ZEP3_REQUIRE_TEST_SERVER();
}

void TestLecturers::init() { setUpFixture(); }

void TestLecturers::cleanup()
{
    // The panel shows the datasets of the fixture, so it has to go before they do.
    panel_.reset();
    tearDownFixture();
}

void TestLecturers::showPanel(const Sesja& sesja)
{
    // The lookup lists come first, then the departments, the courses and last the assignments, so
    // whatever a later dataset refers to is already open.
    for (CachedDataset* list : {&dm_->ClientDataSetWydzial(), &dm_->ClientDataSetTytul(), &dm_->ClientDataSetStanowisko()})
        list->open();
    dm_->ClientDataSetZaklad().setParam(QStringLiteral("idWydzial"), sesja.user().idWydzial());
    dm_->ClientDataSetZaklad().open();
    courses().setParam(QStringLiteral("rok"), 2026);
    courses().setParam(QStringLiteral("semestr"), 0);
    // Always faculty 1, even when the session's user belongs to another one; the test with a user
    // of faculty 2 relies on this. Year and semester are fixed as well, whatever the session says.
    courses().setParam(QStringLiteral("idWydzial"), 1);
    courses().open();
    assignments().open();
    panel_ = std::make_unique<PanelPrzedmiotOsoby>();
    panel_->setSesja(&sesja);
    panel_->resize(900, 400);
    panel_->show();
    QApplication::setActiveWindow(panel_.get());
    // Qt gives keyboard focus only to widgets of the active window, and the panel fills and clears
    // hour fields as focus moves between them.
    QVERIFY2(QTest::qWaitForWindowActive(panel_.get()), "the window did not become active");
    // Done last, so every test that calls showPanel begins on course 1 with its two lecturers.
    QVERIFY(courses().locate(QStringLiteral("idPrzedmiot"), 1));
}

QString TestLecturers::assignmentRow(int course, int person)
{
    // Gives the five hour columns and the faculty as one text: "30|12|0|0|0|1" is w_g 30, c_g 12,
    // three zeros and faculty 1. CONCAT_WS leaves out NULL arguments, which would shift the later
    // values, so IFNULL spells NULL out. Without a matching row the result is an empty string.
    return db_->scalar(QStringLiteral("SELECT CONCAT_WS('|', IFNULL(w_g, 'NULL'), IFNULL(c_g, 'NULL'), IFNULL(l_g, 'NULL'), "
                                      "IFNULL(p_g, 'NULL'), IFNULL(l_lk, 'NULL'), wydzial) FROM osoba_przedmiot "
                                      "WHERE idPrzedmiot = %1 AND idOsoba = %2").arg(course).arg(person))
        .toString();
}

void TestLecturers::inDialog(const std::function<void(TFormProwadzacyDodaj&)>& work)
{
    bool ran = false;
    // Queued before the click, because the click does not return until the modal dialog has
    // closed; the timer fires in the dialog's own event loop. The locals captured by reference are
    // alive throughout that time.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<TFormProwadzacyDodaj*>(QApplication::activeModalWidget());
        if (dialog) {
            ran = true;
            work(*dialog);
            // A successful assignment has closed the dialog already. In other cases, also after a
            // check in work() failed and returned early, it must be closed here or the click would
            // never return.
            if (dialog->isVisible())
                dialog->reject();
        }
    });
    QTest::mouseClick(find<QPushButton>(panel_.get(), "ButtonProwadzacyDodaj"), Qt::LeftButton);
    // Without this a dialog that never opened would let the test pass with none of its inner
    // checks run.
    QVERIFY(ran);
}

void TestLecturers::panelFollowsTheCurrentCourseKeepingUnsavedRows()
{
    showPanel(sesja_);
    auto* grid = find<QTableView>(panel_.get(), "DBGridPrzedmiotOsoby");
    QCOMPARE(columnTitles(grid), (QStringList{"Osoba prowadząca", "(W) L. godzin", "(C) L. godzin", "(L) L. godzin",
                                              "(P) L. godzin", "(LK) L. godzin"}));
    // an empty title keeps both separators
    QCOMPARE(columnTexts(grid, 0), (QStringList{"Jan Kowalski, dr, adiunkt", "Adam Nowak, , adiunkt"}));
    auto* lectureHours = find<QLineEdit>(panel_.get(), "DBEditProwadzacyWykG");
    auto* lectureCoefficient = find<QLineEdit>(panel_.get(), "DBEditProwadzacyWykWsp");
    QCOMPARE(lectureHours->text(), QStringLiteral("30"));
    // Compared as a number read with the current locale, so the number of decimals shown does not
    // matter.
    QCOMPARE(QLocale().toDouble(lectureCoefficient->text()), 1.5);
    QVERIFY(!lectureCoefficient->isEnabled());
    QVERIFY(lectureCoefficient->isReadOnly());

    // Typed but not saved; the change to another course and back must carry it along as one entry
    // in the change log.
    typeInto(lectureHours, QStringLiteral("20"));
    QVERIFY(courses().locate(QStringLiteral("idPrzedmiot"), 2));
    QCOMPARE(grid->model()->rowCount(), 0);
    QVERIFY(!lectureHours->isEnabled()); // no row to edit
    // The coefficient belongs to the course and not to the assignment, so it is shown even though
    // course 2 has no lecturer.
    QCOMPARE(QLocale().toDouble(lectureCoefficient->text()),
             db_->scalar(QStringLiteral("SELECT wsp_w FROM przedmiot WHERE idPrzedmiot = 2")).toDouble());

    QVERIFY(courses().locate(QStringLiteral("idPrzedmiot"), 1));
    // Kowalski's row shows the typed 20, while Nowak's cell is blank because his hours are NULL.
    // The database still holds 30.
    QCOMPARE(columnTexts(grid, 1), (QStringList{"20", ""}));
    QCOMPARE(assignments().changeCount(), 1);
    QCOMPARE(assignmentRow(1, 1), QStringLiteral("30|0|0|0|0|1"));
}

void TestLecturers::panelHoursAreZeroFilledAndSaved()
{
    showPanel(sesja_);
    // Nowak's tutorial hours are NULL, which the field shows as blank. Entering the field and
    // leaving it untouched turns that into 0.
    QVERIFY(assignments().locate(QStringLiteral("idOsoba"), 3));
    auto* tutorials = find<QLineEdit>(panel_.get(), "DBEditProwadzacyCwG");
    auto* labs = find<QLineEdit>(panel_.get(), "DBEditProwadzacyLabG");
    QCOMPARE(tutorials->text(), QString());
    tutorials->setFocus(Qt::TabFocusReason);
    labs->setFocus(Qt::TabFocusReason);
    QCOMPARE(tutorials->text(), QStringLiteral("0"));
    QCOMPARE(assignments().value(QStringLiteral("c_g")).toInt(), 0);
    // A NULL would also convert to 0 with toInt, so this check is the one that tells a stored zero
    // from no value.
    QVERIFY(assignments().value(QStringLiteral("c_g")).isValid());

    // a lone "0" is cleared on entering
    QVERIFY(assignments().locate(QStringLiteral("idOsoba"), 1));
    QCOMPARE(tutorials->text(), QStringLiteral("0"));
    tutorials->setFocus(Qt::TabFocusReason);
    QCOMPARE(tutorials->text(), QString());
    // whole hours only: a separator or a sign is refused by name, not dropped
    for (const QString& wrong : {QStringLiteral("1,5"), QStringLiteral("-12")}) {
        // In each round the wrong text stays in the field, one error names both the field and the
        // text, and the stored row is unchanged. The boxes are cleared at the end of the round so
        // that the count starts from zero again.
        typeInto(tutorials, wrong);
        QCOMPARE(tutorials->text(), wrong);
        QTest::mouseClick(find<QPushButton>(panel_.get(), "ButtonProwadzacyZapisz"), Qt::LeftButton);
        QCOMPARE((*boxes_)->count(Kind::Error), 1);
        QVERIFY2((*boxes_)->last().text.contains(QStringLiteral("Ćwiczenia – L. godzin")), qPrintable((*boxes_)->last().text));
        QVERIFY((*boxes_)->last().text.contains(wrong));
        QCOMPARE(assignmentRow(1, 1), QStringLiteral("30|0|0|0|0|1"));
        (*boxes_)->clear();
    }
    typeInto(tutorials, QStringLiteral("12"));
    QTest::mouseClick(find<QPushButton>(panel_.get(), "ButtonProwadzacyZapisz"), Qt::LeftButton);
    QCOMPARE((*boxes_)->count(), 0);
    QCOMPARE(assignments().changeCount(), 0);
    // One save wrote both rows: Nowak's zero from the start of the test and Kowalski's 12. Only
    // the field that had been visited was filled; Nowak's other hours are still NULL.
    QCOMPARE(assignmentRow(1, 3), QStringLiteral("NULL|0|NULL|NULL|NULL|1"));
    QCOMPARE(assignmentRow(1, 1), QStringLiteral("30|12|0|0|0|1"));
}

void TestLecturers::dialogListsTheFacultysStaffBySurname()
{
    showPanel(sesja_);
    // the staff tab's order does not matter
    CachedDataset& staff = dm_->ClientDataSetOsoby();
    // Leaves the shared staff dataset open, sorted by first name and standing on another person,
    // so that the dialog has to set the order and the position itself.
    staff.setParam(QStringLiteral("rok"), 2026);
    staff.setParam(QStringLiteral("idWydzial"), 1);
    staff.open();
    sortujWgKolumny(staff, QStringLiteral("imie"));
    QVERIFY(staff.locate(QStringLiteral("idOsoba"), 2)); // the staff page was on Źdźbło
    inDialog([&](TFormProwadzacyDodaj& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Nowa osoba prowadząca"));
        auto* grid = find<QTableView>(&dialog, "DBGrid1");
        QCOMPARE(columnTitles(grid), (QStringList{"Imię", "Nazwisko", "Tytuł", "Stanowisko", "Godz. w roku", "Pensum",
                                                  "Różnica", "Zakład", "Uwagi", "Rok"}));
        // The order ignores case and follows the Polish alphabet. By character codes the capitals
        // would come first: Kowalski, Nowak, adamski, nowak, Źdźbło.
        QCOMPARE(columnTexts(grid, 1), (QStringList{"adamski", "Kowalski", "Nowak", "nowak", "Źdźbło"}));
        QCOMPARE(staff.indexName(), QStringLiteral("NazwiskoIndex"));
        // The list starts at its first person, chosen and highlighted.
        QCOMPARE(staff.currentRow(), 0);
        QCOMPARE(grid->currentIndex().row(), 0);
        QVERIFY(grid->selectionModel()->isRowSelected(0, {}));
        QVERIFY(find<QLabel>(&dialog, "LabelWybranaOsoba")->text().startsWith(QStringLiteral("adamski Piotr")));
        // Choosing a person with a much longer position moves no hours edit.
        auto* hours = find<QLineEdit>(&dialog, "EditNowyProwadzacyWyk");
        // Measured relative to the dialog, so a move of the window itself does not count.
        const QPoint before = hours->mapTo(&dialog, QPoint());
        selectGridRow(grid, 1);
        // Lets a pending layout pass run; without it the second position could be read before the
        // longer label had any effect.
        QCoreApplication::processEvents();
        QCOMPARE(hours->mapTo(&dialog, QPoint()), before);
        QCOMPARE(find<QLabel>(&dialog, "LabelWybranaOsoba")->text(), QStringLiteral("Kowalski Jan\ndr, adiunkt"));
        // The list is already sorted by this column, so a click on its title reverses it and the
        // last surname comes first.
        clickTitle(grid, 1);
        QCOMPARE(columnTexts(grid, 1).value(0), QStringLiteral("Źdźbło"));
    });
}

void TestLecturers::assignmentStoresTheUsersFacultyAndZeroForEmptyHours()
{
    // a user of faculty 2 assigns its person to a course of faculty 1
    const Sesja other(User(QStringLiteral("ewa"), 3, 2, 3, 0, 1), 2026, 0);
    showPanel(other);
    inDialog([&](TFormProwadzacyDodaj& dialog) {
        auto* grid = find<QTableView>(&dialog, "DBGrid1");
        QCOMPARE(columnTexts(grid, 1), QStringList{"Wiśniewski"});
        selectGridRow(grid, 0);
        typeInto(find<QLineEdit>(&dialog, "EditNowyProwadzacyWyk"), QStringLiteral("15"));
        typeInto(find<QLineEdit>(&dialog, "EditNowyProwadzacyLk"), QStringLiteral("4"));
        QTest::mouseClick(find<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
        // Closed by the button itself and not by inDialog, which rejects only a dialog that is
        // still open.
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE((*boxes_)->count(), 0);
    // the forms left blank hold 0 hours, so that the data check sees the course covered
    QCOMPARE(assignmentRow(1, 6), QStringLiteral("15|0|0|0|4|2"));
    QStringList lecturers = columnTexts(find<QTableView>(panel_.get(), "DBGridPrzedmiotOsoby"), 0);
    // Sorted here so that the check does not depend on where the panel puts the new row.
    lecturers.sort();
    QCOMPARE(lecturers, (QStringList{"Adam Nowak, , adiunkt", "Jan Kowalski, dr, adiunkt", "Olaf Wiśniewski, dr, adiunkt"}));
    // The new row is stored at once and does not wait in the change log for the panel's save
    // button.
    QCOMPARE(assignments().changeCount(), 0);
}

void TestLecturers::dialogWithoutAPersonWritesNothing()
{
    // The fixture has no staff for 2031, so the dialog's list is empty. showPanel still opens the
    // courses of 2026, which is why the panel keeps its two lecturers.
    const Sesja emptyYear(User(QStringLiteral("ala"), 1, 1, 1, 0, 1), 2031, 0);
    showPanel(emptyYear);
    inDialog([&](TFormProwadzacyDodaj& dialog) {
        QCOMPARE(find<QTableView>(&dialog, "DBGrid1")->model()->rowCount(), 0);
        QTest::mouseClick(find<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
    });
    QCOMPARE((*boxes_)->texts(), QStringList{"Wybierz z listy osobę prowadzącą."});
    QCOMPARE(assignments().changeCount(), 0);
    // No half-made row may be left behind, neither in the dataset nor in the table.
    QCOMPARE(assignments().recordCount(), 2);
    QCOMPARE(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM osoba_przedmiot")).toInt(), 2);
}

void TestLecturers::hoursThatAreNoSmallIntegerCancelTheRow_data()
{
    QTest::addColumn<QString>("typed");
    // 40000 is above 32767, the largest signed 16-bit value. The other rows guard against
    // characters being dropped silently: 2.5 without its point would be taken for 25 hours.
    QTest::newRow("too many") << QStringLiteral("40000");
    QTest::newRow("decimal comma") << QStringLiteral("1,5");
    QTest::newRow("decimal point") << QStringLiteral("2.5");
    QTest::newRow("negative") << QStringLiteral("-1");
}

void TestLecturers::hoursThatAreNoSmallIntegerCancelTheRow()
{
    QFETCH(QString, typed);
    showPanel(sesja_);
    inDialog([&](TFormProwadzacyDodaj& dialog) {
        selectGridRow(find<QTableView>(&dialog, "DBGrid1"), 4); // Źdźbło
        typeInto(find<QLineEdit>(&dialog, "EditNowyProwadzacyCw"), typed);
        QCOMPARE(find<QLineEdit>(&dialog, "EditNowyProwadzacyCw")->text(), typed); // nothing dropped
        QTest::mouseClick(find<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE((*boxes_)->count(Kind::Error), 1);
        QVERIFY((*boxes_)->last().text.contains(typed));
        QVERIFY((*boxes_)->last().text.contains(QStringLiteral("„Ćwiczenia”")));
        // These checks run while the dialog is still open: the refused row must be cancelled at
        // once, not when the dialog closes.
        QCOMPARE(assignments().state(), DatasetState::Browse);
        QCOMPARE(assignments().changeCount(), 0);
        // Both datasets must have their controls enabled again after the refusal, or the panel
        // would no longer follow them.
        QVERIFY(!assignments().controlsDisabled());
        QVERIFY(!courses().controlsDisabled());
        QCOMPARE(find<QTableView>(panel_.get(), "DBGridPrzedmiotOsoby")->model()->rowCount(), 2);
    });
    QCOMPARE(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM osoba_przedmiot")).toInt(), 2);
}

void TestLecturers::duplicateAssignmentIsReportedAndTheLogKept()
{
    showPanel(sesja_);
    typeInto(find<QLineEdit>(panel_.get(), "DBEditProwadzacyWykG"), QStringLiteral("20")); // Kowalski, unsaved
    // Kowalski is on the course already; Źdźbło is assigned by another user meanwhile
    const struct {
        // Row of the dialog's list, sorted by surname: 1 is Kowalski and 4 is Źdźbło.
        int gridRow;
        // Statement run before the dialog opens, or an empty text for none. The row it inserts is
        // not in the panel's dataset, so only the database can refuse the second assignment, yet
        // the user must get the same message.
        const char* meanwhile;
    } cases[] = {{1, ""},
                 {4, "INSERT INTO osoba_przedmiot (idPrzedmiot, idOsoba, w_g, wydzial) VALUES (1, 2, 7, '1');"}};
    for (const auto& c : cases) {
        if (*c.meanwhile)
            db_->run(QString::fromUtf8(c.meanwhile));
        (*boxes_)->clear();
        inDialog([&](TFormProwadzacyDodaj& dialog) {
            selectGridRow(find<QTableView>(&dialog, "DBGrid1"), c.gridRow);
            typeInto(find<QLineEdit>(&dialog, "EditNowyProwadzacyWyk"), QStringLiteral("5"));
            QTest::mouseClick(find<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
            // refused, the dialog stays for another choice
            QVERIFY(dialog.isVisible());
            dialog.reject();
        });
        QCOMPARE((*boxes_)->texts(), QStringList{"Ta osoba już prowadzi zajęcia tego przedmiotu."});
        // no row that is not stored is shown; the panel's own edit still waits in the log
        QCOMPARE(assignments().recordCount(), 2);
        QCOMPARE(find<QTableView>(panel_.get(), "DBGridPrzedmiotOsoby")->model()->rowCount(), 2);
        // The refused assignment must take only its own row out of the change log; the 20 typed
        // for Kowalski stays, through both rounds.
        QVERIFY(assignments().hasPendingChanges());
        QVERIFY(assignments().locate(QStringLiteral("idOsoba"), 1));
        QCOMPARE(assignments().value(QStringLiteral("w_g")).toInt(), 20);
    }
    // The table still has 30, so the attempts to assign did not save the panel's edit along the
    // way.
    QCOMPARE(assignmentRow(1, 1), QStringLiteral("30|0|0|0|0|1"));
    // Two assignments from the fixture and the one inserted by the second case.
    QCOMPARE(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM osoba_przedmiot")).toInt(), 3);
}

void TestLecturers::removingALecturerAsksAndDeletesOnlyTheAssignment()
{
    showPanel(sesja_);
    auto* remove = find<QPushButton>(panel_.get(), "ButtonProwadzacyUsun");
    QVERIFY(assignments().locate(QStringLiteral("idOsoba"), 3));
    // No answer is queued for this click, and the recorded question then counts as declined: both
    // rows stay and nothing is logged.
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE((*boxes_)->texts(), QStringList{"Usunąć wybraną osobę?"});
    QCOMPARE(assignments().recordCount(), 2);
    QCOMPARE(assignments().changeCount(), 0);

    (*boxes_)->answerNextConfirmation(true);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(assignments().recordCount(), 1);
    // The deletion goes to the database at once, so the log is empty although a row has gone.
    QCOMPARE(assignments().changeCount(), 0);
    QCOMPARE(assignmentRow(1, 3), QString());
    // The person must remain in the staff table; only the link to the course is deleted.
    QCOMPARE(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM osoba WHERE idOsoba = 3")).toInt(), 1);
}

void TestLecturers::openingTheDialogAsksBeforeItReReadsUnsavedStaffEdits()
{
    showPanel(sesja_);
    // The dialog lists its people from this same dataset and reads it again on opening, which
    // would throw away edits still waiting in it.
    CachedDataset& staff = dm_->ClientDataSetOsoby();
    staff.setParam(QStringLiteral("rok"), 2026);
    staff.setParam(QStringLiteral("idWydzial"), 1);
    staff.open(); // as the staff page left it
    QVERIFY(staff.locate(QStringLiteral("idOsoba"), 1));
    // The row is left in edit mode without a post, and the question must count it all the same.
    staff.edit();
    staff.setValue(QStringLiteral("nazwisko"), QStringLiteral("Kowalewski")); // typed on the staff page, unsaved
    const auto storedName = [this] {
        return db_->scalar(QStringLiteral("SELECT nazwisko FROM osoba WHERE idOsoba = 1")).toString();
    };
    using Answer = MessageBoxes::SaveAnswer;
    (*boxes_)->answerNextSaveQuestion(Answer::Cancel);
    // Opening the dialog is all that matters here, so the work is empty and inDialog closes it.
    // After Cancel the dialog still opens, but the edit is neither stored nor dropped.
    inDialog([](TFormProwadzacyDodaj&) {});
    QCOMPARE((*boxes_)->texts(),
             QStringList{"Zapisać zmiany?\n\nNiezapisane zmiany na stronie „Prowadzący”: w 1 wierszu."});
    QVERIFY(staff.hasPendingChanges());
    QCOMPARE(staff.value(QStringLiteral("nazwisko")).toString(), QStringLiteral("Kowalewski"));
    QCOMPARE(storedName(), QStringLiteral("Kowalski"));

    (*boxes_)->answerNextSaveQuestion(Answer::Save);
    inDialog([](TFormProwadzacyDodaj&) {});
    QVERIFY(!staff.hasPendingChanges());
    QCOMPARE(storedName(), QStringLiteral("Kowalewski"));
    // Found in the list after it was read again, so the save came before the new reading.
    QVERIFY(staff.locate(QStringLiteral("nazwisko"), QStringLiteral("Kowalewski")));

    (*boxes_)->clear();
    inDialog([](TFormProwadzacyDodaj&) {});
    QCOMPARE((*boxes_)->count(), 0); // nothing pending, nothing asked
}

QTEST_MAIN(TestLecturers)
#include "tst_lecturers.moc"
