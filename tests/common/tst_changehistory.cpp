/*
 * Drives the main window against a scratch database and checks what the change history shows:
 * which controls appear, which rows are listed, and what a refused save says. Each test gets its
 * own session from init(). It usually plants rows with othersChanges, logs in through login(), and
 * acts on real widgets looked up by object name. History dialogs are modal, so dialogRows() reads
 * them from a timer that fires inside the dialog's own event loop, then closes them. Message boxes
 * are recorded rather than shown, and a question's answer has to be queued before the click that
 * raises it.
 */
#include "app/TMainForm.h"
#include "common/ChangeHistoryModel.h"
#include "common/TFormHistoriaZmian.h"
#include "courses/TabSheetPrzedmiot.h"
#include "data/CachedDataset.h"
#include "data/TZEPMainDataModule.h"
#include "staff/TabSheetProwadzacy.h"
#include "support/Fixtures.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/TestServer.h"
#include "support/session/MainWindowSession.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

using Kind = RecordingMessageBoxes::Kind;

namespace {

// Someone else's changes, as their saves left them: "ola" deleted course 2
// (its last values kept), changed course 1's department and an assignment
// of it, and an account's password; "ewa" of another faculty changed hers.
// Other users' earlier changes, dated long before any save a test makes, so
// that "newest first" puts the test's own save on top whatever today is.
const char* const othersChanges = R"(
DELETE FROM przedmiot WHERE idPrzedmiot = 2;
INSERT INTO historia_zmian (kiedy, idUser, login, rodzaj, tabela, klucz, kolumna, stara_wartosc, nowa_wartosc,
  idWydzial, rok, idZaklad, opis) VALUES
 ('2000-10-01 08:00:00', 2, 'ola', 'zmiana', 'przedmiot', '1', 'idZaklad', '2', '1', 1, 2026, 1, 'Elektrotechnika'),
 ('2000-10-01 08:00:00', 2, 'ola', 'zmiana', 'przedmiot', '1', 'w_sobota', '0', '1', 1, 2026, 1, 'Elektrotechnika'),
 ('2000-10-02 09:30:00', 2, 'ola', 'zmiana', 'osoba_przedmiot', '1/1', 'w_g', '15', '30', 1, 2026, 1, 'Elektrotechnika – Kowalski Jan'),
 ('2000-10-08 15:00:00', 2, 'ola', 'usuniecie', 'przedmiot', '2', 'kod', 'M-2', NULL, 1, 2026, 2, 'Mechanika płynów'),
 ('2000-10-08 15:00:00', 2, 'ola', 'usuniecie', 'przedmiot', '2', 'nazwa', 'Mechanika płynów', NULL, 1, 2026, 2, 'Mechanika płynów'),
 ('2000-10-08 15:00:00', 2, 'ola', 'usuniecie', 'przedmiot', '2', 'idZaklad', '2', NULL, 1, 2026, 2, 'Mechanika płynów'),
 ('2000-10-08 15:00:00', 2, 'ola', 'usuniecie', 'przedmiot', '2', 'wsp_w', '1.25', NULL, 1, 2026, 2, 'Mechanika płynów'),
 ('2000-10-09 10:00:00', 1, 'ala', 'zmiana', 'users', '2', 'password_hash', NULL, NULL, 1, NULL, 2, 'ola'),
 ('2000-10-09 11:00:00', 3, 'ewa', 'zmiana', 'przedmiot', '9', 'nazwa', 'A', 'B', 2, 2026, 3, 'Obróbka');
)";

} // namespace

