/*
 * Drives the login, the main window and the smaller dialogs with key events and checks where the
 * focus lands, what gets pressed and what is left in the database. A session on the small test
 * faculty surrounds each test: init() opens it as ala, year 2026, with the main window shown, and
 * cleanup() ends it. A test builds its dialog directly or through makeDialog(), passes it to
 * activate() so that keys and focus work, and then reads the outcome from focusName(), rows(), the
 * recorded message boxes or the window itself. The data-driven tests take their rows from the slot
 * of the same name ending in _data.
 */
#include "app/TFormLogin.h"
#include "app/TFormNowyRok.h"
#include "app/TMainForm.h"
#include "common/Mnemonics.h"
#include "common/QtMessageBoxes.h"
#include "courses/TFormDodajPrzedmiot.h"
#include "staff/TFormDodajOsobe.h"
#include "assignments/TFormProwadzacyDodaj.h"
#include "support/Fixtures.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/session/MainWindowSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using Kind = RecordingMessageBoxes::Kind;

// Everything works from the keyboard: access keys on buttons and labelled
// fields, the designed tab orders, Enter logs in, Escape cancels a dialog.
class TestKeyboard : public QObject, private MainWindowSession {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void everyButtonHasAKeyOfItsOwn_data();
    void everyButtonHasAKeyOfItsOwn();
    void accessKeysReachTheirControls();
    void hiddenPagesKeepTheirKeysShut();
    void tabOrders_data();
    void tabOrders();
    void enterOnTheLoginLogsIn_data();
    void enterOnTheLoginLogsIn();
    void escapeCancelsADialog_data();
    void escapeCancelsADialog();
    void escapeClosesTheLogin();
    void theSaveQuestionAnswersByItsKeys_data();
    void theSaveQuestionAnswersByItsKeys();

private:
    // The caller owns the dialog. All but the login are built on the main window and its session,
    // so the pointer has to go out of scope before cleanup() ends that session.
    std::unique_ptr<QWidget> makeDialog(const QString& name);
    static void activate(QWidget* w);
    static QString focusName();
    // Taken before and after a cancelled dialog, to show that nothing was saved.
    int rows();

};

void TestKeyboard::initTestCase()
{
    // A skip raised in initTestCase() skips the whole test class, so without a server no test is
    // reported as failed.
    if (!ScratchDatabase::serverSettings())
        QSKIP("no test server (ZEP3_TEST_CONFIG unset); run scripts/test");
}

void TestKeyboard::cleanupTestCase() {}

void TestKeyboard::init()
{
    // The scratch data comes first, because the login and the main window both work on it.
    startSession(smallFacultyFixture());
    logIn(ala(), 2026, 0);
    QVERIFY(show());
}

void TestKeyboard::cleanup()
{
    endSession();
}

void TestKeyboard::activate(QWidget* w)
{
    w->show();
    // Qt matches access keys and reports a focus widget only for the active window, so the tests
    // cannot send a key before this wait is over.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// The focused control by name; an editable combo box counts as itself.
QString TestKeyboard::focusName()
{
    QWidget* w = QApplication::focusWidget();
    // A readable word that is no control's name: a lost focus then shows up as a plain mismatch in
    // the comparison.
    if (!w)
        return QStringLiteral("(none)");
    // The focus may sit in the line edit inside the combo box, while the expected orders list the
    // combo box by its own name.
    if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget()); combo && combo->lineEdit() == w)
        w = combo;
    return w->objectName();
}

// One sum over the three tables serves the course, person and lecturer dialogs alike. With 5, 4
// and 6 rows it gives 15, and a single insert by whichever dialog makes it 16.
int TestKeyboard::rows()
{
    return db().scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM przedmiot) + (SELECT COUNT(*) FROM osoba) + "
                                      "(SELECT COUNT(*) FROM osoba_przedmiot)"))
        .toInt();
}

