/*
 * Pastes spreadsheet text through the real main window and checks what reaches the database. Each
 * test gets its own session from init(), which logs in and shows the courses page. paste() fills
 * the clipboard, triggers the grid's action and runs a callback while the modal dialog is open.
 * The callback only collects results or presses buttons; the checks follow once the dialog has
 * closed. They compare the verdicts, the stored rows and the grid's dataset with one another.
 */
#include "app/TMainForm.h"
#include "common/FieldConventions.h"
#include "courses/TFormWklejPrzedmioty.h"
#include "courses/TabSheetPrzedmiot.h"
#include "data/CachedDataset.h"
#include "data/TZEPMainDataModule.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/session/MainWindowSession.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using Kind = RecordingMessageBoxes::Kind;
using Verdict = PastedCourse::Verdict;

// "Wklej z arkusza" on the courses page of the demo faculty: what is created,
// refused and warned, in one transaction, and nothing on "Anuluj".
class TestCoursePaste : public QObject, private MainWindowSession {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void goodBadAndDuplicateRowsCreateExactlyTheGoodOnes();
    void aRefusalByTheDatabaseKeepsNoneAndAnulujStoresNothing();
    void theGridsOwnCopyPastesBackAsDuplicates();

private:
    // Pastes `text` on the courses grid; `inDialog` runs while the dialog is open.
    void paste(const QString& text, const std::function<void(TFormWklejPrzedmioty&)>& inDialog);
    static QList<Verdict> verdicts(const TFormWklejPrzedmioty& dialog);
    // Uses the year, term and faculty of the login in init(), so the number can be compared
    // directly with the grid's record count.
    qlonglong courseCount()
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE rok = 2026 AND letnizimowy = 0 "
                                          "AND idWydzial = 1")).toLongLong();
    }
    // Looked up on each call instead of being kept, so no pointer outlives the session that
    // cleanup() ends.
    QTableView* grid() { return main().TabSheetPrzedmiot()->findChild<QTableView*>(QStringLiteral("DBGridPrzedmioty")); }
    CachedDataset& courses() { return dm().ClientDataSetPrzedmiotyWylicz(); }

    // Set by the timer callback in paste() and reset before each use; it tells whether the dialog
    // came up at all.
    bool dialogSeen_ = false;
};

