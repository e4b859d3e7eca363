/*
 * Logs in and changes passwords through the real controls, then checks what the user is told,
 * which session and main window come out and what is left in the users table. init() gives each
 * test a new database, a data module on it, recorded message boxes and a clock set to fixtureDay.
 * logIn() uses the dialog in login_ and shows one only if there is none, so a test that wants a
 * new dialog resets login_ first. The password tests go on from a successful login through
 * changePassword(), which reaches the page by way of login_'s main window. credentialOf() reads
 * the stored credential directly from the database for comparison.
 */
#include "app/StartUp.h"
#include "app/TFormLogin.h"
#include "app/TMainForm.h"
#include "app/TabSheetHaslo.h"
#include "common/FieldConventions.h"
#include "common/Sesja.h"
#include "data/TZEPMainDataModule.h"
#include "login/PasswordHasher.h"
#include "support/Fixtures.h"
#include "support/ScopedClock.h"
#include "support/ScopedMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/TestServer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using Kind = RecordingMessageBoxes::Kind;

namespace {
// The test faculty's year; the dialog's "today" falls in it unless a test says otherwise.
const QDate fixtureDay(2026, 3, 2);
} // namespace

// The login dialog and the password page, driven through their controls
// against a scratch database holding the small test faculty.
class TestLogin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void emptyFieldsAreMarkedAndNothingIsRead();
    void refusedCredentials_data();
    void refusedCredentials();
    void aWrongPasswordThenTheRightOneLogsIn();
    void plainTextCredentialIsHashedAtTheFirstLogin();
    void theLoginStartsTheChangeHistoryBeforeItsOwnWrite();
    void yearAndSemesterAsTyped_data();
    void yearAndSemesterAsTyped();
    void yearThatIsNoNumberStopsBeforeAnythingIsWritten();
    void defaultYearIsTodaysCalendarYear_data();
    void defaultYearIsTodaysCalendarYear();
    void rolesMakeDepartmentUsers_data();
    void rolesMakeDepartmentUsers();
    void demoUsersLogIn();

    void passwordPageChecksItsFields();
    void passwordPageRefusesAWrongCurrentPassword();
    void passwordChangeReplacesTheCredential();
    void passwordChangeMadeMeanwhileBySomeoneElseIsRefused();

private:
    // Shows a new dialog; false when it did not become the active window.
    [[nodiscard]] bool showLogin();
    void type(QWidget* w, const QString& text);
    // A null year or semester leaves that box at its default.
    void logIn(const QString& login, const QString& password, const QString& year = {},
               const QString& semester = {});
    QString credentialOf(const QString& login);
    QWidget* passwordPage();
    void changePassword(const QString& current, const QString& fresh, const QString& repeated);

    std::unique_ptr<ScratchDatabase> db_;
    std::unique_ptr<TZEPMainDataModule> dm_;
    // Empty until a test shows the dialog; the main window is reached through it, so it must stay
    // until the test is done with both.
    std::unique_ptr<TFormLogin> login_;
    std::unique_ptr<ScopedMessageBoxes> boxes_;
    std::unique_ptr<ScopedClock> clock_;
};

void TestLogin::initTestCase()
{
    ZEP3_REQUIRE_TEST_SERVER();
}

void TestLogin::init()
{
    db_ = std::make_unique<ScratchDatabase>(smallFacultyFixture());
    // Ola gets a hashed credential and an empty plain one, while ala keeps the plain text, so both
    // kinds of row are at hand. The Polish letters make the hash depend on how the text is
    // encoded.
    db_->run(QStringLiteral("UPDATE users SET password_hash = '%1', password = '' WHERE username = 'ola';")
                 .arg(PasswordHasher::hash(QStringLiteral("Zażółć1"))));
    // The data module is built from the scratch database's settings, so the database has to exist
    // by now.
    dm_ = std::make_unique<TZEPMainDataModule>(db_->settings());
    boxes_ = std::make_unique<ScopedMessageBoxes>();
    clock_ = std::make_unique<ScopedClock>(fixtureDay);
}

