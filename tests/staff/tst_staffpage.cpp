/*
 * Drives a staff page through its widgets and compares four things: what the widgets show, what
 * the dataset holds, which messages were recorded and what SQL reads back from osoba. showPage
 * creates the page only when a test first asks for it, so a test can change rows or add a trigger
 * beforehand and the first load already meets the change. Tests choose a person by moving the
 * dataset's current row with locate, and the edit fields follow it. An answer to a question is
 * queued in boxes_ before the action that raises the question.
 */
#include "support/StaffFixture.h"

#include "common/FieldConventions.h"
#include "data/CachedDataset.h"
#include "staff/TFormDodajOsobe.h"
#include "staff/TabSheetProwadzacy.h"
#include "support/EventsUntilIdle.h"
#include "support/TestServer.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <memory>

using Kind = RecordingMessageBoxes::Kind;

// The staff page, its new-person dialog and the staff texts, driven through
// their controls against a scratch database.
class TestStaffPage : public QObject, protected StaffFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void personWithAMissingLookupRowIsNotListed_data();
    void personWithAMissingLookupRowIsNotListed();
    void gridOpensSortedBySurnameIgnoringCaseAndSortsByClickedTitles();
    void positionListSetsTheDutyOnEveryClose();
    void saveChecksNamesAndReshowingDiscardsUnsavedEdits();
    void aDutyThatIsNoNumberIsNamedOnceOnLeavingAndOnSaving();
    void aRefusedDutyChangesNoOtherField();
    void deletionAsksAndIsSavedAtOnce();
    void refusedSaveIsReportedInPolishAndThePersonStaysCurrent();
    void newPersonIsStoredForTheSessionYearAndFaculty();
    void newPersonDialogRefusesIncompleteInput();
    void textsOfDepartmentsOutsideTheFilterAndLongTextsCut();

private:
    // The dataset behind the grid and the edit fields. Its value() includes edits that are not
    // saved yet.
    CachedDataset& staff() { return dm_->ClientDataSetOsoby(); }
    // Reads through the scratch database and not through the dataset, so a changed value seen here
    // has reached the server.
    QVariant scalar(const QString& sql) { return db_->scalar(sql); }
    void showPage();
    void fillNewPerson(TFormDodajOsobe& dialog);

    // Empty until a test first calls showPage; cleanup empties it again.
    std::unique_ptr<TabSheetProwadzacy> page_;
};

void TestStaffPage::initTestCase()
{
    // Qt Test runs initTestCase once, ahead of the test functions; a skip or a failure here keeps
    // all of them from running.
    ZEP3_REQUIRE_TEST_SERVER();
}

// Qt Test calls init before each test function and, in a data-driven one, before each data row, so
// the changes of the lookup test do not add up.
void TestStaffPage::init() { setUpFixture(); }

void TestStaffPage::cleanup()
{
    // The page was given a pointer to sesja_ and works on the data module's dataset, so it goes
    // before the fixture is torn down. The reset also makes showPage build a new page in the next
    // test.
    page_.reset();
    tearDownFixture();
}

// Creates the page on the first call of a test. A later call only repeats the page's show handler,
// which re-reads the data and asks first when edits are unsaved.
void TestStaffPage::showPage()
{
    if (!page_) {
        page_ = std::make_unique<TabSheetProwadzacy>();
        page_->setSesja(&sesja_);
        page_->resize(1000, 700);
        page_->show();
        QApplication::setActiveWindow(page_.get());
        // Keyboard focus needs an active window: without it, checks of leaving a field or of
        // hasFocus would not work.
        QVERIFY2(QTest::qWaitForWindowActive(page_.get()), "the window did not become active");
    }
    // Stands outside the if because the handler has to run on repeated calls too, when the window
    // is already shown.
    page_->TabSheetProwadzacyShow();
}

// The first three rows point person 1, Kowalski, to a key 99 that the lookup table is expected not
// to hold, so he alone drops out and four names remain.
void TestStaffPage::personWithAMissingLookupRowIsNotListed_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("listed");
    // The order is compared as well as the names: this is the grid's opening order with Kowalski
    // left out.
    const QStringList others = {"adamski", "Nowak", "nowak", "Źdźbło"};
    QTest::newRow("title") << "UPDATE osoba SET tytul = 99 WHERE idOsoba = 1" << others;
    QTest::newRow("position") << "UPDATE osoba SET stanowisko = 99 WHERE idOsoba = 1" << others;
    QTest::newRow("department") << "UPDATE osoba SET idZaklad = 99 WHERE idOsoba = 1" << others;
    // This lookup row serves all the listed persons, so removing it empties the whole list.
    QTest::newRow("faculty") << "DELETE FROM wydzial WHERE idWydzial = 1" << QStringList();
}