void TestCoursePaste::initTestCase()
{
    // A skip in initTestCase() skips the whole class.
    if (!ScratchDatabase::serverSettings())
        QSKIP("no test server (ZEP3_TEST_CONFIG unset); run scripts/test");
    // the grid shows numbers in the program's locale; a paste is Polish
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestCoursePaste::init()
{
    startSession(ScratchDatabase::demoData());
    logIn(dziekanat(), 2026, 0);
    QVERIFY(show());
    QVERIFY(grid());
    // The tests need stored courses: one is pasted again as a duplicate, and the grid's own copy
    // must not be empty.
    QVERIFY(courseCount() > 3);
    QCOMPARE(qlonglong(courses().recordCount()), courseCount());
}

void TestCoursePaste::cleanup()
{
    endSession();
}

// The dialog is modal, so trigger() does not return while it is open. The timer is therefore
// started beforehand and fires inside the dialog's event loop. A QVERIFY here returns from this
// helper only; the caller goes on and has to check what its callback captured.
void TestCoursePaste::paste(const QString& text, const std::function<void(TFormWklejPrzedmioty&)>& inDialog)
{
    QApplication::clipboard()->setText(text);
    dialogSeen_ = false;
    QTimer::singleShot(0, this, [&] {
        // With no dialog, or a different window, dialogSeen_ stays false and the check after
        // trigger() fails.
        auto* dialog = qobject_cast<TFormWklejPrzedmioty*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialogSeen_ = true;
        inDialog(*dialog);
        // whatever the checks found, the dialog must not stay open
        if (dialog->isVisible())
            dialog->reject();
    });
    auto* action = grid()->findChild<QAction*>(QStringLiteral("ActionWklejZArkusza"));
    QVERIFY(action);
    action->trigger();
    QVERIFY(dialogSeen_);
    QVERIFY(!QApplication::activeModalWidget());
}

// Gives one verdict for each pasted row in paste order, refused rows included, so a whole paste
// can be compared as one list.
QList<Verdict> TestCoursePaste::verdicts(const TFormWklejPrzedmioty& dialog)
{
    QList<Verdict> out;
    for (const PastedCourse& row : dialog.paste().rows)
        out.append(row.verdict);
    return out;
}

void TestCoursePaste::goodBadAndDuplicateRowsCreateExactlyTheGoodOnes()
{
    // Code and semester come back joined by a tab, so this one string fills both the "Kod" and the
    // "Sem." cell of the last pasted row.
    const QString existing = db().scalar(QStringLiteral("SELECT CONCAT(kod, '\\t', semestr) FROM przedmiot WHERE rok = 2026 "
                                                        "AND letnizimowy = 0 AND idWydzial = 1 ORDER BY idPrzedmiot LIMIT 1"))
                                 .toString();
    const int zaklad = db().scalar(QStringLiteral("SELECT MAX(idZaklad) FROM zaklad WHERE idWydzial = 1")).toInt();
    // Two good rows, then one without a name, one with a word as student count, one with an
    // unknown faculty, one with an unknown kind of studies, and a stored course. There is no
    // "Zakład" column, so the dialog has to ask for the department.
    const QString text = QStringLiteral(
        "Nazwa przedmiotu\tKod\tSem.\tWydział\tLiczba studentów\tRodzaj stud.\t(W) l. godzin\t(W) godz. wypr.\t(C) l. godzin\n"
        "Sieci neuronowe\tSN-1\t2\tWEiI\t120\ts\t30\t60\t15\n"
        "Grafika\tGR-1\t3\t\t25\ts\t15\t\t30\n"
        "\tXX-1\t1\tWEiI\t20\ts\t10\t\t\n"
        "Bazy danych\tBZ-1\t1\tWEiI\tdużo\ts\t10\t\t\n"
        "Fizyka\tFZ-1\t1\tWXYZ\t20\ts\t10\t\t\n"
        "Chemia\tCH-1\t1\tWEiI\t20\tq\t10\t\t\n"
        "Powtórka\t%1\tWEiI\t20\ts\t10\t\t\n").arg(existing);
    const qlonglong before = courseCount();
    const int listed = courses().recordCount();

    // Stays false if the callback returns early, so each failed step inside it surfaces in the
    // check of this flag.
    bool accepted = false;
    QList<Verdict> seen;
    paste(text, [&](TFormWklejPrzedmioty& dialog) {
        seen = verdicts(dialog);
        auto* create = dialog.findChild<QPushButton*>(QStringLiteral("BtnWklejUtworz"));
        auto* department = dialog.findChild<QComboBox*>(QStringLiteral("ComboBoxWklejZaklad"));
        if (!create || !department)
            return;
        // no department for the rows yet: marked, nothing stored
        create->click();
        if (boxes().count(Kind::Error) != 1 || !FieldConventions::isMarkedMissing(department)
            || courseCount() != before)
            return;
        // Chosen by the department's id, which the combo box keeps as item data, so the order of
        // its entries does not matter.
        department->setCurrentIndex(department->findData(zaklad));
        create->click();
        accepted = dialog.result() == QDialog::Accepted;
    });
    QCOMPARE(seen, (QList<Verdict>{Verdict::Create, Verdict::Create, Verdict::Refused, Verdict::Refused, Verdict::Refused,
                                   Verdict::Refused, Verdict::Duplicate}));
    QCOMPARE(boxes().texts(Kind::Error), QStringList{QStringLiteral("Uzupełnij lub popraw pola zaznaczone na czerwono")});
    QVERIFY(accepted);

    // exactly the two good rows, with the new-course dialog's values
    QCOMPARE(courseCount(), before + 2);
    // Lectures: 60 hours over 30 planned make 2 groups, and 120 students give 1.20. The (C) form
    // has 15 hours and no total, so it gets one group and 15 hours. ROUND gives the coefficients
    // two decimals for the text comparison.
    QCOMPARE(db().scalar(QStringLiteral(
                 "SELECT CONCAT_WS('|', nazwa, semestr, liczbaStudentow, rodzaj, stopien, wydzial_dla, idZaklad, idUser, "
                 "w_liczbaGodzin, w_grupy, w_g, ROUND(wsp_w, 2), c_liczbaGodzin, c_grupy, c_g, ROUND(wsp_c, 2), l_g, "
                 "w_sobota, c_ang1, c_ang2) FROM przedmiot WHERE kod = 'SN-1' AND rok = 2026 AND letnizimowy = 0 "
                 "AND idWydzial = 1")).toString(),
             QStringLiteral("Sieci neuronowe|2|120|s|1|1|%1|1|30|2|60|1.20|15|1|15|1.00|0|0|0|0").arg(zaklad));
    // An empty faculty cell does not stop a row. 25 students leave the factor at 1.00, and a blank
    // total means one group: 15 hours.
    QCOMPARE(db().scalar(QStringLiteral("SELECT CONCAT_WS('|', semestr, w_g, ROUND(wsp_w, 2), c_g) FROM przedmiot "
                                        "WHERE kod = 'GR-1' AND rok = 2026")).toString(),
             QStringLiteral("3|15|1.00|30"));
    // the grid lists them, nothing waits to be saved
    QCOMPARE(courses().recordCount(), listed + 2);
    QVERIFY(courses().locate(QStringLiteral("kod"), QStringLiteral("SN-1")));
    QVERIFY(!courses().hasPendingChanges() || courses().changeCount() == 0);

    // the same rows again: duplicates, nothing to create
    QList<Verdict> again;
    // Starts as true, so the check below fails unless the callback has really read the button.
    bool canCreate = true;
    paste(text, [&](TFormWklejPrzedmioty& dialog) {
        again = verdicts(dialog);
        canCreate = dialog.findChild<QPushButton*>(QStringLiteral("BtnWklejUtworz"))->isEnabled();
        dialog.findChild<QPushButton*>(QStringLiteral("BtnWklejAnuluj"))->click();
    });
    // The first two rows are now stored and turn into duplicates. With no row left to create, the
    // button is disabled.
    QCOMPARE(again, (QList<Verdict>{Verdict::Duplicate, Verdict::Duplicate, Verdict::Refused, Verdict::Refused,
                                    Verdict::Refused, Verdict::Refused, Verdict::Duplicate}));
    QVERIFY(!canCreate);
    QCOMPARE(courseCount(), before + 2);
}

// Both rows pass the checks of the paste, so the refusal comes from the server during the save.
// The good row stands first and must be undone when the second one fails.
void TestCoursePaste::aRefusalByTheDatabaseKeepsNoneAndAnulujStoresNothing()
{
    // the database refuses a course named "Odmowa" (its name becomes NULL)
    db().run(QStringLiteral("CREATE TRIGGER odmowa BEFORE INSERT ON przedmiot FOR EACH ROW "
                            "SET NEW.nazwa = IF(NEW.nazwa = 'Odmowa', NULL, NEW.nazwa);"));
    const QString department = db().scalar(QStringLiteral("SELECT opis FROM zaklad WHERE idWydzial = 1 ORDER BY idZaklad LIMIT 1")).toString();
    // The department is given in its own column, so creating needs no choice in the dialog. One
    // arg() call fills both places marked %1.
    const QString text = QStringLiteral("Nazwa przedmiotu\tKod\tZakład\tLiczba studentów\tRodzaj stud.\n"
                                        "Dobry\tD-1\t%1\t30\ts\n"
                                        "Odmowa\tO-1\t%1\t30\ts\n").arg(department);
    const qlonglong before = courseCount();
    const int listed = courses().recordCount();

    bool stillOpen = false;
    paste(text, [&](TFormWklejPrzedmioty& dialog) {
        if (verdicts(dialog) != QList<Verdict>{Verdict::Create, Verdict::Create})
            return;
        dialog.findChild<QPushButton*>(QStringLiteral("BtnWklejUtworz"))->click();
        // Read before "Anuluj" is pressed: after a refused save the dialog must still be open and
        // not accepted.
        stillOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
        dialog.findChild<QPushButton*>(QStringLiteral("BtnWklejAnuluj"))->click();
    });
    QVERIFY(stillOpen);
    // the refusal was shown; the good row went back with it: one transaction
    QCOMPARE(boxes().count(Kind::Plain), 1);
    QCOMPARE(courseCount(), before);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE kod = 'D-1'")).toLongLong(), 0);
    QCOMPARE(courses().recordCount(), listed);
    QCOMPARE(courses().changeCount(), 0);

    // "Anuluj" at once: nothing stored, nothing pending
    paste(QStringLiteral("Nazwa przedmiotu\tKod\tZakład\tLiczba studentów\tRodzaj stud.\nDobry\tD-1\t%1\t30\ts\n").arg(department),
          [&](TFormWklejPrzedmioty& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("BtnWklejAnuluj"))->click(); });
    QCOMPARE(courseCount(), before);
    QCOMPARE(courses().changeCount(), 0);
}

