/*
 * Runs the whole program inside the test process through StartUp::run and checks how it starts,
 * what its windows show and how it ends. A test first points ZEP3_CONFIG at an ini file, then
 * creates the recording message boxes, then calls runProgram with a function that works the
 * windows from inside the event loop. That function copies titles, sizes and texts into locals of
 * the test, which are compared after the program has ended. The tests share one QApplication, one
 * folder and the environment variable, so each run sets its configuration anew. Two further tests
 * call StartUp::initialiseToolkit alone and look at the locale, translations and icon.
 */
#include "app/StartUp.h"
#include "app/TFormLogin.h"
#include "app/TMainForm.h"
#include "support/ConfigFile.h"
#include "support/Fixtures.h"
#include "support/ScopedMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTimer>
#include <QtTest>

#include <functional>

// The program's start and end, run as a whole with its event loop.
class TestStartUp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startUpErrorsShowOneBoxAndEndTheProgram_data();
    void startUpErrorsShowOneBoxAndEndTheProgram();
    void closingTheLoginDialogEndsTheProgram();
    void closingTheMainWindowEndsTheProgramThoughTheLoginLives();
    void numbersAndQtTextsArePolishWhateverTheLocale();
    void everyWindowCarriesTheProgramsIcon();
    void closingWithUnsavedEditsAsksToSaveThem_data();
    void closingWithUnsavedEditsAsksToSaveThem();

private:
    void writeConfig(const QString& text);
    void writeConfigFor(const ConnectionSettings& s);
    // Runs the program; `whileRunning` is called once its loop has started.
    int runProgram(std::function<void()> whileRunning = {});
    static QWidget* visibleTopLevel(const char* className);

    // One folder for all tests, removed with the test object; each write replaces the zep3.ini of
    // the test before.
    QTemporaryDir dir_;
};

void TestStartUp::writeConfig(const QString& text)
{
    const QString path = dir_.filePath(QStringLiteral("zep3.ini"));
    QVERIFY(writeConfigFile(path, text));
    qputenv("ZEP3_CONFIG", path.toUtf8());
}

void TestStartUp::writeConfigFor(const ConnectionSettings& s)
{
    const QString path = dir_.filePath(QStringLiteral("zep3.ini"));
    QVERIFY(writeConfigFile(path, s));
    qputenv("ZEP3_CONFIG", path.toUtf8());
}

int TestStartUp::runProgram(std::function<void()> whileRunning)
{
    // Queued before the loop exists, so it fires when the loop first turns. An empty function must
    // not be queued, because calling it would throw std::bad_function_call.
    if (whileRunning)
        QTimer::singleShot(0, qApp, whileRunning);
    // A test that goes wrong must not hang: the loop ends after a while anyway.
    QTimer guard;
    // The guard is a local, so it dies on return and cannot end the loop of a later run.
    guard.setSingleShot(true);
    // 99 differs from the 0 that the tests expect, so a run cut off by the guard cannot pass for a
    // normal end.
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(20000);
    return StartUp::run(*qApp);
}

// Matches with inherits, so a subclass counts too and "QWidget" finds any visible window at all.
// Hidden windows are passed over, which lets a test tell a login dialog that is still alive from
// one on screen. Returns null when nothing matches.
QWidget* TestStartUp::visibleTopLevel(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits(className))
            return w;
    }
    return nullptr;
}

// Each row pairs the text of the ini file with a fragment that the error message must contain. The
// null QString of the last row means that no file is to be written; the test asks isNull, so an
// empty but non-null text would still be written as a file.
void TestStartUp::startUpErrorsShowOneBoxAndEndTheProgram_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("message");
    QTest::newRow("server down") << "[database]\nhost=127.0.0.1\nport=1\npassword=x\n"
                                 << "Nie można połączyć się z bazą danych: serwer 127.0.0.1, port 1 nie odpowiada.";
    QTest::newRow("no host") << "[database]\npassword=x\n" << "brak klucza „host”";
    QTest::newRow("garbled file") << "\x01\x02 garbage" << "oczekiwano „klucz=wartość”";
    QTest::newRow("no file") << QString() << "Nie znaleziono pliku konfiguracji";
}

void TestStartUp::startUpErrorsShowOneBoxAndEndTheProgram()
{
    QFETCH(QString, config);
    QFETCH(QString, message);
    // Nothing in this class writes brak.ini, so the path names a file that does not exist.
    if (config.isNull())
        qputenv("ZEP3_CONFIG", dir_.filePath(QStringLiteral("brak.ini")).toUtf8());
    else
        writeConfig(config);
    ScopedMessageBoxes boxes;
    bool windowShown = false;
    // Looks for windows at the moment the box is called. After the run a window shown too early
    // could be gone again, and the check would miss it.
    boxes->setOnCall([&](const RecordingMessageBoxes::Call&) {
        windowShown = visibleTopLevel("QWidget") != nullptr;
    });
    QCOMPARE(runProgram(), 0);
    QCOMPARE(boxes->count(), 1);
    QCOMPARE(boxes->last().kind, RecordingMessageBoxes::Kind::Error);
    QVERIFY2(boxes->last().text.contains(message), qPrintable(boxes->last().text));
    QVERIFY(!windowShown);
}