// The change history as users meet it: the pages' "Historia zmian…", the
// menu's list of the year, and a save refused because someone else deleted
// the row; against the small test faculty (winter 2026: course 1
// "Elektrotechnika" of department 1, course 2 "Mechanika płynów" of 2).
class TestChangeHistory : public QObject, private MainWindowSession {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void historyIsOfferedOnlyWhenTheDatabaseKeepsIt_data();
    void historyIsOfferedOnlyWhenTheDatabaseKeepsIt();
    void aCourseHistoryNamesFieldsByCaptionInPolishFormats();
    void aRefusedSaveNamesWhoDeletedTheRowAndOffersReadingAgain();
    void theYearsListKeepsADepartmentUserToTheOwnCourses();

private:
    TMainForm& login(const QString& who, bool withHistory = true);
    // Looks through the whole tree under the given widget by object name. A missing control ends
    // the test program with qFatal, so callers use the result without a null check.
    template <typename T> static T* find(QWidget* in, const char* name)
    {
        T* w = in->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // The grid's rows as "column|column|…", after the dialog was opened by `open`.
    QStringList dialogRows(const std::function<void()>& open, QString* title = nullptr,
                           const std::function<void(TFormHistoriaZmian&)>& whileOpen = {});

};

void TestChangeHistory::initTestCase()
{
    ZEP3_REQUIRE_TEST_SERVER();
    // Set before any window exists, because the tests type and expect decimal commas, such as
    // "1,5" typed into a field and "1,25" read back.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}

void TestChangeHistory::init()
{
    // Tests delete and rename courses, so each one starts from the fixture again; otherwise course
    // 2 would be missing for the refused-save test after the test before it deleted it.
    startSession(smallFacultyFixture() + historyTableSql());
}

// Qt Test calls this after a failed test too, so a session is ended even when a check returned
// early.
void TestChangeHistory::cleanup()
{
    endSession();
}

// Any name other than "ola" logs in as ala. QTest::qVerify is called directly because the QVERIFY
// macro contains a bare return, which does not compile in a function that returns a reference.
TMainForm& TestChangeHistory::login(const QString& who, bool withHistory)
{
    // The table has to go before the login, so that the session starts on a database that keeps no
    // history.
    if (!withHistory)
        db().run(QStringLiteral("DROP TABLE historia_zmian;"));
    logIn(who == QLatin1String("ola") ? ola() : ala(), 2026, 0);
    // a failure is recorded here; the caller's checks then fail on their own
    QTest::qVerify(show(), "show()", "the main window did not become active", __FILE__, __LINE__);
    return main();
}

// Returns the header as row 0 and the grid's rows after it, or an empty list when no history
// dialog came up. Whatever whileOpen does to the dialog happens before the title and rows are
// read, so a filter it leaves set would show in the result.
QStringList TestChangeHistory::dialogRows(const std::function<void()>& open, QString* title,
                                          const std::function<void(TFormHistoriaZmian&)>& whileOpen)
{
    // Read while the dialog is open; the timer ends with this call, so it
    // never fires after (when no dialog came up).
    QStringList rows;
    bool seen = false;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [&] {
        // Only the history dialog counts. With anything else on top, seen stays false and the list
        // stays empty.
        auto* dialog = qobject_cast<TFormHistoriaZmian*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        if (whileOpen)
            whileOpen(*dialog);
        if (title)
            *title = dialog->windowTitle();
        // Read through the view's model, so rows and columns come as the grid has them, and data()
        // gives the formatted display text, not the raw value.
        const QAbstractItemModel* model = find<QTableView>(dialog, "DBGridHistoria")->model();
        QStringList header;
        for (int c = 0; c < model->columnCount(); ++c)
            header << model->headerData(c, Qt::Horizontal).toString();
        rows << header.join(u'|');
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data().toString();
            rows << cells.join(u'|');
        }
        // Closing the dialog ends its event loop and lets open() return; without this click the
        // test would hang there.
        QTest::mouseClick(find<QPushButton>(dialog, "ButtonHistoriaZamknij"), Qt::LeftButton);
    });
    // Started before open(), which does not return while the dialog is up. The zero timeout fires
    // as soon as the dialog's event loop runs.
    timer.start(0);
    open();
    // Only a warning: the caller then compares an empty list and fails there, and rows.value(i)
    // gives an empty string for a missing row instead of crashing.
    if (!seen)
        qWarning("no history dialog was shown");
    return rows;
}

void TestChangeHistory::historyIsOfferedOnlyWhenTheDatabaseKeepsIt_data()
{
    QTest::addColumn<bool>("table");
    QTest::newRow("with the table") << true;
    QTest::newRow("without it") << false;
}