void TestStaffPage::personWithAMissingLookupRowIsNotListed()
{
    QFETCH(QString, change);
    QFETCH(QStringList, listed);
    // Runs before showPage, so the first load already meets the broken reference. The data rows
    // leave out the closing semicolon, which is added here.
    db_->run(change + u';');
    showPage();
    QCOMPARE(columnTexts(find<QTableView>(page_.get(), "DBGridOsoby"), 1), listed);
}

// Checks the opening order, then clicks the titles of column 2 (Tytuł) and column 7 (Zakład). Each
// step reads the name of the index in use; the column texts show that the rows really follow it.
void TestStaffPage::gridOpensSortedBySurnameIgnoringCaseAndSortsByClickedTitles()
{
    showPage();
    auto* grid = find<QTableView>(page_.get(), "DBGridOsoby");
    QCOMPARE(columnTitles(grid), (QStringList{"Imię", "Nazwisko", "Tytuł", "Stanowisko", "Godz. w roku", "Pensum",
                                              "Różnica", "Zakład", "Wydział", "Nieobecnosci - zima",
                                              "Nieobecnosci - lato", "Uwagi", "Rok"}));
    // "Nowak" was read before "nowak"; a case-sensitive order would swap them
    QCOMPARE(columnTexts(grid, 1), (QStringList{"adamski", "Kowalski", "Nowak", "nowak", "Źdźbło"}));
    QCOMPARE(staff().indexName(), QStringLiteral("NazwiskoIndex"));

    // a calculated column sorts like a stored one: descending, ascending, descending
    clickTitle(grid, 2);
    QCOMPARE(staff().indexName(), QStringLiteral("txtTytulDescIndex"));
    // The person without a title has an empty text, which ranks below the others: last when
    // descending, first after the second click.
    QCOMPARE(columnTexts(grid, 2), (QStringList{"prof. dr hab.", "mgr", "mgr", "dr", ""}));
    clickTitle(grid, 2);
    QCOMPARE(staff().indexName(), QStringLiteral("txtTytulIndex"));
    QCOMPARE(columnTexts(grid, 2), (QStringList{"", "dr", "mgr", "mgr", "prof. dr hab."}));
    // Only the index in use remains. The descending one from the first click is gone, so repeated
    // clicks do not pile up indexes.
    QCOMPARE(staff().indexNames(), QStringList{"txtTytulIndex"});
    clickTitle(grid, 2);
    QCOMPARE(staff().indexName(), QStringLiteral("txtTytulDescIndex"));
    // Another column starts with descending too, and its index replaces that of column 2.
    clickTitle(grid, 7);
    QCOMPARE(staff().indexName(), QStringLiteral("txtZakladDescIndex"));
    QCOMPARE(staff().indexNames(), QStringList{"txtZakladDescIndex"});
    QCOMPARE(columnTexts(grid, 7).value(0), QStringLiteral("Zakład Układów Łączności"));
    QCOMPARE((*boxes_)->count(), 0);
}