// Builds the dialog named in a data row. A name that matches none of the comparisons ends up as
// TFormProwadzacyDodaj, so a new dialog needs its own branch here or its row will test the wrong
// window.
std::unique_ptr<QWidget> TestKeyboard::makeDialog(const QString& name)
{
    if (name == QLatin1String("TFormLogin"))
        return std::make_unique<TFormLogin>();
    if (name == QLatin1String("TFormDodajPrzedmiot")) {
        auto d = std::make_unique<TFormDodajPrzedmiot>(&main());
        d->setSesja(&sesja());
        return d;
    }
    if (name == QLatin1String("TFormDodajOsobe")) {
        auto d = std::make_unique<TFormDodajOsobe>(&main());
        d->setSesja(&sesja());
        return d;
    }
    if (name == QLatin1String("TFormNowyRok")) {
        auto d = std::make_unique<TFormNowyRok>(&main());
        d->setSesja(&sesja());
        return d;
    }
    auto d = std::make_unique<TFormProwadzacyDodaj>(&main());
    d->setSesja(&sesja());
    return d;
}

void TestKeyboard::everyButtonHasAKeyOfItsOwn_data()
{
    QTest::addColumn<QString>("window");
    // A page from 0 to 3 means that tab of the main window; -1 means a dialog built by name.
    QTest::addColumn<int>("page");
    for (int i = 0; i < 4; ++i)
        QTest::newRow(qPrintable(QStringLiteral("page %1").arg(i))) << QStringLiteral("TMainForm") << i;
    for (const char* name : {"TFormLogin", "TFormDodajPrzedmiot", "TFormDodajOsobe", "TFormProwadzacyDodaj", "TFormNowyRok"})
        QTest::newRow(name) << QString::fromLatin1(name) << -1;
}

// A button without a key cannot be pressed but by Tab; two controls shown at
// once with one key would make Alt+key cycle instead of act.
void TestKeyboard::everyButtonHasAKeyOfItsOwn()
{
    QFETCH(QString, window);
    QFETCH(int, page);
    std::unique_ptr<QWidget> dialog;
    QWidget* scope = nullptr;
    QStringList keys, tabs;
    // Letter to the caption that claimed it first, so a clash can name both captions.
    QHash<QChar, QString> byLetter;
    if (page >= 0) {
        QTabWidget* pages = main().PageControlMainForm();
        // The tab bar stays in view whichever page is open, so the tab captions compete with the
        // keys of each page. Controls of the other pages do not, as they are not shown at the same
        // time.
        for (int i = 0; i < pages->count(); ++i)
            tabs << pages->tabText(i);
        scope = pages->widget(page);
    } else {
        dialog = makeDialog(window);
        scope = dialog.get();
    }
    // Claims the caption's letter. A caption without one is passed over, so leaving out a key is
    // not an error here; push buttons are held to having one further down. Two captions such as
    // "&Zapisz" and "&Zamknij" would both want z, and the second would fail.
    const auto add = [&](const QString& text) {
        const QChar letter = Mnemonics::letterOf(text);
        if (letter.isNull())
            return;
        QVERIFY2(!byLetter.contains(letter), qPrintable(QStringLiteral("%1 and %2").arg(byLetter.value(letter), text)));
        byLetter.insert(letter, text);
        keys << text;
    };
    for (const QString& k : std::as_const(tabs))
        add(k);
    // The search goes through all levels of children and takes check boxes and radio buttons too.
    for (const QAbstractButton* b : scope->findChildren<QAbstractButton*>()) {
        if (b->text().isEmpty())
            continue;
        // a button without a key of its own is reached through its group's
        const auto* group = qobject_cast<const QGroupBox*>(b->parentWidget());
        // Only push buttons must have a key. Check boxes and radio buttons may lack one but still
        // must not clash.
        if (qobject_cast<const QPushButton*>(b))
            QVERIFY2(!Mnemonics::letterOf(b->text()).isNull() || (group && !Mnemonics::letterOf(group->title()).isNull()),
                     qPrintable(b->objectName() + u' ' + b->text()));
        add(b->text());
    }
    // The access key of a label works only through its buddy, so a label without one takes up no
    // letter.
    for (const QLabel* l : scope->findChildren<QLabel*>())
        if (l->buddy())
            add(l->text());
    for (const QGroupBox* g : scope->findChildren<QGroupBox*>())
        add(g->title());
    // the captions keep their wording
    for (const QString& k : keys)
        QVERIFY2(!k.contains(QStringLiteral("&&")), qPrintable(k));
}