void TestChangeHistory::historyIsOfferedOnlyWhenTheDatabaseKeepsIt()
{
    QFETCH(bool, table);
    TMainForm& main = login(QStringLiteral("ala"), table);
    QCOMPARE(dm().changeHistory() != nullptr, table);
    // isVisibleTo asks whether the button would show if the given ancestor did. The staff button
    // is therefore asked about its own page, since a tab widget hides the pages that are not
    // current, and that would hide the button from the main window's point of view.
    QCOMPARE(find<QPushButton>(main.TabSheetPrzedmiot(), "BtnPrzedmiotHistoria")->isVisibleTo(&main), table);
    QCOMPARE(find<QPushButton>(main.TabSheetProwadzacy(), "ButtonOsobaHistoria")->isVisibleTo(main.TabSheetProwadzacy()),
             table);
    QCOMPARE(main.findChild<QAction*>(QStringLiteral("ActionHistoriaZmian")) != nullptr, table);
    // a save goes on as before either way
    auto* kod = find<QLineEdit>(main.TabSheetPrzedmiot(), "EditKodPrzedmiotu");
    kod->setFocus(Qt::TabFocusReason);
    // Selects the old code so that the typing replaces it instead of adding to it.
    kod->selectAll();
    QTest::keyClicks(kod, QStringLiteral("E-9"));
    QTest::mouseClick(find<QPushButton>(main.TabSheetPrzedmiot(), "BtnZapiszZmPrzedmiotu"), Qt::LeftButton);
    QCOMPARE(boxes().count(), 0);
    QCOMPARE(db().scalar(QStringLiteral("SELECT kod FROM przedmiot WHERE idPrzedmiot = 1")).toString(), QStringLiteral("E-9"));
    // Without the table this query itself would fail. With it, the one changed field leaves a row
    // with who, the column, the old and the new value: "ala|kod|E-1|E-9".
    if (table)
        QCOMPARE(db().scalar(QStringLiteral("SELECT CONCAT_WS('|', login, kolumna, stara_wartosc, nowa_wartosc) "
                                            "FROM historia_zmian")).toString(),
                 QStringLiteral("ala|kod|E-1|E-9"));
}

void TestChangeHistory::aCourseHistoryNamesFieldsByCaptionInPolishFormats()
{
    // Run before the login, so the deleted course 2 is never loaded and the page stands on course
    // 1, as the check of the name below confirms.
    db().run(QString::fromUtf8(othersChanges));
    TMainForm& main = login(QStringLiteral("ala"));
    TabSheetPrzedmiot* page = main.TabSheetPrzedmiot();
    QCOMPARE(dm().ClientDataSetPrzedmiotyWylicz().value(QStringLiteral("nazwa")).toString(), QStringLiteral("Elektrotechnika"));
    // tutorials in English: the multiplier and the coefficient it gives
    auto* english = find<QLineEdit>(page, "DBEditWsplC_Ang1");
    english->setFocus(Qt::TabFocusReason);
    english->selectAll();
    QTest::keyClicks(english, QStringLiteral("1,5"));
    // Moving the focus away makes the line edit emit editingFinished before the save button is
    // clicked.
    find<QPushButton>(page, "BtnZapiszZmPrzedmiotu")->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(find<QPushButton>(page, "BtnZapiszZmPrzedmiotu"), Qt::LeftButton);
    // Compares the texts instead of a count, so a failure prints what an unexpected box said.
    QCOMPARE(boxes().texts(), QStringList());

    QString title;
    const QStringList rows = dialogRows(
        [&] { QTest::mouseClick(find<QPushButton>(page, "BtnPrzedmiotHistoria"), Qt::LeftButton); }, &title);
    QCOMPARE(title, QStringLiteral("Historia zmian – Elektrotechnika"));
    // The header, two rows from ala's save and three of ola's: two for the course itself and one
    // for its assignment, keyed "1/1". The rows of the deleted course 2 stay out.
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows.value(0), QStringLiteral("Kiedy|Kto|Rodzaj zmiany|Pole|Było → jest"));
    // newest first: ala's save now (in the server's time), then ola's, the lecturer's hours among them
    QVERIFY2(rows.value(1).endsWith(QStringLiteral("|ala|zmiana|Ćwiczenia – język angielski|0 → 1,5")), qPrintable(rows.value(1)));
    // Only the end is compared because the row begins with the moment of the save. The user typed
    // one field, but the recalculated coefficient is saved and recorded as well.
    QVERIFY2(rows.value(2).endsWith(QStringLiteral("|ala|zmiana|Ćwiczenia – współczynnik|1 → 1,5")), qPrintable(rows.value(2)));
    QCOMPARE(rows.value(3), QStringLiteral("02.10.2000 09:30:00|ola|zmiana|Prowadzący Kowalski Jan – Wykłady|15 → 30"));
    // keys by their names, marks as yes and no
    QCOMPARE(rows.value(4),
             QStringLiteral("01.10.2000 08:00:00|ola|zmiana|Zakład|Zakład Układów Łączności → Zakład Sieci"));
    // This row has the same time as the one above it; rows of equal time are expected in the order
    // they were inserted.
    QCOMPARE(rows.value(5), QStringLiteral("01.10.2000 08:00:00|ola|zmiana|Wykłady – sobota|nie → tak"));
}