void TestLogin::cleanup()
{
    // The dialog goes first, then the data module and only then the database they work on. The
    // recorded boxes outlive the windows, so a message raised while closing still lands there.
    login_.reset();
    dm_.reset();
    db_.reset();
    boxes_.reset();
    clock_.reset();
}

bool TestLogin::showLogin()
{
    // The new dialog is constructed before the old one is released, so tests reset login_
    // beforehand to avoid having two.
    login_ = std::make_unique<TFormLogin>();
    login_->show();
    QApplication::setActiveWindow(login_.get());
    return QTest::qWaitForWindowActive(login_.get());
}

// Replaces the text as a user would: focus, select everything, type over it. For a combo box the
// keys go to its inner line edit, so the box has to be editable.
void TestLogin::type(QWidget* w, const QString& text)
{
    w->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->selectAll();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->lineEdit()->selectAll();
    QWidget* target = qobject_cast<QComboBox*>(w) ? qobject_cast<QComboBox*>(w)->lineEdit() : w;
    // With no text the loop below sends nothing, so Delete has to remove the selected content.
    if (text.isEmpty())
        QTest::keyClick(target, Qt::Key_Delete);
    // The first character replaces the selection and the others follow it.
    for (const QChar c : text) {
        // keyClicks asserts on characters outside Latin-1: send the text itself
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

void TestLogin::logIn(const QString& login, const QString& password, const QString& year, const QString& semester)
{
    // A dialog left from an earlier attempt is used again, which lets a test try a wrong password
    // and then the right one in the same window.
    if (!login_)
        QVERIFY2(showLogin(), "the login dialog did not become active");
    TFormLogin& form = *login_;
    type(form.findChild<QLineEdit*>(QStringLiteral("EditLoginLogin")), login);
    type(form.findChild<QLineEdit*>(QStringLiteral("EditLoginHaslo")), password);
    // Null and empty differ here: null skips the box, an empty text would clear it.
    if (!year.isNull())
        type(form.findChild<QComboBox*>(QStringLiteral("ComboBoxLoginRok")), year);
    if (!semester.isNull())
        type(form.findChild<QComboBox*>(QStringLiteral("ComboBoxLoginSemestr")), semester);
    // The click is handled before this call returns, so callers can look at the outcome at once.
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("ButtonLoginZaloguj")), Qt::LeftButton);
}

QString TestLogin::credentialOf(const QString& login)
{
    // The brackets keep the plain text apart from the hash: a password tajne with a NULL hash
    // reads "[tajne]NULL", a hashed row reads "[]$y$" and so on. IFNULL is needed because CONCAT
    // with a NULL argument would be NULL as a whole.
    return db_->scalar(QStringLiteral("SELECT CONCAT('[', password, ']', IFNULL(password_hash, 'NULL')) FROM users "
                                      "WHERE username = '%1'").arg(login)).toString();
}

void TestLogin::emptyFieldsAreMarkedAndNothingIsRead()
{
    QVERIFY(showLogin());
    TFormLogin& form = *login_;
    auto* login = form.findChild<QLineEdit*>(QStringLiteral("EditLoginLogin"));
    auto* password = form.findChild<QLineEdit*>(QStringLiteral("EditLoginHaslo"));
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("ButtonLoginZaloguj")), Qt::LeftButton);
    // One message covers both empty fields.
    QCOMPARE((*boxes_)->count(), 1);
    QCOMPARE((*boxes_)->last().kind, Kind::Error);
    QCOMPARE((*boxes_)->last().text, QStringLiteral("Uzupełnij lub popraw pola zaznaczone na czerwono"));
    QVERIFY(FieldConventions::isMarkedMissing(login));
    QVERIFY(FieldConventions::isMarkedMissing(password));
    QVERIFY(!form.mainForm());

    // a blank counts as content; leaving a marked edit restores its colour
    type(login, QStringLiteral(" "));
    // Tab moves the focus out of the edit, which is what takes the mark off.
    QTest::keyClick(login, Qt::Key_Tab);
    QVERIFY(!FieldConventions::isMarkedMissing(login));
    // The second attempt must mark only the password, as the login now holds a blank.
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("ButtonLoginZaloguj")), Qt::LeftButton);
    QVERIFY(!FieldConventions::isMarkedMissing(login));
    QVERIFY(FieldConventions::isMarkedMissing(password));
}