void TestStartUp::closingTheLoginDialogEndsTheProgram()
{
    ZEP3_REQUIRE_TEST_SERVER();
    ScratchDatabase db(smallFacultyFixture());
    writeConfigFor(db.settings());
    ScopedMessageBoxes boxes;
    QString caption;
    // A QVERIFY that fails in the lambda leaves only the lambda. The program then runs on with its
    // window open until the guard ends it, so the exit code fails as well.
    QCOMPARE(runProgram([&] {
                 QWidget* login = visibleTopLevel("TFormLogin");
                 QVERIFY(login);
                 // Copied before the click, because the click ends the program and the dialog may
                 // not outlive it.
                 caption = login->windowTitle();
                 QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("ButtonLoginZamknij")), Qt::LeftButton);
             }),
             0);
    QCOMPARE(caption, QStringLiteral("ZEP 3 - Logowanie"));
    QCOMPARE(boxes->count(), 0);
    QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("ZEP3"));
    // The display name only follows the application name while none was set
    // explicitly; one that was set is appended to every title on X11.
    QApplication::setApplicationName(QStringLiteral("ZEP3-probe"));
    const QString followed = QApplication::applicationDisplayName();
    // Put back before the comparison: a failing QCOMPARE returns at once and would leave the probe
    // name to the tests that follow.
    QApplication::setApplicationName(QStringLiteral("ZEP3"));
    QCOMPARE(followed, QStringLiteral("ZEP3-probe"));
}

void TestStartUp::closingTheMainWindowEndsTheProgramThoughTheLoginLives()
{
    ZEP3_REQUIRE_TEST_SERVER();
    ScratchDatabase db(smallFacultyFixture());
    writeConfigFor(db.settings());
    ScopedMessageBoxes boxes;
    QStringList pages;
    QString caption;
    QSize size;
    QCOMPARE(runProgram([&] {
                 auto* login = qobject_cast<TFormLogin*>(visibleTopLevel("TFormLogin"));
                 QVERIFY(login);
                 login->findChild<QLineEdit*>(QStringLiteral("EditLoginLogin"))->setText(QStringLiteral("ala"));
                 login->findChild<QLineEdit*>(QStringLiteral("EditLoginHaslo"))->setText(QStringLiteral("tajne"));
                 login->findChild<QComboBox*>(QStringLiteral("ComboBoxLoginRok"))->setEditText(QStringLiteral("2026"));
                 QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("ButtonLoginZaloguj")), Qt::LeftButton);
                 // The click is delivered synchronously, so the main window must already be up
                 // when mouseClick returns. The login dialog is then hidden but still alive, and
                 // closing the main window must end the program all the same.
                 auto* main = qobject_cast<TMainForm*>(visibleTopLevel("TMainForm"));
                 QVERIFY(main);
                 QVERIFY(!login->isVisible());
                 caption = main->windowTitle();
                 size = main->size();
                 QTabWidget* tabs = main->PageControlMainForm();
                 // Collects one "objectName=title" entry for each page, without the mnemonic's
                 // ampersand, and then the index of the open page. The final "1" therefore means
                 // that the second page, TabSheetPrzedmiot, is in front after login.
                 for (int i = 0; i < tabs->count(); ++i)
                     pages << tabs->widget(i)->objectName() + u'=' + tabs->tabText(i).remove(u'&');
                 pages << QString::number(tabs->currentIndex());
                 main->close();
             }),
             0);
    QCOMPARE(caption, QStringLiteral("ZEP2"));
    QCOMPARE(size, QSize(958, 836));
    QCOMPARE(pages, (QStringList{"TabSheetProwadzacy=Prowadzący", "TabSheetPrzedmiot=Przedmiot",
                                 "TabSheetRaporty=Raporty", "TabSheetHaslo=Zmiana hasła",
                                 "TabSheetObciazenie=Obciążenie", "1"}));
    QCOMPARE(boxes->count(), 0);
}

void TestStartUp::numbersAndQtTextsArePolishWhateverTheLocale()
{
    // scripts/test runs with LANG=C.UTF-8, as CI does.
    QLocale::setDefault(QLocale::c());
    StartUp::initialiseToolkit(*qApp);
    StartUp::initialiseToolkit(*qApp); // a second call installs nothing twice
    // Polish groups thousands with a no-break space and has a decimal comma, so 12345.5 with one
    // decimal becomes 12, U+00A0, 345,5.
    QCOMPARE(QLocale().toString(12345.5, 'f', 1), QStringLiteral("12\u00a0345,5"));
    bool ok = false;
    QCOMPARE(QLocale().toDouble(QStringLiteral("12,5"), &ok), 12.5);
    QVERIFY(ok);

    // Built after the toolkit is initialised, because the standard buttons get their texts when
    // they are created.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Potwierdź usunięcie"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Tak"));
    QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Nie"));
    QCOMPARE(qApp->findChildren<QTranslator*>().size(), 1);
}