void TestChangeHistory::aRefusedSaveNamesWhoDeletedTheRowAndOffersReadingAgain()
{
    TMainForm& main = login(QStringLiteral("ala"));
    TabSheetPrzedmiot* page = main.TabSheetPrzedmiot();
    CachedDataset& courses = dm().ClientDataSetPrzedmiotyWylicz();
    // The change is made in the cached dataset while the row still exists. The deletion then
    // happens behind its back, so the save finds no row to update.
    QVERIFY(courses.locate(QStringLiteral("idPrzedmiot"), 2));
    courses.edit();
    courses.setValue(QStringLiteral("liczbaStudentow"), 41);
    // meanwhile ola deletes it, and someone renames course 1
    db().run(QString::fromUtf8(othersChanges));
    // No history row goes with this rename. It only serves to show later that the courses were
    // really read again and not just stripped of the deleted one.
    db().run(QStringLiteral("UPDATE przedmiot SET nazwa = 'Elektrotechnika II' WHERE idPrzedmiot = 1;"));
    // Queued first, because the question is asked and answered during the click below.
    boxes().answerNextConfirmation(true); // read again: yes
    QTest::mouseClick(find<QPushButton>(page, "BtnZapiszZmPrzedmiotu"), Qt::LeftButton);

    const QStringList plain = boxes().texts(Kind::Plain);
    QCOMPARE(plain.size(), 1);
    QVERIFY2(plain.value(0).contains(QStringLiteral(
                 "\nRekord usunął użytkownik „ola” 08.10.2000 15:00:00. Miał wtedy wartości: Kod: M-2; "
                 "Nazwa: Mechanika płynów; Zakład: Zakład Układów Łączności; Wykłady – współczynnik: 1,25.")),
             qPrintable(plain.value(0)));
    QCOMPARE(boxes().texts(Kind::Ask),
             QStringList{QStringLiteral("Odczytać dane ponownie z bazy danych, tak jak są teraz zapisane?")});
    // read again: course 2 is gone, course 1 as renamed
    QCOMPARE(courses.recordCount(), 1);
    QCOMPARE(courses.value(QStringLiteral("nazwa")).toString(), QStringLiteral("Elektrotechnika II"));
    // Reading again also drops the refused change to course 2, so nothing is left to save.
    QCOMPARE(courses.changeCount(), 0);

    // the staff page tells the same, in an error box, and reading again may be declined
    db().run(QStringLiteral("INSERT INTO historia_zmian (kiedy, idUser, login, rodzaj, tabela, klucz, kolumna, "
                            "stara_wartosc, nowa_wartosc, idWydzial, rok, idZaklad, opis) VALUES ('2000-10-10 12:00:00', "
                            "2, 'ola', 'usuniecie', 'osoba', '2', 'pensum', '210', NULL, 1, 2026, 2, 'Źdźbło Łucja');"));
    main.PageControlMainForm()->setCurrentWidget(main.TabSheetProwadzacy());
    CachedDataset& staff = dm().ClientDataSetOsoby();
    QVERIFY(staff.locate(QStringLiteral("idOsoba"), 2));
    // Deleted only after the staff list was read, so the page still holds person 2. Plain SQL
    // leaves no trace in the history, which is why the row naming ola was inserted by hand above,
    // with the key "2" matching this idOsoba.
    db().run(QStringLiteral("DELETE FROM osoba WHERE idOsoba = 2;"));
    // Forgets the boxes of the course save; its question would otherwise make the count of
    // questions below 2.
    boxes().clear();
    auto* uwagi = find<QLineEdit>(main.TabSheetProwadzacy(), "DBEditOsobaUwagi");
    uwagi->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(uwagi, QStringLiteral("nowe uwagi"));
    QTest::mouseClick(find<QPushButton>(main.TabSheetProwadzacy(), "ButtonOsobaZapisz"), Qt::LeftButton);
    const QStringList errors = boxes().texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.value(0).contains(QStringLiteral(
                 "Rekord usunął użytkownik „ola” 10.10.2000 12:00:00. Miał wtedy wartości: Pensum: 210.")),
             qPrintable(errors.value(0)));
    QCOMPARE(boxes().count(Kind::Ask), 1);
    QCOMPARE(staff.recordCount(), 1);
}