void TestLogin::refusedCredentials_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::newRow("unknown login") << "ewa" << "tajne";
    QTest::newRow("wrong password") << "ala" << "tajne2";
    // Letter case counts in the login name just as in the password, whatever way the database
    // compares text.
    QTest::newRow("login in other letter case") << "Ala" << "tajne";
    QTest::newRow("password in other letter case") << "ala" << "Tajne";
    QTest::newRow("hashed row, wrong password") << "ola" << "zażółć1";
    // The beginning of the stored hash must not work as a password.
    QTest::newRow("hashed row, its hash typed as password") << "ola" << "$y$";
}

void TestLogin::refusedCredentials()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    // Ala's row is still plain text, so a refused attempt that hashed it anyway would change this
    // value.
    const QString before = credentialOf(QStringLiteral("ala"));
    logIn(login, password);
    QCOMPARE((*boxes_)->texts(), QStringList{QStringLiteral("Nieprawidłowy login lub hasło")});
    QVERIFY(!login_->mainForm());
    QVERIFY(login_->isVisible());
    QCOMPARE(credentialOf(QStringLiteral("ala")), before);
}

void TestLogin::aWrongPasswordThenTheRightOneLogsIn()
{
    // The same word without its Polish letters must not pass for the right one.
    logIn(QStringLiteral("ola"), QStringLiteral("Zazolc1"));
    QCOMPARE((*boxes_)->count(), 1);
    logIn(QStringLiteral("ola"), QStringLiteral("Zażółć1"));
    // Still the one message of the failed attempt: the successful login adds none.
    QCOMPARE((*boxes_)->count(), 1);
    QVERIFY(login_->mainForm());
    QVERIFY(login_->mainForm()->isVisible());
    QVERIFY(!login_->isVisible());
    // Ola is a department user, for whom the main window opens on page 1.
    QCOMPARE(login_->mainForm()->PageControlMainForm()->currentIndex(), 1);
    // Compares pointers: the main window has to work on the dialog's own session, not on a copy.
    QCOMPARE(login_->mainForm()->sesja(), login_->sesja());
    const User& user = login_->sesja()->user();
    QCOMPARE(user.username(), QStringLiteral("ola"));
    QCOMPARE(user.idUser(), 2);
    QCOMPARE(user.idWydzial(), 1);
    QCOMPARE(user.idZaklad(), 2);
    QCOMPARE(user.rola(), 2);
    // No year was typed, so it comes from the clock set in init().
    QCOMPARE(login_->sesja()->rok(), fixtureDay.year());
    QCOMPARE(login_->sesja()->semestr(), 0);
}

void TestLogin::plainTextCredentialIsHashedAtTheFirstLogin()
{
    QCOMPARE(credentialOf(QStringLiteral("ala")), QStringLiteral("[tajne]"));
    logIn(QStringLiteral("ala"), QStringLiteral("tajne"));
    QVERIFY(login_->mainForm());
    const QString stored = credentialOf(QStringLiteral("ala"));
    // Two characters for the empty brackets and 73 for the hash: 75 in all.
    QVERIFY2(stored.startsWith(QStringLiteral("[]$y$")) && stored.size() == 2 + 73, qPrintable(stored));

    // The second login goes through a new dialog and meets the row as the first one left it.
    // Hashing again would bring a new salt and so a different value.
    login_.reset();
    logIn(QStringLiteral("ala"), QStringLiteral("tajne"));
    QVERIFY(login_->mainForm());
    QCOMPARE(credentialOf(QStringLiteral("ala")), stored); // a hashed row is left as it is
    QCOMPARE((*boxes_)->count(), 0);
}