// Alt+key of a label puts the cursor into its field, of a button presses
// it, of a tab shows its page.
void TestKeyboard::accessKeysReachTheirControls()
{
    TFormLogin login;
    activate(&login);
    // Turns the caption's letter into a key code by its distance from a: t is 19 letters on, and
    // Key_A + 19 is Key_T. This holds for a to z only; a Polish letter would land outside the
    // range of letter keys.
    const auto key = [](const QString& text) { return Qt::Key(Qt::Key_A + Mnemonics::letterOf(text).unicode() - u'a'); };
    auto* passwordLabel = login.findChild<QLabel*>(QStringLiteral("LabelLoginHaslo"));
    QTest::keyClick(&login, key(passwordLabel->text()), Qt::AltModifier);
    QCOMPARE(focusName(), QStringLiteral("EditLoginHaslo"));
    auto* zaloguj = login.findChild<QPushButton*>(QStringLiteral("ButtonLoginZaloguj"));
    QTest::keyClick(&login, key(zaloguj->text()), Qt::AltModifier);
    // An access key animates the button and the click follows a moment later, so the count is
    // polled instead of read once.
    QTRY_COMPARE(boxes().count(), 1); // pressed: the empty fields are refused
    QCOMPARE(boxes().last().text, QStringLiteral("Uzupełnij lub popraw pola zaznaczone na czerwono"));
    login.hide();

    activate(&main());
    QTabWidget* tabs = main().PageControlMainForm();
    // This also brings up the password page, which the next key needs: a label's access key does
    // nothing while its page is hidden.
    QTest::keyClick(&main(), key(tabs->tabText(3)), Qt::AltModifier);
    QCOMPARE(tabs->currentIndex(), 3);
    auto* repeated = main().findChild<QLabel*>(QStringLiteral("LabelNoweHasloRep"));
    QVERIFY(repeated && repeated->buddy());
    QTest::keyClick(&main(), key(repeated->text()), Qt::AltModifier);
    QCOMPARE(focusName(), QStringLiteral("EditNoweHasloRep"));
}

// A department user's staff and reports pages are hidden: their tab keys
// must not show them.
void TestKeyboard::hiddenPagesKeepTheirKeysShut()
{
    // Replaces the login made by init(), since ala is not a department user.
    logIn(ola(), 2026, 0);
    QVERIFY(show());
    QTabWidget* tabs = main().PageControlMainForm();
    // Pages 0 and 2 are the hidden ones and page 1 is the one on show, so the index must still be
    // 1 after both keys.
    for (const int hidden : {0, 2}) {
        QVERIFY(!tabs->isTabVisible(hidden));
        const QChar letter = Mnemonics::letterOf(tabs->tabText(hidden));
        QTest::keyClick(&main(), Qt::Key(Qt::Key_A + letter.unicode() - u'a'), Qt::AltModifier);
        // Lets a page change that was only queued take effect before the index is compared.
        QCoreApplication::processEvents();
        QCOMPARE(tabs->currentIndex(), 1);
    }
    // while the visible password page's key works
    const QChar letter = Mnemonics::letterOf(tabs->tabText(3));
    // This proves that the keys do arrive, so the two silent ones above were really refused.
    QTest::keyClick(&main(), Qt::Key(Qt::Key_A + letter.unicode() - u'a'), Qt::AltModifier);
    QCOMPARE(tabs->currentIndex(), 3);
}