// Closing the position list overwrites the duty with the default of the chosen position, even when
// the choice did not change. The steps use adiunkt (240), asystent (no default) and profesor
// (210).
void TestStaffPage::positionListSetsTheDutyOnEveryClose()
{
    showPage();
    auto* position = find<QComboBox>(page_.get(), "DBLUComboBoxOsobaStanowisko");
    auto* duty = find<QLineEdit>(page_.get(), "DBEditOsobaPensum");
    QVERIFY(staff().locate(QStringLiteral("nazwisko"), QStringLiteral("Kowalski")));
    QCOMPARE(position->currentText(), QStringLiteral("adiunkt"));

    // a duty typed by hand goes back to the position's default when the list closes
    typeInto(duty, QStringLiteral("123"));
    // Kowalski starts with 240, the same number that closing the list brings back. Seeing 123 in
    // the dataset first proves that the later 240 was written anew.
    QCOMPARE(staff().value(QStringLiteral("pensum")).toDouble(), 123.0);
    openAndCloseList(position);
    QCOMPARE(duty->text(), QStringLiteral("240"));
    QCOMPARE(staff().value(QStringLiteral("pensum")).toDouble(), 240.0);

    // a position without a default duty empties it; such a row cannot be saved
    chooseInList(position, QStringLiteral("asystent"));
    QCOMPARE(staff().value(QStringLiteral("stanowisko")).toInt(), 5);
    QCOMPARE(duty->text(), QString());
    // A missing default has to arrive as null. A 0 would count as a duty and could be saved.
    QVERIFY(!staff().value(QStringLiteral("pensum")).isValid());
    QTest::mouseClick(find<QPushButton>(page_.get(), "ButtonOsobaZapisz"), Qt::LeftButton);
    QCOMPARE((*boxes_)->count(Kind::Error), 1);
    QVERIFY((*boxes_)->last().text.contains(QStringLiteral("„Pensum”")));
    // The refused save changed neither column: the server still has position 3 and duty 240, while
    // the dataset holds position 5 and no duty. CONCAT gives NULL when one argument is null, so a
    // duty stored as null would fail here too.
    QCOMPARE(scalar(QStringLiteral("SELECT CONCAT(stanowisko, '/', pensum) FROM osoba WHERE idOsoba = 1")).toString(),
             QStringLiteral("3/240"));

    // choosing a position with a default saves it with the row
    chooseInList(position, QStringLiteral("profesor"));
    QCOMPARE(duty->text(), QStringLiteral("210"));
    QTest::mouseClick(find<QPushButton>(page_.get(), "ButtonOsobaZapisz"), Qt::LeftButton);
    QCOMPARE(scalar(QStringLiteral("SELECT CONCAT(stanowisko, '/', pensum) FROM osoba WHERE idOsoba = 1")).toString(),
             QStringLiteral("1/210"));
}

// A save by mouse has two possible sources of a message, the save itself and the field that loses
// the focus to the button. The test allows one message for both together.
void TestStaffPage::aDutyThatIsNoNumberIsNamedOnceOnLeavingAndOnSaving()
{
    showPage();
    QVERIFY(staff().locate(QStringLiteral("nazwisko"), QStringLiteral("Kowalski")));
    auto* duty = find<QLineEdit>(page_.get(), "DBEditOsobaPensum");
    typeInto(duty, QStringLiteral("24x"));
    QCOMPARE((*boxes_)->count(), 0); // typing only turns it red
    QVERIFY(FieldConventions::isMarkedMissing(duty));
    leaveField(duty);
    // The message may come only after the event loop has run, so the count is polled instead of
    // read once.
    QTRY_COMPARE((*boxes_)->count(), 1);
    QVERIFY2((*boxes_)->last().text.startsWith(QStringLiteral("Pole „Pensum”: ")), qPrintable((*boxes_)->last().text));
    (*boxes_)->clear();
    QTest::mouseClick(find<QPushButton>(page_.get(), "ButtonOsobaZapisz"), Qt::LeftButton);
    QVERIFY(processEventsUntilIdle()); // no second message follows from the focus leaving the field
    QCOMPARE((*boxes_)->count(), 1);
    QVERIFY((*boxes_)->last().text.startsWith(QStringLiteral("Pole „Pensum”: ")));
    // The dataset may hold an unfinished edit at this point, so the stored duty is read from the
    // server.
    QCOMPARE(scalar(QStringLiteral("SELECT pensum FROM osoba WHERE idOsoba = 1")).toDouble(), 240.0);
    typeInto(duty, QStringLiteral("245"));
    QVERIFY(!FieldConventions::isMarkedMissing(duty)); // a number again: the normal colour
}