void TestLogin::theLoginStartsTheChangeHistoryBeforeItsOwnWrite()
{
    // The history table is added to the scratch database before the first login, as the logins
    // here are what it is to record.
    db_->run(historyTableSql());
    // A refused login first: had it written anything, its rows would stand ahead of ala's in the
    // result.
    logIn(QStringLiteral("ola"), QStringLiteral("zle"), QStringLiteral("2026"));
    QVERIFY(!login_->mainForm());
    logIn(QStringLiteral("ala"), QStringLiteral("tajne"), QStringLiteral("2026"));
    // Each history row becomes login|table|key|column|old|new, in order of idZmiana. NULL values
    // are shown as "-", because CONCAT_WS would drop them and shift the columns. Two rows are
    // expected: the plain password being cleared and the hash being set, both without their
    // values.
    QVERIFY(login_->mainForm());
    // the hash of the first login is in the history, without its value; a refused login wrote nothing
    QCOMPARE(db_->scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', login, tabela, klucz, kolumna, "
                                        "IFNULL(stara_wartosc, '-'), IFNULL(nowa_wartosc, '-')) ORDER BY idZmiana) "
                                        "FROM historia_zmian")).toString(),
             QStringLiteral("ala|users|1|password|-|-,ala|users|1|password_hash|-|-"));
    // With the history table in place the main window also offers the history action.
    QVERIFY(login_->mainForm()->findChild<QAction*>(QStringLiteral("ActionHistoriaZmian")));
}

void TestLogin::yearAndSemesterAsTyped_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("semester");
    QTest::addColumn<int>("rok");
    QTest::addColumn<int>("semestr");
    // The semester is kept as the index of its item: zimowy is 0, letni is 1 and a text matching
    // neither is -1. The year is taken as typed, in the list or not.
    QTest::newRow("listed year, summer") << "2014" << "letni" << 2014 << 1;
    QTest::newRow("year outside the list") << "2030" << "zimowy" << 2030 << 0;
    QTest::newRow("semester matching no item") << "2022" << "jesienny" << 2022 << -1;
}

void TestLogin::yearAndSemesterAsTyped()
{
    QFETCH(QString, year);
    QFETCH(QString, semester);
    QFETCH(int, rok);
    QFETCH(int, semestr);
    QVERIFY(showLogin());
    TFormLogin& form = *login_;
    auto* years = form.findChild<QComboBox*>(QStringLiteral("ComboBoxLoginRok"));
    const QPixmap banner = form.findChild<QLabel*>(QStringLiteral("ImageLoginBanner"))->pixmap();
    QCOMPARE(banner.size(), QSize(405, 65));
    QCOMPARE(form.size(), QSize(421, 266));
    QCOMPARE(form.windowTitle(), QStringLiteral("ZEP 3 - Logowanie"));
    // The list has ten fixed years, from 2022 down to 2013. The year 2026 shown in the box is not
    // among them; it comes from the test's clock.
    QCOMPARE(years->count(), 10);
    QCOMPARE(years->itemText(0), QStringLiteral("2022"));
    QCOMPARE(years->itemText(9), QStringLiteral("2013"));
    QCOMPARE(years->currentText(), QStringLiteral("2026"));
    logIn(QStringLiteral("ola"), QStringLiteral("Zażółć1"), year, semester);
    QVERIFY(login_->sesja());
    QCOMPARE(login_->sesja()->rok(), rok);
    QCOMPARE(login_->sesja()->semestr(), semestr);
}