// The two dialogs repeat their first control at the end, which checks that Tab wraps round. The
// password page is part of the main window and its list stops at the button, leaving open where
// Tab goes next.
void TestKeyboard::tabOrders_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("login") << QStringLiteral("TFormLogin")
                           << QStringList{"EditLoginLogin",       "EditLoginHaslo",     "ComboBoxLoginRok",
                                          "ComboBoxLoginSemestr", "ButtonLoginZaloguj", "ButtonLoginZamknij",
                                          "EditLoginLogin"};
    QTest::newRow("password page") << QStringLiteral("TabSheetHaslo")
                                   << QStringList{"EditStareHaslo", "EditNoweHaslo", "EditNoweHasloRep",
                                                  "BtnZmienHaslo"};
    QTest::newRow("new person") << QStringLiteral("TFormDodajOsobe")
                                << QStringList{"DBLComboBoxDodajOsobeTytul",      "EditDodajOsobeImie",
                                               "EditDodajOsobeNazwisko",          "DBLComboBoxDodajOsobeStanowisko",
                                               "DBLComboBoxDodajOsobeZaklad",     "EditDodajOsobePensum",
                                               "EditDodajOsobeUwagi",             "ButtonDodajOsobeZapisz",
                                               "ButtonDodajOsobeAnuluj",          "DBLComboBoxDodajOsobeTytul"};
}

void TestKeyboard::tabOrders()
{
    QFETCH(QString, window);
    QFETCH(QStringList, order);
    std::unique_ptr<QWidget> dialog;
    QWidget* top = &main();
    // A control on a page that is not current cannot take the focus, so the page is opened first.
    if (window == QLatin1String("TabSheetHaslo")) {
        main().PageControlMainForm()->setCurrentIndex(3);
    } else {
        dialog = makeDialog(window);
        top = dialog.get();
    }
    activate(top);
    QVERIFY(!order.isEmpty());
    // Checked by itself because the next line uses the found control without asking.
    QVERIFY2(top->findChild<QWidget*>(order.first()), qPrintable(order.first()));
    top->findChild<QWidget*>(order.first())->setFocus(Qt::TabFocusReason);
    QStringList visited{focusName()};
    for (int i = 1; i < order.size(); ++i) {
        // The key goes to whatever has the focus now, so the walk follows the real order and not
        // the expected one. The login's seven names take six Tabs.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusName();
    }
    QCOMPARE(visited, order);
}

void TestKeyboard::enterOnTheLoginLogsIn_data()
{
    QTest::addColumn<QString>("from");
    for (const char* name : {"EditLoginLogin", "EditLoginHaslo", "ComboBoxLoginRok", "ComboBoxLoginSemestr"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Enter anywhere in the form presses "Zaloguj", the default button.
void TestKeyboard::enterOnTheLoginLogsIn()
{
    QFETCH(QString, from);
    // The dialog makes a main window of its own, so the session of init() is left first.
    logOut();
    TFormLogin login;
    activate(&login);
    login.findChild<QLineEdit*>(QStringLiteral("EditLoginLogin"))->setText(QStringLiteral("ala"));
    login.findChild<QLineEdit*>(QStringLiteral("EditLoginHaslo"))->setText(QStringLiteral("tajne"));
    // The box starts at today's calendar year; a fixed 2026 keeps the check of rok() below
    // independent of the day the test runs.
    login.findChild<QComboBox*>(QStringLiteral("ComboBoxLoginRok"))->setEditText(QStringLiteral("2026"));
    QWidget* field = login.findChild<QWidget*>(from);
    field->setFocus(Qt::TabFocusReason);
    // Typing in an editable combo box happens in its inner line edit, so Enter is sent there.
    QWidget* target = qobject_cast<QComboBox*>(field) ? qobject_cast<QComboBox*>(field)->lineEdit() : field;
    QTest::keyClick(target, Qt::Key_Return);
    QVERIFY2(boxes().count() == 0, qPrintable(boxes().count() ? boxes().last().text : QString()));
    QVERIFY(login.mainForm());
    QCOMPARE(login.mainForm()->sesja()->rok(), 2026);
    QVERIFY(!login.isVisible());
}

void TestKeyboard::escapeCancelsADialog_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    QTest::newRow("new course") << QStringLiteral("TFormDodajPrzedmiot") << QStringLiteral("EditNowyPrzedmiotNazwa");
    QTest::newRow("new person") << QStringLiteral("TFormDodajOsobe") << QStringLiteral("EditDodajOsobeNazwisko");
    QTest::newRow("lecturer") << QStringLiteral("TFormProwadzacyDodaj") << QStringLiteral("EditNowyProwadzacyWyk");
}

// Escape does what "Anuluj" does: the dialog closes and nothing is saved.
void TestKeyboard::escapeCancelsADialog()
{
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    // Counted before the dialog exists, so anything it writes from its opening on would show.
    const int before = rows();
    std::unique_ptr<QWidget> shown = makeDialog(dialog);
    activate(shown.get());
    auto* edit = shown->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    edit->setFocus(Qt::TabFocusReason);
    // Something is typed first, so that Escape has input to drop; it must do so without asking,
    // hence no message box below.
    QTest::keyClicks(edit, QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!shown->isVisible());
    QCOMPARE(qobject_cast<QDialog*>(shown.get())->result(), int(QDialog::Rejected));
    QCOMPARE(boxes().count(), 0);
    QCOMPARE(rows(), before);
}

// On the login Escape is "Zamknij": the dialog closes, which ends the program.
void TestKeyboard::escapeClosesTheLogin()
{
    TFormLogin login;
    activate(&login);
    bool closed = false;
    // Notes the Close event and returns false, so the dialog still handles it as usual. It is
    // declared after the login and so destroyed before it, and Qt takes a destroyed filter off by
    // itself.
    struct CloseWatch : QObject {
        bool* closed;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Close)
                *closed = true;
            return false;
        }
    } watch;
    watch.closed = &closed;
    login.installEventFilter(&watch);
    QTest::keyClick(login.findChild<QLineEdit*>(QStringLiteral("EditLoginLogin")), Qt::Key_Escape);
    // the close ends the event loop (QCoreApplication::quit), which a test has not started
    QVERIFY(closed);
    QVERIFY(!login.mainForm());
}