// "1.5" left with Tab: the winter absences were entered on the way (their
// "0" cleared) and then the message came; they stayed empty and were saved
// as null, and the duty kept the "1" typed on the way.
void TestStaffPage::aRefusedDutyChangesNoOtherField()
{
    // the program's number format: a decimal point is no number
    const QLocale before;
    // The default locale belongs to the whole process, so it has to be put back after the test. A
    // default-constructed QLocale takes the default of its moment, which is why `before` is
    // created ahead of this call.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // The guard also runs when a failed QCOMPARE or QVERIFY returns early, so later tests keep the
    // locale they started with.
    const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
    // The two absences get known, different values, so a write to either of them shows up in the
    // final comparison as something other than 0 and 8.
    db_->run(QStringLiteral("UPDATE osoba SET nieobecnosci_zima = 0, nieobecnosci_lato = 8 WHERE idOsoba = 1;"));
    showPage();
    QVERIFY(staff().locate(QStringLiteral("nazwisko"), QStringLiteral("Kowalski")));
    auto* duty = find<QLineEdit>(page_.get(), "DBEditOsobaPensum");
    auto* winter = find<QLineEdit>(page_.get(), "DBEditOsobaNieobecnosciZima");
    typeInto(duty, QStringLiteral("1.5"));
    leaveField(duty);
    QTRY_COMPARE((*boxes_)->count(), 1);
    QVERIFY(duty->hasFocus()); // back to the field to correct
    QCOMPARE(duty->text(), QStringLiteral("1.5"));
    QCOMPARE(winter->text(), QStringLiteral("0"));
    // The first character typed, "1", is a valid number by itself. Whatever typing wrote into the
    // row has to be taken back to 240 on refusal.
    QCOMPARE(staff().value(QStringLiteral("pensum")).toDouble(), 240.0);
    // Compared as text on purpose: a null converts to 0 with toInt but to an empty string with
    // toString, so only the text tells a kept 0 from a lost one.
    QCOMPARE(staff().value(QStringLiteral("nieobecnosci_zima")).toString(), QStringLiteral("0"));

    // corrected where it is and saved: only the duty changed
    duty->selectAll();
    QTest::keyClicks(duty, QStringLiteral("120"));
    (*boxes_)->clear();
    // click() presses the button without moving the focus, so the save has to take the text from a
    // field that is still being edited.
    find<QPushButton>(page_.get(), "ButtonOsobaZapisz")->click();
    QCOMPARE((*boxes_)->count(), 0);
    // CONCAT_WS leaves null arguments out. IFNULL turns a null winter value into a visible word,
    // so it cannot silently disappear from the result.
    QCOMPARE(scalar(QStringLiteral("SELECT CONCAT_WS('/', pensum, IFNULL(nieobecnosci_zima, 'NULL'), nieobecnosci_lato) "
                                   "FROM osoba WHERE idOsoba = 1")).toString(),
             QStringLiteral("120/0/8"));
}