void TestLogin::yearThatIsNoNumberStopsBeforeAnythingIsWritten()
{
    // The credentials are right, so only the year can stop this login.
    logIn(QStringLiteral("ala"), QStringLiteral("tajne"), QStringLiteral("20x6"));
    QCOMPARE((*boxes_)->count(), 1);
    QVERIFY((*boxes_)->last().text.contains(QStringLiteral("20x6")));
    QVERIFY(!login_->sesja());
    QVERIFY(login_->isVisible());
    // Still plain text: the year is checked before the first login replaces the password by its
    // hash.
    QCOMPARE(credentialOf(QStringLiteral("ala")), QStringLiteral("[tajne]"));
    // the wrong password is still reported first, as the credentials come first
    (*boxes_)->clear();
    // The same dialog again with both the password and the year wrong; only the credentials may be
    // reported.
    logIn(QStringLiteral("ala"), QStringLiteral("zle"), QStringLiteral("20x6"));
    QCOMPARE((*boxes_)->texts(), QStringList{QStringLiteral("Nieprawidłowy login lub hasło")});
}

void TestLogin::defaultYearIsTodaysCalendarYear_data()
{
    QTest::addColumn<QDate>("today");
    // The calendar year is meant, not the academic one: 1 January 2031 gives 2031, although that
    // academic year began in 2030.
    QTest::newRow("new year's day far ahead") << QDate(2031, 1, 1);
    QTest::newRow("november, years back") << QDate(2019, 11, 20);
    QTest::newRow("new year's eve") << QDate(2026, 12, 31);
}

void TestLogin::defaultYearIsTodaysCalendarYear()
{
    QFETCH(QDate, today);
    const QString year = QString::number(today.year());
    clock_.reset(); // the fixture's day first goes back to the system's calendar
    // Without the reset above, the new clock would be set while the old one was still in force,
    // and the end of the old one would come last.
    clock_ = std::make_unique<ScopedClock>(today);
    QVERIFY(showLogin());
    QCOMPARE(login_->findChild<QComboBox*>(QStringLiteral("ComboBoxLoginRok"))->currentText(), year);
    // a year that is no number is answered with today's year as the example
    logIn(QStringLiteral("ala"), QStringLiteral("tajne"), QStringLiteral("rok"));
    QCOMPARE((*boxes_)->texts(), QStringList{QStringLiteral("„rok” nie jest prawidłowym rokiem. Wpisz rok akademicki "
                                                            "jako liczbę całkowitą, np. %1.").arg(year)});
    // shown again, the dialog logs in on today's year when none is typed
    login_.reset();
    // Nothing is typed into the year box of the new dialog, so its default has to be a usable
    // year.
    logIn(QStringLiteral("ala"), QStringLiteral("tajne"));
    QVERIFY(login_->sesja());
    QCOMPARE(login_->sesja()->rok(), today.year());
}

void TestLogin::rolesMakeDepartmentUsers_data()
{
    QTest::addColumn<QString>("rola");
    QTest::addColumn<bool>("departmentUser");
    QTest::newRow("null") << "NULL" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("1") << "1" << false;
    // Of the tested values only 2 makes a department user.
    QTest::newRow("2") << "2" << true;
}

void TestLogin::rolesMakeDepartmentUsers()
{
    QFETCH(QString, rola);
    QFETCH(bool, departmentUser);
    // The value goes in without quotes, so that NULL arrives as SQL NULL. idZespol is cleared in
    // each case, which leaves rola as the only difference between the rows.
    db_->run(QStringLiteral("UPDATE users SET rola = %1, idZespol = NULL WHERE username = 'ala';").arg(rola));
    logIn(QStringLiteral("ala"), QStringLiteral("tajne"));
    QVERIFY(login_->sesja());
    QCOMPARE(login_->sesja()->user().isDepartmentUser(), departmentUser);
    // A NULL rola is read as 0.
    QCOMPARE(login_->sesja()->user().rola(), rola == QLatin1String("NULL") ? 0 : rola.toInt());
}

