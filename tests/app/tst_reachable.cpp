/*
 * Lays out the real main window and its dialogs and measures whether controls, rows and texts fit.
 * One session and one login, made in initTestCase(), serve all the tests, so the current page,
 * window size and splitter position carry over from one to the next. Each test therefore selects
 * its own page and calls settle() before it measures.
 */
#include "app/StartUp.h"
#include "app/TFormLogin.h"
#include "app/TMainForm.h"
#include "common/GridColumnFit.h"
#include "courses/TFormDodajPrzedmiot.h"
#include "staff/TFormDodajOsobe.h"
#include "assignments/TFormProwadzacyDodaj.h"
#include "support/Fixtures.h"
#include "support/Reachability.h"
#include "support/TestServer.h"
#include "support/session/MainWindowSession.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <memory>

// At their default sizes every enabled control of every page and dialog is
// whole on screen or reachable through a scroll bar, and every grid shows its
// current row and whole titles and values. Forty courses and persons whose
// names sort before those the small faculty starts on push the current rows
// below the first screen.
class TestReachable : public QObject, private MainWindowSession {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyPageOfTheMainWindow_data();
    void everyPageOfTheMainWindow();
    void everyDialog_data();
    void everyDialog();
    void gridsShowTheirCurrentRowAndWholeTexts_data();
    void gridsShowTheirCurrentRowAndWholeTexts();
    // Has to stay last: Qt Test runs slots in the order of declaration, and this one resizes the
    // window whose default size everyPageOfTheMainWindow() expects.
    void sizeAndSplitterAreRememberedBetweenRuns();

private:
    static void settle(QWidget* w);
    static void verifyReachable(const QWidget* w);

};

void TestReachable::initTestCase()
{
    ZEP3_REQUIRE_TEST_SERVER();
    // Comes before any window is built, since the text widths measured later depend on the fonts.
    StartUp::initialiseToolkit(*qApp); // the program's fonts and texts
    QString many;
    for (int i = 10; i < 50; ++i) {
        // A single arg(i) replaces every %1 in the joined text: 10 gives course 10 with code A-10
        // and name Analiza 10, and person 10 named Adamska 10.
        many += QStringLiteral("INSERT INTO przedmiot (idPrzedmiot, kod, rodzaj, nazwa, idWydzial, semestr, "
                               "liczbaStudentow, stopien, idZaklad, idUser, rok, letnizimowy) VALUES (%1, 'A-%1', 's', "
                               "'Analiza %1', 1, 1, 30, 1, 1, 1, 2026, 0);\n"
                               "INSERT INTO osoba (idOsoba, imie, nazwisko, pensum, idZaklad, idWydzial, stanowisko, "
                               "tytul, idUser, rok) VALUES (%1, 'Anna', 'Adamska %1', 240, 1, 1, 3, 3, 1, '2026');\n")
                    .arg(i);
    }
    startSession(smallFacultyFixture() + many);
    logIn(ala(), 2026, 0);
    QVERIFY(show());
    settle(&main());
}

void TestReachable::cleanupTestCase()
{
    endSession();
}