// The stages build on each other: empty names, an edit kept and then dropped, a wrong duty, wrong
// absences, a good save and a save through the question. The stored surname stays Kowalski until
// the good save makes it Kowalczyk, and the last stage makes it Kowalewski, so moving a stage
// changes the names expected after it.
void TestStaffPage::saveChecksNamesAndReshowingDiscardsUnsavedEdits()
{
    showPage();
    auto* surname = find<QLineEdit>(page_.get(), "DBEditOsobaNazwisko");
    auto* name = find<QLineEdit>(page_.get(), "DBEditOsobaImie");
    auto* save = find<QPushButton>(page_.get(), "ButtonOsobaZapisz");
    QVERIFY(staff().locate(QStringLiteral("nazwisko"), QStringLiteral("Kowalski")));

    typeInto(surname, QString());
    typeInto(name, QString());
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE((*boxes_)->texts(), QStringList{"Uzupełnij lub popraw pola zaznaczone na czerwono"});
    QVERIFY(FieldConventions::isMarkedMissing(surname));
    QVERIFY(FieldConventions::isMarkedMissing(name));
    QCOMPARE(scalar(QStringLiteral("SELECT nazwisko FROM osoba WHERE idOsoba = 1")).toString(), QStringLiteral("Kowalski"));

    // showing the page again re-reads it; an unsaved edit is offered for saving first:
    // Anuluj keeps it, Nie drops it
    typeInto(surname, QStringLiteral("Kowalczyk"));
    typeInto(name, QStringLiteral("Jan"));
    (*boxes_)->clear();
    (*boxes_)->answerNextSaveQuestion(MessageBoxes::SaveAnswer::Cancel);
    showPage();
    // the question says what waits where
    QCOMPARE((*boxes_)->texts(),
             QStringList{"Zapisać zmiany?\n\nNiezapisane zmiany na stronie „Prowadzący”: w 1 wierszu."});
    // After Anuluj both the row and the field still hold the edit, so nothing was re-read behind
    // the question.
    QCOMPARE(staff().value(QStringLiteral("nazwisko")).toString(), QStringLiteral("Kowalczyk"));
    QCOMPARE(surname->text(), QStringLiteral("Kowalczyk"));
    (*boxes_)->answerNextSaveQuestion(MessageBoxes::SaveAnswer::Discard);
    showPage();
    QCOMPARE(staff().changeCount(), 0);
    QVERIFY(staff().locate(QStringLiteral("nazwisko"), QStringLiteral("Kowalski")));
    // Found under the old surname and not under the new one: the re-read replaced the edited row.
    QVERIFY(!staff().locate(QStringLiteral("nazwisko"), QStringLiteral("Kowalczyk")));
    QCOMPARE(scalar(QStringLiteral("SELECT nazwisko FROM osoba WHERE idOsoba = 1")).toString(), QStringLiteral("Kowalski"));
    // with nothing pending it is not asked
    (*boxes_)->clear();
    showPage();
    QCOMPARE((*boxes_)->count(), 0);

    // a duty that is no number blocks the save, with one message from the save
    QVERIFY(staff().locate(QStringLiteral("nazwisko"), QStringLiteral("Kowalski")));
    auto* duty = find<QLineEdit>(page_.get(), "DBEditOsobaPensum");
    typeInto(surname, QStringLiteral("Kowalczyk"));
    typeInto(duty, QStringLiteral("abc"));
    duty->clearFocus(); // reported on leaving
    (*boxes_)->clear();
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE((*boxes_)->count(), 1);
    QVERIFY((*boxes_)->last().text.contains(QStringLiteral("abc")));
    QCOMPARE(scalar(QStringLiteral("SELECT nazwisko FROM osoba WHERE idOsoba = 1")).toString(), QStringLiteral("Kowalski"));
    // A valid duty is put back, so the saves that follow can be refused for the absences alone.
    typeInto(duty, QStringLiteral("240"));

    // absences are whole hours: a separator or a sign is refused by name, not dropped
    auto* winter = find<QLineEdit>(page_.get(), "DBEditOsobaNieobecnosciZima");
    for (const QString& wrong : {QStringLiteral("1,5"), QStringLiteral("-12")}) {
        typeInto(winter, wrong);
        // The field keeps the wrong text as typed. Dropping the refused character would turn "1,5"
        // into 15 and "-12" into 12, and a wrong number of hours would be saved.
        QCOMPARE(winter->text(), wrong);
        (*boxes_)->clear();
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE((*boxes_)->count(), 1);
        QVERIFY((*boxes_)->last().text.startsWith(QStringLiteral("Pole „Godziny nieobecności – zima”: „") + wrong));
        // The surname Kowalczyk waits in the same row, so reading Kowalski shows that the whole
        // row was held back and not just the wrong field.
        QCOMPARE(scalar(QStringLiteral("SELECT nazwisko FROM osoba WHERE idOsoba = 1")).toString(), QStringLiteral("Kowalski"));
    }

    // absences are zero-filled on leaving (Tab passes from winter to summer) and saved
    typeInto(winter, QString());
    leaveField(winter);
    QCOMPARE(winter->text(), QStringLiteral("0"));
    QTest::mouseClick(save, Qt::LeftButton);
    // Summer is expected as 0 although no text was typed into it. A null in one of the three
    // columns would make the whole CONCAT null and fail the comparison.
    QCOMPARE(scalar(QStringLiteral("SELECT CONCAT(nazwisko, '/', nieobecnosci_zima, '/', nieobecnosci_lato) "
                                   "FROM osoba WHERE idOsoba = 1")).toString(),
             QStringLiteral("Kowalczyk/0/0"));
    QCOMPARE(staff().changeCount(), 0);

    // Tak saves before the re-read
    QVERIFY(staff().locate(QStringLiteral("nazwisko"), QStringLiteral("Kowalczyk")));
    typeInto(surname, QStringLiteral("Kowalewski"));
    (*boxes_)->clear();
    (*boxes_)->answerNextSaveQuestion(MessageBoxes::SaveAnswer::Save);
    showPage();
    // Only questions are counted here, and there has to be exactly one; the save that follows Tak
    // must not ask again.
    QCOMPARE((*boxes_)->count(Kind::AskToSave), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT nazwisko FROM osoba WHERE idOsoba = 1")).toString(), QStringLiteral("Kowalewski"));
    QVERIFY(staff().locate(QStringLiteral("nazwisko"), QStringLiteral("Kowalewski")));
}

void TestStaffPage::refusedSaveIsReportedInPolishAndThePersonStaysCurrent()
{
    // SQLSTATE 45000 is the general state for errors raised by SQL code itself. The trigger makes
    // updates of osoba fail while reading still works, so the page loads normally and only the
    // save is refused.
    db_->run(QStringLiteral("CREATE TRIGGER odmowa BEFORE UPDATE ON osoba FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Odmowa serwera';"));
    showPage();
    auto* grid = find<QTableView>(page_.get(), "DBGridOsoby");
    QVERIFY(staff().locate(QStringLiteral("nazwisko"), QStringLiteral("Nowak")));
    const int row = staff().currentRow();
    // On row 0 the test would prove nothing, since a dataset thrown back to its first row would
    // look the same as one that kept its place.
    QVERIFY(row > 0);
    typeInto(find<QLineEdit>(page_.get(), "DBEditOsobaUwagi"), QStringLiteral("uwaga"));
    QTest::mouseClick(find<QPushButton>(page_.get(), "ButtonOsobaZapisz"), Qt::LeftButton);
    // The program's Polish sentence comes first and the server's own text follows on a second
    // line.
    QCOMPARE((*boxes_)->texts(), QStringList{"Baza danych odmówiła zapisu tej zmiany.\nOdmowa serwera"});
    QCOMPARE(staff().currentRow(), row);
    QCOMPARE(staff().value(QStringLiteral("nazwisko")).toString(), QStringLiteral("Nowak"));
    QCOMPARE(grid->currentIndex().row(), row);
    // The typed text survives the refusal, so the user can try again without entering it anew.
    QCOMPARE(find<QLineEdit>(page_.get(), "DBEditOsobaUwagi")->text(), QStringLiteral("uwaga"));
}

// No answer is queued for the first click, and the question then counts as declined: five persons
// stay. The second click has a confirmation queued and removes one.
void TestStaffPage::deletionAsksAndIsSavedAtOnce()
{
    showPage();
    auto* remove = find<QPushButton>(page_.get(), "ButtonOsobaUsun");
    QVERIFY(staff().locate(QStringLiteral("nazwisko"), QStringLiteral("Kowalski")));
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE((*boxes_)->texts(), QStringList{"Usunąć wybraną osobę?"});
    QCOMPARE((*boxes_)->last().kind, Kind::ConfirmDeletion);
    QCOMPARE(staff().changeCount(), 0);
    QCOMPARE(staff().recordCount(), 5);

    (*boxes_)->answerNextConfirmation(true);
    QTest::mouseClick(remove, Qt::LeftButton);
    // No change is pending although the save button was not pressed, so the deletion has already
    // been sent to the server.
    QCOMPARE(staff().changeCount(), 0);
    QCOMPARE(staff().recordCount(), 4);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM osoba WHERE idOsoba = 1")).toInt(), 0);
    // the person's assignments are not touched
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM osoba_przedmiot WHERE idOsoba = 1")).toInt(), 1);
}

// Leaves the dialog ready to save. The duty is not typed: choosing adiunkt fills in 240, which is
// why the position goes through chooseInList while title and department are set by index.
void TestStaffPage::fillNewPerson(TFormDodajOsobe& dialog)
{
    find<QComboBox>(&dialog, "DBLComboBoxDodajOsobeTytul")->setCurrentIndex(1); // dr
    typeInto(find<QLineEdit>(&dialog, "EditDodajOsobeImie"), QStringLiteral("Żaneta"));
    typeInto(find<QLineEdit>(&dialog, "EditDodajOsobeNazwisko"), QStringLiteral("Ćwik"));
    chooseInList(find<QComboBox>(&dialog, "DBLComboBoxDodajOsobeStanowisko"), QStringLiteral("adiunkt"));
    auto* department = find<QComboBox>(&dialog, "DBLComboBoxDodajOsobeZaklad");
    // findText returns -1 for a text that is not in the list, which leaves the box without a
    // choice, and the dialog refuses to save that.
    department->setCurrentIndex(department->findText(QStringLiteral("Zakład Układów Łączności")));
    typeInto(find<QLineEdit>(&dialog, "EditDodajOsobeUwagi"), QStringLiteral("nowa"));
}

void TestStaffPage::newPersonIsStoredForTheSessionYearAndFaculty()
{
    showPage();
    // The department filter is looked at before, during and after the dialog: it may be on only
    // while the dialog is open.
    QVERIFY(!dm_->ClientDataSetZaklad().filtered());
    bool filteredWhileOpen = false;
    QString duty;
    // The click on the button below does not return while the modal dialog is open. The work
    // inside the dialog is therefore queued first and runs in the dialog's own event loop; what it
    // finds is kept in variables outside the lambda.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<TFormDodajOsobe*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Nowa osoba"));
        filteredWhileOpen = dm_->ClientDataSetZaklad().filtered();
        fillNewPerson(*dialog);
        duty = find<QLineEdit>(dialog, "EditDodajOsobePensum")->text();
        QTest::mouseClick(find<QPushButton>(dialog, "ButtonDodajOsobeZapisz"), Qt::LeftButton);
        // A dialog that refused the save would stay open and the click would not return. Closing
        // it lets the test go on to the checks that report the failure.
        if (dialog->isVisible())
            dialog->reject();
    });
    QTest::mouseClick(find<QPushButton>(page_.get(), "ButtonOsobaDodaj"), Qt::LeftButton);
    QCOMPARE((*boxes_)->count(), 0);
    QVERIFY(filteredWhileOpen);
    QVERIFY(!dm_->ClientDataSetZaklad().filtered());
    QCOMPARE(duty, QStringLiteral("240"));
    // After the names come title 3, position 3, duty 240, department 2, faculty 1, year 2026 and
    // user 1; the last three were not entered in the dialog. IFNULL keeps the empty absences
    // visible, as CONCAT_WS would skip them.
    QCOMPARE(scalar(QStringLiteral(
                 "SELECT CONCAT_WS('|', imie, nazwisko, tytul, stanowisko, pensum, idZaklad, idWydzial, rok, idUser, "
                 "uwagi, IFNULL(nieobecnosci_zima, 'NULL'), IFNULL(nieobecnosci_lato, 'NULL')) FROM osoba "
                 "WHERE nazwisko = 'Ćwik'")).toString(),
             QStringLiteral("Żaneta|Ćwik|3|3|240|2|1|2026|1|nowa|NULL|NULL"));
    // re-read: the new row has its key and its texts
    QCOMPARE(staff().changeCount(), 0);
    QVERIFY(staff().locate(QStringLiteral("nazwisko"), QStringLiteral("Ćwik")));
    // The table starts with six rows, so a key above 6 is taken as one newly given by the
    // database; the dataset knows it only after reading the row back.
    QVERIFY(staff().value(QStringLiteral("idOsoba")).toInt() > 6);
    QCOMPARE(staff().value(QStringLiteral("txtZaklad")).toString(), QStringLiteral("Zakład Układów Łączności"));
}

