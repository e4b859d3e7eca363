// Progress of a report run: the dialog appears only after a moment, follows
// the queries and the pages, and its Cancel stops the run with no preview;
// the layout reports its pages without changing them.
#include "ReportFixtures.h"

#include "app/TMainForm.h"
#include "common/Sesja.h"
#include "data/TZEPMainDataModule.h"
#include "reports/engine/PageSource.h"
#include "reports/page/PreviewPresenter.h"
#include "reports/page/RunProgressDialog.h"
#include "support/Fixtures.h"
#include "support/ReportsWorkDir.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestServer.h"
#include "support/session/MainWindowSession.h"

#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;
using namespace zep3::reports;

namespace {

// a page 60 mm high takes four rows of ten
QString pagedTemplate(bool printsTotal)
{
    // Margins of 5 at top and bottom and the footer of 5 leave 45 of the 60 mm: four rows of 10
    // with 5 over. Printing [TotalPages#] is what makes the engine count the pages in a pass of
    // its own first.
    return QStringLiteral(R"(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page width="100" height="60" margins="5">
    <data name="MasterData1" alias="Q" height="10"><text width="20" height="10" text="[Q.&quot;name&quot;]"/></data>
    <pageFooter height="5"><text width="50" height="5" text="%1"/></pageFooter>
  </page>
</report>)")
        .arg(printsTotal ? QStringLiteral("[Page#]/[TotalPages#]") : QStringLiteral("[Page#]"));
}

std::shared_ptr<MemoryDataSource> rows(int count)
{
    // Names run r1, r2 and so on, so a row lost or repeated at a page break shows when the page
    // texts are compared.
    QList<QVariantList> out;
    for (int i = 1; i <= count; ++i)
        out << QVariantList{QStringLiteral("r%1").arg(i)};
    return testing::table({QStringLiteral("name")}, out);
}

using Calls = QList<QPair<int, int>>; // (page, total)

} // namespace

class TestRunProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void layoutReportsEachPageAndKeepsThem_data();
    void layoutReportsEachPageAndKeepsThem();
    void dialogAppearsAfterAMomentAndFollowsTheRun();
    void runFromTheCoursesPageShowsProgress_data();
    void runFromTheCoursesPageShowsProgress();
};

void TestRunProgress::cleanup()
{
    // Both settings are static and outlast a test. cleanup() also runs after a failed check, which
    // leaves the test early, and so drops the pointer to a presenter that was a local there.
    RunProgressDialog::setShowAfter(500ms);
    PreviewPresenter::install(nullptr);
}

void TestRunProgress::layoutReportsEachPageAndKeepsThem_data()
{
    QTest::addColumn<bool>("printsTotal");
    QTest::addColumn<Calls>("calls");
    // The test lays out ten rows, which fill pages of 4, 4 and 2, with one call for each page. A
    // total of 0 means that it is not known.
    QTest::newRow("one pass") << false << Calls{{1, 0}, {2, 0}, {3, 0}};
    // the counting pass knows no total yet
    QTest::newRow("counting pass first")
        << true << Calls{{1, 0}, {2, 0}, {3, 0}, {1, 3}, {2, 3}, {3, 3}};
}

void TestRunProgress::layoutReportsEachPageAndKeepsThem()
{
    QFETCH(bool, printsTotal);
    QFETCH(Calls, calls);
    const testing::Data data{{QStringLiteral("Q"), rows(10)}};
    // Laid out with no progress callback, as the measure for the run that has one.
    const Pages plain = testing::run(pagedTemplate(printsTotal), data);

    ReportEngine engine;
    testing::load(engine, pagedTemplate(printsTotal), data);
    Calls seen;
    const Pages& pages = engine.prepare([&](int page, int total) { seen.append({page, total}); });
    QCOMPARE(seen, calls);
    QCOMPARE(pages.size(), plain.size());
    for (size_t i = 0; i < pages.size(); ++i)
        QCOMPARE(testing::texts(pages[i]), testing::texts(plain[i]));

    // a progress that throws abandons the preparation
    QVERIFY_THROWS_EXCEPTION(RunCancelled, engine.prepare([](int page, int) {
        if (page == 2)
            throw RunCancelled();
    }));
    // Page 1 was laid out before the throw and three pages stood from the earlier run; neither may
    // remain, or a cancelled run could pass for a short report.
    QVERIFY(engine.pages().empty());
}