void TestLogin::demoUsersLogIn()
{
    // the demo database's plain-text accounts, as a newcomer first meets them
    dm_.reset();
    // The data module was dropped first because it was built on the database replaced here; a new
    // one follows with the new settings.
    db_ = std::make_unique<ScratchDatabase>(ScratchDatabase::demoData());
    dm_ = std::make_unique<TZEPMainDataModule>(db_->settings());
    const struct {
        const char* login;
        const char* password;
        bool departmentUser;
    } users[] = {{"dziekanat", "dziekanat1", false}, {"zaklad", "zaklad1", true}};
    for (const auto& u : users) {
        // A new dialog for each account, so the second login does not go through the window of the
        // first.
        login_.reset();
        logIn(QString::fromLatin1(u.login), QString::fromLatin1(u.password));
        QVERIFY2(login_->mainForm(), u.login);
        QCOMPARE(login_->sesja()->user().isDepartmentUser(), u.departmentUser);
        QCOMPARE(login_->sesja()->user().idWydzial(), 1);
    }
    QCOMPARE((*boxes_)->count(), 0);
}

// Needs a successful login. The page is made current so that its edits can take the focus and the
// keys.
QWidget* TestLogin::passwordPage()
{
    TMainForm* main = login_->mainForm();
    main->PageControlMainForm()->setCurrentIndex(3);
    return main->TabSheetHaslo();
}

void TestLogin::changePassword(const QString& current, const QString& fresh, const QString& repeated)
{
    // Fills in all three edits, so values left from an earlier call are replaced; a null text
    // clears its edit here, unlike in logIn().
    QWidget* page = passwordPage();
    type(page->findChild<QLineEdit*>(QStringLiteral("EditStareHaslo")), current);
    type(page->findChild<QLineEdit*>(QStringLiteral("EditNoweHaslo")), fresh);
    type(page->findChild<QLineEdit*>(QStringLiteral("EditNoweHasloRep")), repeated);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("BtnZmienHaslo")), Qt::LeftButton);
}

void TestLogin::passwordPageChecksItsFields()
{
    logIn(QStringLiteral("ola"), QStringLiteral("Zażółć1"));
    QWidget* page = passwordPage();
    QCOMPARE(page->objectName(), QStringLiteral("TabSheetHaslo"));
    const QString before = credentialOf(QStringLiteral("ola"));
    auto* oldEdit = page->findChild<QLineEdit*>(QStringLiteral("EditStareHaslo"));
    auto* newEdit = page->findChild<QLineEdit*>(QStringLiteral("EditNoweHaslo"));
    auto* repEdit = page->findChild<QLineEdit*>(QStringLiteral("EditNoweHasloRep"));
    for (QLineEdit* e : {oldEdit, newEdit, repEdit})
        QCOMPARE(e->echoMode(), QLineEdit::Password);

    // Three empty fields give one message and three marks.
    changePassword(QString(), QString(), QString());
    QCOMPARE((*boxes_)->texts(), QStringList{QStringLiteral("Wypełnij lub popraw pola zaznaczone na czerwono")});
    for (QLineEdit* e : {oldEdit, newEdit, repEdit})
        QVERIFY(FieldConventions::isMarkedMissing(e));

    (*boxes_)->clear();
    // The marks of the first attempt are taken off, so those found below come from the second
    // alone.
    for (QLineEdit* e : {oldEdit, newEdit, repEdit})
        FieldConventions::markNormal(e);
    // The current password is right and the repeated one differs from the new one only in its
    // first letter. The message gains a second line, and only the repeated field is marked.
    changePassword(QStringLiteral("Zażółć1"), QStringLiteral("Nowe-hasło"), QStringLiteral("nowe-hasło"));
    QCOMPARE((*boxes_)->texts(), QStringList{QStringLiteral("Wypełnij lub popraw pola zaznaczone na czerwono\n"
                                                            "Powtórz prawidłowo nowe hasło")});
    QVERIFY(FieldConventions::isMarkedMissing(repEdit));
    QVERIFY(!FieldConventions::isMarkedMissing(newEdit));
    QCOMPARE(credentialOf(QStringLiteral("ola")), before);
}