void TestStartUp::closingWithUnsavedEditsAsksToSaveThem_data()
{
    using Answer = MessageBoxes::SaveAnswer;
    // The answer travels as an int and is cast back in the test, so the enum needs no meta type of
    // its own.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("codeCleared");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<QString>("storedName");
    QTest::newRow("Tak saves and closes") << int(Answer::Save) << false << false << "Nowa nazwa";
    // Same answer as the row above, but the emptied course code makes the save fail: the window
    // stays and the database keeps the old name.
    QTest::newRow("Tak with a refused save stays") << int(Answer::Save) << true << true << "Elektrotechnika";
    QTest::newRow("Nie drops the edit and closes") << int(Answer::Discard) << false << false << "Elektrotechnika";
    QTest::newRow("Anuluj stays") << int(Answer::Cancel) << false << true << "Elektrotechnika";
}

void TestStartUp::closingWithUnsavedEditsAsksToSaveThem()
{
    QFETCH(int, answer);
    QFETCH(bool, codeCleared);
    QFETCH(bool, staysOpen);
    QFETCH(QString, storedName);
    ZEP3_REQUIRE_TEST_SERVER();
    ScratchDatabase db(smallFacultyFixture());
    writeConfigFor(db.settings());
    ScopedMessageBoxes boxes;
    bool stayed = false;
    QString nameAfter;
    QCOMPARE(runProgram([&] {
                 auto* login = qobject_cast<TFormLogin*>(visibleTopLevel("TFormLogin"));
                 QVERIFY(login);
                 login->findChild<QLineEdit*>(QStringLiteral("EditLoginLogin"))->setText(QStringLiteral("ala"));
                 login->findChild<QLineEdit*>(QStringLiteral("EditLoginHaslo"))->setText(QStringLiteral("tajne"));
                 // The fixture's year, whatever today's date is.
                 login->findChild<QComboBox*>(QStringLiteral("ComboBoxLoginRok"))->setEditText(QStringLiteral("2026"));
                 QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("ButtonLoginZaloguj")), Qt::LeftButton);
                 auto* main = qobject_cast<TMainForm*>(visibleTopLevel("TMainForm"));
                 QVERIFY(main);
                 // Sends key strokes instead of calling setText, which does not emit textEdited
                 // and so would not look like a user's edit. With an empty text keyClicks sends
                 // nothing, and the Delete key alone leaves the field blank.
                 const auto retype = [](QLineEdit* edit, const QString& text) {
                     edit->setFocus(Qt::TabFocusReason);
                     edit->selectAll();
                     QTest::keyClick(edit, Qt::Key_Delete);
                     QTest::keyClicks(edit, text);
                 };
                 auto* name = main->findChild<QLineEdit*>(QStringLiteral("DBEditNazwaPrzedmiotu"));
                 retype(name, QStringLiteral("Nowa nazwa"));
                 if (codeCleared)
                     retype(main->findChild<QLineEdit*>(QStringLiteral("EditKodPrzedmiotu")), QString());
                 // Queued before close(), which asks its question before it returns.
                 boxes->answerNextSaveQuestion(MessageBoxes::SaveAnswer(answer));
                 main->close();
                 stayed = main->isVisible();
                 nameAfter = name->text();
                 // A window that stayed open would keep the program running until the guard ends
                 // it with 99. The second close drops the edit, so the run can end with 0.
                 if (stayed) {
                     boxes->answerNextSaveQuestion(MessageBoxes::SaveAnswer::Discard);
                     main->close();
                 }
             }),
             0);
    // Rows where the window stays ask twice, once for each close, so only the first text is
    // compared.
    const QStringList asked = boxes->texts(RecordingMessageBoxes::Kind::AskToSave);
    QVERIFY2(!asked.isEmpty(), "closing with an unsaved edit asked nothing");
    QVERIFY2(asked.first().startsWith(QStringLiteral("Zapisać zmiany?\n\nNiezapisane zmiany na stronie „")),
             qPrintable(asked.first()));
    QCOMPARE(stayed, staysOpen);
    if (stayed)
        QCOMPARE(nameAfter, QStringLiteral("Nowa nazwa")); // the edit is still there
    QCOMPARE(boxes->count(RecordingMessageBoxes::Kind::Error), codeCleared ? 1 : 0);
    // Read from the database itself, which shows whether the save was really carried out and not
    // just what the form displayed.
    QCOMPARE(db.scalar(QStringLiteral("SELECT nazwa FROM przedmiot WHERE idPrzedmiot = 1")).toString(), storedName);
}

void TestStartUp::everyWindowCarriesTheProgramsIcon()
{
    StartUp::initialiseToolkit(*qApp);
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    // An icon made from a file name is not null even when the file cannot be read; a listed size
    // shows that an image was loaded.
    QVERIFY(icon.availableSizes().contains(QSize(48, 48)));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("zep3")); // the installed zep3.desktop
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