// The dialog is opened with show and not modally, so the test keeps control between attempts and
// sees an accepted save by the dialog hiding itself. The same dialog goes through three refusals
// and then succeeds.
void TestStaffPage::newPersonDialogRefusesIncompleteInput()
{
    showPage();
    const int persons = staff().recordCount();
    TFormDodajOsobe dialog;
    dialog.setSesja(&sesja_);
    dialog.show();
    auto* save = find<QPushButton>(&dialog, "ButtonDodajOsobeZapisz");
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE((*boxes_)->texts(), QStringList{"Uzupełnij lub popraw pola zaznaczone na czerwono"});
    for (const char* name : {"EditDodajOsobeImie", "EditDodajOsobeNazwisko", "DBLComboBoxDodajOsobeTytul",
                             "DBLComboBoxDodajOsobeStanowisko", "DBLComboBoxDodajOsobeZaklad"})
        QVERIFY2(FieldConventions::isMarkedMissing(find<QWidget>(&dialog, name)), name);
    QVERIFY(!FieldConventions::isMarkedMissing(find<QWidget>(&dialog, "EditDodajOsobePensum")));

    // a position without a default duty leaves no number: no row is started
    (*boxes_)->clear();
    fillNewPerson(dialog);
    chooseInList(find<QComboBox>(&dialog, "DBLComboBoxDodajOsobeStanowisko"), QStringLiteral("asystent"));
    QCOMPARE(find<QLineEdit>(&dialog, "EditDodajOsobePensum")->text(), QString());
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE((*boxes_)->count(Kind::Error), 1);
    QVERIFY(dialog.isVisible());
    // A row begun and then given up would show as a state other than Browse, a pending change or
    // one more record; all three are checked.
    QCOMPARE(staff().state(), DatasetState::Browse);
    QCOMPARE(staff().changeCount(), 0);
    QCOMPARE(staff().recordCount(), persons);
    QCOMPARE(find<QLineEdit>(&dialog, "EditDodajOsobeNazwisko")->text(), QStringLiteral("Ćwik"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM osoba")).toInt(), 6);

    // refused by the database: reported, and no row stays listed as if stored
    typeInto(find<QLineEdit>(&dialog, "EditDodajOsobePensum"), QStringLiteral("180"));
    db_->run(QStringLiteral("CREATE TRIGGER odmowa BEFORE INSERT ON osoba FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Odmowa serwera';"));
    (*boxes_)->clear();
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE((*boxes_)->texts(), QStringList{"Baza danych odmówiła zapisu tej zmiany.\nOdmowa serwera"});
    QVERIFY(dialog.isVisible());
    // The row refused by the server has to be withdrawn from the dataset as well. Left pending, it
    // would be sent again with the next save.
    QCOMPARE(staff().changeCount(), 0);
    QCOMPARE(staff().recordCount(), persons);
    QCOMPARE(find<QLineEdit>(&dialog, "EditDodajOsobeNazwisko")->text(), QStringLiteral("Ćwik"));
    db_->run(QStringLiteral("DROP TRIGGER odmowa;"));

    // corrected, it is saved
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // The input is the same as in the refused attempt. Position 5 has no default, so the 180 comes
    // from typing.
    QCOMPARE(scalar(QStringLiteral("SELECT CONCAT(stanowisko, '/', pensum) FROM osoba WHERE nazwisko = 'Ćwik'")).toString(),
             QStringLiteral("5/180"));
}

// Two departments missing from the visible list behave differently. Department 2 is only filtered
// out and its text is still found; department 3 was not loaded for faculty 1 and gives an empty
// text.
void TestStaffPage::textsOfDepartmentsOutsideTheFilterAndLongTextsCut()
{
    const QString longFaculty = QStringLiteral("Wydział Elektrotechniki, Automatyki, Informatyki i Inżynierii Biomedycznej AGH");
    db_->run(QStringLiteral("UPDATE wydzial SET opis = '%1' WHERE idWydzial = 1;").arg(longFaculty));
    // adamski: a department of another faculty, which the list does not hold
    db_->run(QStringLiteral(""
                            "UPDATE osoba SET idZaklad = 3 WHERE idOsoba = 5;"));
    // a department user's list shows only department 1
    CachedDataset& departments = dm_->ClientDataSetZaklad();
    departments.setParam(QStringLiteral("idWydzial"), 1);
    departments.open();
    departments.setFilter(QStringLiteral("idZaklad = 1"));
    departments.setFiltered(true);
    showPage();
    // The filter was set before the page loaded its persons. Finding their texts must neither lift
    // it nor change the one visible record.
    QVERIFY(departments.filtered());
    QCOMPARE(departments.recordCount(), 1);

    // Returns faculty, department, position and title in this order, so at(1) is the department
    // and at(2) the position. It also moves the current row to the person.
    const auto textsOf = [this](const QString& surname) {
        if (!staff().locate(QStringLiteral("nazwisko"), surname))
            return QStringList();
        QStringList texts;
        for (const char* f : {"txtWydzial", "txtZaklad", "txtStanowisko", "txtTytul"})
            texts << staff().value(QLatin1String(f)).toString();
        return texts;
    };
    QCOMPARE(textsOf(QStringLiteral("Źdźbło")).at(1), QStringLiteral("Zakład Układów Łączności"));
    // The faculty name has 78 characters, so the limit of 70 removes the last eight. Nowak has no
    // title, hence the empty text at the end.
    QCOMPARE(textsOf(QStringLiteral("Nowak")),
             (QStringList{longFaculty.left(70), QStringLiteral("Zakład Projektowania Systemów Elektroenergetycznych i Automatyki "
                                                                  "Zabezpieczeniowej").left(70),
                          QStringLiteral("adiunkt"), QString()}));
    QCOMPARE(textsOf(QStringLiteral("adamski")),
             (QStringList{longFaculty.left(70), QString(), QStringLiteral("starszy wykładowca w Studium J"),
                          QStringLiteral("mgr")}));
    QCOMPARE(textsOf(QStringLiteral("adamski")).at(2).size(), 30);
    // left(70) returns a shorter text unchanged, so the comparison above does not prove a cut by
    // itself; the exact size does.
    QCOMPARE(textsOf(QStringLiteral("Nowak")).at(1).size(), 70);
}

// The class with Q_OBJECT is declared in this .cpp, so its moc file is included here, after the
// declaration.
QTEST_MAIN(TestStaffPage)
#include "tst_staffpage.moc"