void TestLogin::passwordPageRefusesAWrongCurrentPassword()
{
    logIn(QStringLiteral("ola"), QStringLiteral("Zażółć1"));
    const QString before = credentialOf(QStringLiteral("ola"));
    // The new password and its repeat agree, so the wrong letter case of the current one is the
    // only reason to refuse.
    changePassword(QStringLiteral("zażółć1"), QStringLiteral("n"), QStringLiteral("n"));
    QCOMPARE((*boxes_)->texts(), QStringList{QStringLiteral("Podaj poprawnie swoje obecne hasło")});
    QCOMPARE(credentialOf(QStringLiteral("ola")), before);
}

void TestLogin::passwordChangeReplacesTheCredential()
{
    // the plain-text row is hashed at login; change it, then change it to the same value again
    logIn(QStringLiteral("ala"), QStringLiteral("tajne"));
    // This also shows that the session can change a credential which its own login has just
    // hashed.
    changePassword(QStringLiteral("tajne"), QStringLiteral("Źrebię łąki"), QStringLiteral("Źrebię łąki"));
    QCOMPARE((*boxes_)->texts(), QStringList{QStringLiteral("Hasło zostało zmienione")});
    QCOMPARE((*boxes_)->last().kind, Kind::Information);
    const QString first = credentialOf(QStringLiteral("ala"));
    QVERIFY(first.startsWith(QStringLiteral("[]$y$")));
    changePassword(QStringLiteral("Źrebię łąki"), QStringLiteral("Źrebię łąki"), QStringLiteral("Źrebię łąki"));
    // The messages add up over both changes: one for each.
    QCOMPARE((*boxes_)->count(), 2);
    QVERIFY(credentialOf(QStringLiteral("ala")) != first); // a new salt, a new hash

    login_.reset();
    (*boxes_)->clear();
    // The old password is refused, and the new one is then accepted in the same dialog.
    logIn(QStringLiteral("ala"), QStringLiteral("tajne"));
    QCOMPARE((*boxes_)->texts(), QStringList{QStringLiteral("Nieprawidłowy login lub hasło")});
    logIn(QStringLiteral("ala"), QStringLiteral("Źrebię łąki"));
    QVERIFY(login_->mainForm());
}

void TestLogin::passwordChangeMadeMeanwhileBySomeoneElseIsRefused()
{
    logIn(QStringLiteral("ola"), QStringLiteral("Zażółć1"));
    // between reading the row and saving it another session sets a new password
    const QString other = PasswordHasher::hash(QStringLiteral("cudze"));
    // The hook runs when the change has been posted to the dataset, and writes the other password
    // directly to the database. The page's own save then meets a row that no longer matches what
    // was read.
    dm_->ClientDataSetUsers().setAfterPost([&] {
        db_->run(QStringLiteral("UPDATE users SET password_hash = '%1' WHERE username = 'ola';").arg(other));
    });
    changePassword(QStringLiteral("Zażółć1"), QStringLiteral("moje"), QStringLiteral("moje"));
    // The hook refers to local variables of this test, so it is taken off before they go.
    dm_->ClientDataSetUsers().setAfterPost(nullptr);
    QCOMPARE((*boxes_)->count(), 1);
    QCOMPARE((*boxes_)->last().kind, Kind::Error);
    QVERIFY(!(*boxes_)->texts().contains(QStringLiteral("Hasło zostało zmienione")));
    // The other session's hash is still there: the refused change overwrote nothing.
    QCOMPARE(credentialOf(QStringLiteral("ola")), QStringLiteral("[]") + other);
}

// As the test class is defined in a .cpp, its moc output is included below it.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