// A round trip: what the grid copies must be readable by the paste. A title or number in another
// format would show up as a refused row instead of a duplicate.
void TestCoursePaste::theGridsOwnCopyPastesBackAsDuplicates()
{
    auto* copyAll = grid()->findChild<QAction*>(QStringLiteral("ActionKopiujWszystkieDoArkusza"));
    QVERIFY(copyAll);
    copyAll->trigger();
    const QString copied = QApplication::clipboard()->text();
    QVERIFY(copied.startsWith(QStringLiteral("Nazwa przedmiotu\tKod\tWydział\tSem.")));
    // Polish numbers although the program's locale is English: some coefficient has a comma
    QVERIFY(copied.contains(QRegularExpression(QStringLiteral("\t1,\\d"))));
    QList<Verdict> seen;
    // The callback leaves the dialog open; paste() closes it.
    paste(copied, [&](TFormWklejPrzedmioty& dialog) { seen = verdicts(dialog); });
    // As many verdicts as listed courses: no line was lost or split on the way.
    QCOMPARE(seen.size(), courses().recordCount());
    QCOMPARE(seen.count(Verdict::Duplicate), seen.size());
}

// The test class is declared in this source, so its moc output has to be included here as well.
QTEST_MAIN(TestCoursePaste)
#include "tst_coursepaste.moc"