void TestReachable::settle(QWidget* w)
{
    // A failure here leaves settle() only; it is recorded, and the caller carries on.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Layouts that follow a width (the flowing boxes) settle in a few rounds.
    for (int i = 0; i < 5; ++i) {
        // Handling one layout request can post another, so each round delivers what is queued and
        // then waits for more, at least 50 ms in all.
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

void TestReachable::verifyReachable(const QWidget* w)
{
    // Holds one text per control that can't be reached; joined by line breaks, a single failure
    // names them all.
    const QStringList cut = unreachableControls(w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TestReachable::everyPageOfTheMainWindow_data()
{
    QTest::addColumn<int>("page");
    // The bound is fixed at pages 0 to 3, so a further page is tested only once it is raised. The
    // tab texts name the rows, which needs the window from initTestCase().
    for (int i = 0; i < 4; ++i)
        QTest::newRow(qPrintable(main().PageControlMainForm()->tabText(i))) << i;
}

void TestReachable::everyPageOfTheMainWindow()
{
    QFETCH(int, page);
    QCOMPARE(main().size(), QSize(958, 836));
    main().PageControlMainForm()->setCurrentIndex(page);
    settle(&main());
    verifyReachable(&main());
}

void TestReachable::everyDialog_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char* name : {"TFormLogin", "TFormDodajPrzedmiot", "TFormDodajOsobe", "TFormProwadzacyDodaj"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestReachable::everyDialog()
{
    QFETCH(QString, dialog);
    main().PageControlMainForm()->setCurrentIndex(1);
    settle(&main());
    // Owned here although three of the dialogs also have the main window as parent: deleting a
    // child widget removes it from its parent, so it isn't deleted twice.
    std::unique_ptr<QWidget> shown;
    if (dialog == QLatin1String("TFormLogin")) {
        shown = std::make_unique<TFormLogin>();
    } else if (dialog == QLatin1String("TFormDodajPrzedmiot")) {
        auto d = std::make_unique<TFormDodajPrzedmiot>(&main());
        d->setSesja(&sesja());
        shown = std::move(d);
    } else if (dialog == QLatin1String("TFormDodajOsobe")) {
        auto d = std::make_unique<TFormDodajOsobe>(&main());
        d->setSesja(&sesja());
        shown = std::move(d);
    } else {
        // Takes whatever name the branches above don't match, so a dialog added to the data needs
        // a branch of its own or this one is opened in its place.
        auto d = std::make_unique<TFormProwadzacyDodaj>(&main());
        d->setSesja(&sesja());
        shown = std::move(d);
    }
    shown->show();
    settle(shown.get());
    verifyReachable(shown.get());
}

void TestReachable::gridsShowTheirCurrentRowAndWholeTexts_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("nameColumn");
    QTest::newRow("courses") << 1 << QStringLiteral("DBGridPrzedmioty") << 0;
    QTest::newRow("lecturers") << 1 << QStringLiteral("DBGridPrzedmiotOsoby") << 0;
    QTest::newRow("staff") << 0 << QStringLiteral("DBGridOsoby") << 1;
    // Page -1 stands for a grid in the assign dialog instead of on a page of the main window. The
    // last column is the index of the name column, whose width is checked separately.
    QTest::newRow("assign dialog") << -1 << QStringLiteral("DBGrid1") << 1;
}

void TestReachable::gridsShowTheirCurrentRowAndWholeTexts()
{
    QFETCH(int, page);
    QFETCH(QString, grid);
    QFETCH(int, nameColumn);
    // Declared outside the branch so that the dialog lives until the end of the test, as window
    // and view may point into it.
    std::unique_ptr<TFormProwadzacyDodaj> dialog;
    QWidget* window = &main();
    main().PageControlMainForm()->setCurrentIndex(page < 0 ? 1 : page);
    settle(&main());
    if (page < 0) {
        dialog = std::make_unique<TFormProwadzacyDodaj>(&main());
        dialog->setSesja(&sesja());
        dialog->show();
        settle(dialog.get());
        window = dialog.get();
    }
    auto* view = window->findChild<QTableView*>(grid);
    QVERIFY(view);
    const QAbstractItemModel* model = view->model();
    QVERIFY(model->rowCount() > 0);

    // The page is tested too, because findChild() also finds the splitter while another page is in
    // front.
    if (auto* splitter = window->findChild<QSplitter*>(QStringLiteral("SplitterPrzedmiot")); splitter && page == 1) {
        // The grid made lower keeps its current row in view.
        const QList<int> sizes = splitter->sizes();
        QCOMPARE(sizes.size(), 2);
        // Halves the upper part and gives the rest to the lower one, keeping the sum even for odd
        // sizes: 401 and 200 become 200 and 401.
        splitter->setSizes({sizes[0] / 2, sizes[1] + sizes[0] - sizes[0] / 2});
        settle(window);
    }
    // The current row is selected and whole in view.
    const int row = view->currentIndex().row();
    // Without a current index row() is -1.
    QVERIFY(row >= 0);
    QVERIFY(view->selectionModel()->isRowSelected(row, {}));
    const QRect shown = view->visualRect(model->index(row, 0));
    // The rectangle is in viewport coordinates and bottom() is its last pixel row, hence the
    // strict comparison: a row 24 high at 0 ends at 23 and just fits a viewport of 24.
    QVERIFY2(shown.top() >= 0 && shown.bottom() < view->viewport()->height(),
             qPrintable(QStringLiteral("row %1 at %2..%3").arg(row).arg(shown.top()).arg(shown.bottom())));
    // Pins the row to a course that sorts after the forty added ones; the checks above would also
    // pass with the first row current.
    if (grid == QLatin1String("DBGridPrzedmioty"))
        QCOMPARE(model->index(row, 0).data().toString(), QStringLiteral("Elektrotechnika"));

    // No title and no value of the first screen is cut; the name column
    // leaves no empty space at the right.
    const QFontMetrics titles(view->horizontalHeader()->font());
    // Titles and values are measured each in their own font, with 8 and 6 pixels to spare: a title
    // 92 wide needs a column of 100.
    const QFontMetrics values(view->font());
    int total = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(titles.horizontalAdvance(title) + 8 <= view->columnWidth(c),
                 qPrintable(QStringLiteral("%1: %2 in %3").arg(title).arg(titles.horizontalAdvance(title)).arg(view->columnWidth(c))));
        for (int r = 0; r < std::min(model->rowCount(), 20); ++r) {
            const QString text = model->index(r, c).data().toString();
            QVERIFY2(values.horizontalAdvance(text) + 6 <= view->columnWidth(c), qPrintable(text));
        }
        total += view->columnWidth(c);
    }
    QVERIFY(total >= view->viewport()->width());
    // The total can fill the viewport while the name column is still too narrow for its texts, so
    // its width is checked as well.
    QVERIFY(view->columnWidth(nameColumn) >= GridColumnFit::neededWidth(view, nameColumn));
}

void TestReachable::sizeAndSplitterAreRememberedBetweenRuns()
{
    // Tests keep the user settings in a folder of their own.
    const QString file = QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZEP3"),
                                   QStringLiteral("zep3")).fileName();
    // Stands before any change of size, so a settings path outside the test folder ends the test
    // before it can alter it.
    QVERIFY2(file.startsWith(QDir::tempPath() + QStringLiteral("/zep3-test-settings-")), qPrintable(file));

    main().PageControlMainForm()->setCurrentIndex(1);
    settle(&main());
    main().resize(1010, 790);
    auto* splitter = main().findChild<QSplitter*>(QStringLiteral("SplitterPrzedmiot"));
    QVERIFY(splitter);
    const QList<int> sizes = splitter->sizes();
    QCOMPARE(sizes.size(), 2);
    splitter->setSizes({sizes[0] - 40, sizes[1] + 40});
    settle(&main());
    // Read back instead of assumed, since the splitter may adjust the requested sizes to the
    // limits of its widgets.
    const QList<int> moved = splitter->sizes();
    QCOMPARE(moved.size(), 2);
    // setSizes() doesn't emit this signal, so the test does. Handle 1 lies between the two parts,
    // at the height of the first.
    Q_EMIT splitter->splitterMoved(moved[0], 1); // as a drag of the handle reports it
    main().close();

    logIn(ala(), 2026, 0);
    QVERIFY(show());
    settle(&main());
    // Both values differ from the default of 958 by 836, so a window that ignored the stored size
    // would fail. The splitter is looked up afresh, as the earlier pointer belongs to the closed
    // window.
    QCOMPARE(main().size(), QSize(1010, 790));
    QCOMPARE(main().findChild<QSplitter*>(QStringLiteral("SplitterPrzedmiot"))->sizes(), moved);
}

QTEST_MAIN(TestReachable)
#include "tst_reachable.moc"