void TestKeyboard::theSaveQuestionAnswersByItsKeys_data()
{
    // Key and answer travel as int, which QtTest can store without registering either enum.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::newRow("Alt+T") << int(Qt::Key_T) << int(MessageBoxes::SaveAnswer::Save);
    QTest::newRow("Alt+N") << int(Qt::Key_N) << int(MessageBoxes::SaveAnswer::Discard);
    QTest::newRow("Alt+A") << int(Qt::Key_A) << int(MessageBoxes::SaveAnswer::Cancel);
}

// The real "Zapisać zmiany?" box: Alt+N did nothing.
void TestKeyboard::theSaveQuestionAnswersByItsKeys()
{
    QFETCH(int, key);
    QFETCH(int, answer);
    bool pressed = false;
    // askToSave() does not return until the box is answered, so the key has to come from a timer
    // running inside the box's own event loop. It must be started before the call.
    QTimer poll;
    int tries = 0;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // the access keys work once the box is shown and active (under load
        // that can come some polls after it became the modal widget)
        if (box && !pressed && box->isVisible() && QApplication::activeWindow() == box) {
            // Set before the key is sent, so a tick that comes while the key is being handled
            // cannot press it again.
            pressed = true;
            QTest::keyClick(box, Qt::Key(key), Qt::AltModifier);
            // a key that answers nothing leaves it open: closed as Anuluj, and the answer differs
            QTimer::singleShot(2000, box, [box] {
                // The box is the context of this timer, so nothing runs if it has been destroyed
                // within the two seconds.
                if (box->isVisible())
                    box->done(0);
            });
        }
        if (pressed) {
            poll.stop();
        } else if (++tries > 500) {
            // never active: closed unanswered, and the check below fails
            if (box)
                box->done(0);
            poll.stop();
        }
    });
    poll.start(20);
    // The real message boxes, not the recording ones; the local name hides the session's boxes().
    QtMessageBoxes boxes;
    const MessageBoxes::SaveAnswer got = boxes.askToSave(nullptr, QStringLiteral("Zapisać zmiany?"));
    // Checked first: without a key press the answer comes from the forced close and says nothing
    // about the keys.
    QVERIFY(pressed);
    QCOMPARE(int(got), answer);
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