void TestChangeHistory::theYearsListKeepsADepartmentUserToTheOwnCourses()
{
    db().run(QString::fromUtf8(othersChanges));
    TMainForm& main = login(QStringLiteral("ola"));
    auto* action = main.findChild<QAction*>(QStringLiteral("ActionHistoriaZmian"));
    QVERIFY(action);
    QString title;
    QStringList logins;
    const QStringList rows = dialogRows([&] { action->trigger(); }, &title, [&](TFormHistoriaZmian& dialog) {
        auto* users = find<QComboBox>(&dialog, "ComboBoxHistoriaUzytkownik");
        for (int i = 0; i < users->count(); ++i)
            logins << users->itemText(i);
    });
    QCOMPARE(title, QStringLiteral("Historia zmian – rok akademicki 2026/2027"));
    // ala's password change carries department 2 as well, yet ala is missing here: account rows
    // are kept from a department user, in the list of users too.
    QCOMPARE(logins, QStringList({"wszyscy", "ola"}));
    // department 2 only: the deleted course with its last values; no course of department 1, no account
    QCOMPARE(rows, QStringList({"Kiedy|Kto|Rodzaj zmiany|Rekord|Pole|Było → jest",
                                "08.10.2000 15:00:00|ola|usunięcie|Przedmiot: Mechanika płynów|Kod|M-2",
                                "08.10.2000 15:00:00|ola|usunięcie|Przedmiot: Mechanika płynów|Nazwa|Mechanika płynów",
                                "08.10.2000 15:00:00|ola|usunięcie|Przedmiot: Mechanika płynów|Zakład|Zakład Układów Łączności",
                                "08.10.2000 15:00:00|ola|usunięcie|Przedmiot: Mechanika płynów|Wykłady – współczynnik|1,25"}));

    // the faculty's office sees the faculty's whole year, and filters it
    logOut();
    QStringList filtered;
    TMainForm& office = login(QStringLiteral("ala"));
    const QStringList all = dialogRows(
        [&] { office.findChild<QAction*>(QStringLiteral("ActionHistoriaZmian"))->trigger(); }, nullptr,
        [&](TFormHistoriaZmian& dialog) {
            // Lower case on purpose: the filter is expected to find "Kowalski Jan" whatever the
            // case. It takes effect when the button below is pressed.
            find<QLineEdit>(&dialog, "EditHistoriaRekord")->setText(QStringLiteral("kowalski"));
            QTest::mouseClick(find<QPushButton>(&dialog, "ButtonHistoriaPokaz"), Qt::LeftButton);
            // Read here, while the filter is on. Column 3 is "Rekord", after the time, the user
            // and the kind of change.
            const QAbstractItemModel* model = find<QTableView>(&dialog, "DBGridHistoria")->model();
            for (int r = 0; r < model->rowCount(); ++r)
                filtered << model->index(r, 3).data().toString();
            // Clears the filter and lists again, because dialogRows() reads the grid after this
            // function returns and has to find the whole year.
            find<QLineEdit>(&dialog, "EditHistoriaRekord")->clear();
            QTest::mouseClick(find<QPushButton>(&dialog, "ButtonHistoriaPokaz"), Qt::LeftButton);
        });
    QCOMPARE(filtered, QStringList{QStringLiteral("Prowadzący: Elektrotechnika – Kowalski Jan")});
    // The header and eight of the nine planted rows; ewa's belongs to faculty 2. The password
    // change counts although its year is NULL.
    QCOMPARE(all.size(), 1 + 8);
    // The newest planted row of this faculty. Its old and new values are both NULL, so the list
    // can say only that the password changed.
    QVERIFY2(all.value(1).endsWith(QStringLiteral("|ala|zmiana|Użytkownik: ola|Hasło (skrót)|zmienione")),
             qPrintable(all.value(1)));
}

// Supplies main() with an application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestChangeHistory)
#include "tst_changehistory.moc"