void TestRunProgress::dialogAppearsAfterAMomentAndFollowsTheRun()
{
    QWidget parent;
    {
        // With an hour to wait, the steps must leave dialog() null and not just hidden.
        RunProgressDialog::setShowAfter(1h);
        RunProgressDialog quick(&parent, QStringLiteral("Raport"));
        quick.queryStarting(0, 2);
        quick.pageLaidOut(1, 0);
        QVERIFY(!quick.dialog());
    }

    RunProgressDialog::setShowAfter(0ms);
    RunProgressDialog slow(&parent, QStringLiteral("Raport"));
    struct Step {
        std::function<void()> call;
        QString label;
        int value, maximum;
    };
    // The steps run in order on one object. Queries count from 0 and the label from 1, so
    // queryStarting(1, 2) reads "2 z 2" while the bar stands at 1, the number already done. Pages
    // count from 1, so page 2 of 5 sets the bar to 2. With no total the maximum is 0, which Qt
    // draws as a busy bar.
    const Step steps[] = {
        {[&] { slow.queryStarting(0, 2); }, QStringLiteral("Pobieranie danych: zapytanie 1 z 2"), 0, 2},
        {[&] { slow.queryStarting(1, 2); }, QStringLiteral("Pobieranie danych: zapytanie 2 z 2"), 1, 2},
        {[&] { slow.pageLaidOut(3, 0); }, QStringLiteral("Przygotowanie stron: strona 3"), 0, 0}, // busy
        {[&] { slow.pageLaidOut(2, 5); }, QStringLiteral("Przygotowanie stron: strona 2 z 5"), 2, 5},
    };
    for (const Step& step : steps) {
        step.call();
        QProgressDialog* dialog = slow.dialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Raport"));
        QCOMPARE(dialog->labelText(), step.label);
        QCOMPARE(dialog->maximum(), step.maximum);
        QCOMPARE(dialog->value(), step.value);
    }
    // Cancel throws nothing by itself; the next step reported to the dialog raises RunCancelled
    // and so ends the run from inside.
    slow.dialog()->cancel();
    QVERIFY_THROWS_EXCEPTION(RunCancelled, slow.pageLaidOut(3, 5));
}

void TestRunProgress::runFromTheCoursesPageShowsProgress_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("previews");
    QTest::newRow("run to the end") << false
                                    << QStringList{QStringLiteral("Pobieranie danych: zapytanie 1 z 2"),
                                                   QStringLiteral("Pobieranie danych: zapytanie 2 z 2"),
                                                   QStringLiteral("Przygotowanie stron: strona 1")}
                                    << 1;
    // The run must stop before the second query's label is shown, which leaves one label and no
    // preview.
    QTest::newRow("cancelled at the first query")
        << true << QStringList{QStringLiteral("Pobieranie danych: zapytanie 1 z 2")} << 0;
}

void TestRunProgress::runFromTheCoursesPageShowsProgress()
{
    QFETCH(bool, cancel);
    QFETCH(QStringList, labels);
    QFETCH(int, previews);
    // Asked for here and not for the whole class, since the layout and dialog tests use no
    // database.
    ZEP3_REQUIRE_TEST_SERVER();
    ReportsWorkDir work;
    QVERIFY2(work.enter(), qPrintable(work.error()));
    MainWindowSession session(smallFacultyFixture());
    // a department user of department 1
    TMainForm& main = session.logIn(User(QStringLiteral("ola"), 2, 1, 1, 0, 2), 2026, 0);
    QVERIFY(session.show());

    struct Presenter : PreviewPresenter {
        QWidget* main = nullptr;
        int shown = 0, pages = 0, progressLeft = 0;
        void show(QWidget*, const QString&, zep3::reports::PageSource& shownPages) override
        {
            ++shown;
            pages = shownPages.count();
            // Counted while the preview opens, because after the run nobody could tell whether the
            // dialog had closed before it. A cancelled run does not get here; the last check of
            // the test covers that case.
            progressLeft = int(main->findChildren<QProgressDialog*>().size());
        }
    } presenter;
    presenter.main = &main;
    PreviewPresenter::install(&presenter);
    RunProgressDialog::setShowAfter(0ms);
    // the run repaints its dialog at every step: look at it (and cancel) then
    QStringList seen;
    QTimer watch;
    // An interval of 0 fires whenever events are processed, which during the click happens inside
    // the run.
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, &main, [&] {
        auto* dialog = main.findChild<QProgressDialog*>();
        if (!dialog || !dialog->isVisible())
            return;
        // Several ticks may see the same step, so a label equal to the last one is dropped.
        if (seen.isEmpty() || seen.last() != dialog->labelText())
            seen << dialog->labelText();
        // cancel() also hides the dialog, so later ticks stop at the visibility test above.
        if (cancel)
            dialog->cancel();
    });
    watch.start();
    // The click returns when the run is over, so the timer can stop and the results be checked at
    // once.
    QTest::mouseClick(main.findChild<QPushButton*>(QStringLiteral("BtnShowRaportSprawdz")), Qt::LeftButton);
    watch.stop();
    work.leave();

    QCOMPARE(session.boxes().texts(), QStringList());
    QCOMPARE(seen, labels);
    QCOMPARE(presenter.shown, previews);
    QCOMPARE(presenter.pages, previews); // the data-check report is one page here
    QCOMPARE(presenter.progressLeft, 0); // closed before the preview opens
    QVERIFY(main.findChildren<QProgressDialog*>().isEmpty());
}

QTEST_MAIN(TestRunProgress)
#include "tst_runprogress.moc"
