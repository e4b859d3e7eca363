/*
 * Runs the data-check report on a scratch database in two ways and examines what comes out. One
 * test logs a user into the main window, clicks the report button and lets a presenter record the
 * preview; the other two call the batch tool in this process with a written configuration file.
 * init() has to prepare the work folder, the database and the configuration first, and cleanup()
 * drops the database again. The folder for the configuration and the outputs is shared by the
 * tests, so files written by one are still there for the next.
 */
#include "app/TMainForm.h"
#include "common/Sesja.h"
#include "data/TZEPMainDataModule.h"
#include "reports/batch/BatchReport.h"
#include "reports/engine/PageSource.h"
#include "reports/engine/ReportEngine.h"
#include "reports/page/PreviewPresenter.h"
#include "support/ConfigFile.h"
#include "support/Fixtures.h"
#include "support/ReportsWorkDir.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/TestServer.h"
#include "support/session/MainWindowSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The data-check report run end to end: from the courses page into the
// preview, and from the batch tool into PDF and XLSX files.
class TestDataCheckRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void courseButtonPreviewsTheReportAlsoForADepartmentUser();
    void batchToolWritesPdfAndXlsx();
    void aMissingTemplateStopsTheRunWithItsName();

private:
    // Takes the place of the preview window: notes the caption and the page count while show()
    // runs and opens nothing. Captions add up, so a second preview would show as a second entry,
    // while pages keeps the last count only.
    struct RecordingPresenter : PreviewPresenter {
        QStringList captions;
        int pages = 0;
        void show(QWidget*, const QString& caption, zep3::reports::PageSource& shown) override
        {
            captions << caption;
            pages = shown.count();
        }
    };

    int runBatch(const QStringList& extra, QString* err = nullptr);

    std::unique_ptr<ScratchDatabase> db_;
    QTemporaryDir dir_; // the configuration and the outputs; no templates
    ReportsWorkDir work_;
    QString config_;
};

void TestDataCheckRun::initTestCase()
{
    ZEP3_REQUIRE_TEST_SERVER();
}

void TestDataCheckRun::init()
{
    QVERIFY2(work_.enter(), qPrintable(work_.error()));
    db_ = std::make_unique<ScratchDatabase>(smallFacultyFixture());
    // course 1 loses its lecturer's hours partly: 20 of 30 assigned
    db_->run(QStringLiteral("UPDATE osoba_przedmiot SET w_g = 20 WHERE idPrzedmiot = 1;"));
    // Written anew for each test from the settings of the database just created, so db_ has to
    // exist first.
    config_ = dir_.filePath(QStringLiteral("zep3.ini"));
    QVERIFY(writeConfigFile(config_, db_->settings()));
}

void TestDataCheckRun::cleanup()
{
    db_.reset();
    work_.leave();
}

int TestDataCheckRun::runBatch(const QStringList& extra, QString* err)
{
    QString out, errors;
    QTextStream o(&out), e(&errors);
    // Year 2026 with semester 0 is what the report prints as 2026/2027, winter semester. The tests
    // add their own --output options behind these.
    QStringList args{QStringLiteral("zep3-report"), QStringLiteral("--config"), config_, QStringLiteral("--login"),
                     QStringLiteral("ala"), QStringLiteral("--password-stdin"), QStringLiteral("--year"),
                     QStringLiteral("2026"), QStringLiteral("--semester"), QStringLiteral("0"),
                     QStringLiteral("--report"), QStringLiteral("sprawdz-pokrycie")};
    const int code = BatchReport::run(args + extra, [] { return QStringLiteral("tajne"); }, o, e);
    // A QTextStream on a string may hold text back in its buffer; without the flush, errors could
    // still be empty here.
    e.flush();
    if (err)
        *err = errors;
    return code;
}

void TestDataCheckRun::courseButtonPreviewsTheReportAlsoForADepartmentUser()
{
    MainWindowSession session(*db_);
    RecordingPresenter presenter;
    PreviewPresenter::install(&presenter);
    // a department user of department 1
    TMainForm& main = session.logIn(User(QStringLiteral("ola"), 2, 1, 1, 0, 2), 2026, 0);
    QVERIFY(session.show());
    auto* button = main.findChild<QPushButton*>(QStringLiteral("BtnShowRaportSprawdz"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // Taken out before the comparisons: a failing QCOMPARE returns at once, and the presenter is a
    // local of this method.
    PreviewPresenter::install(nullptr);
    QCOMPARE(session.boxes().texts(), QStringList());
    QCOMPARE(presenter.captions, QStringList{QStringLiteral("Sprawdź pokrycie godzin 2026 zimowy")});
    QCOMPARE(presenter.pages, 1);
}

void TestDataCheckRun::batchToolWritesPdfAndXlsx()
{
    const QString pdf = dir_.filePath(QStringLiteral("check.pdf"));
    const QString xlsx = dir_.filePath(QStringLiteral("check.xlsx"));
    QString err;
    QCOMPARE(runBatch({QStringLiteral("--output"), pdf, QStringLiteral("--output"), xlsx}, &err), 0);
    QVERIFY2(err.isEmpty(), qPrintable(err));

    // The whole listing is compared, hidden entries included, so a temporary file left by either
    // writer would fail here. This relies on init() putting only zep3.ini into dir_ and on the
    // test before this one writing nothing there.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"check.pdf", "check.xlsx", "zep3.ini"}));
    QCOMPARE(work_.written(), QStringList());

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY2(text.waitForStarted(5000), "pdftotext did not start (scripts/setup installs it)");
    QVERIFY(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("Błędy w danych realizacji przedmiotów")), qPrintable(printed));
    QVERIFY(printed.contains(QStringLiteral("w roku 2026/2027 w semestrze zimowym")));
    QVERIFY(printed.contains(QStringLiteral("dla: Wydział Elektryczny")));
    QVERIFY(printed.contains(QStringLiteral("Elektrotechnika")));
    QVERIFY(!printed.contains(QStringLiteral("Mechanika płynów"))); // taught for a faculty that does not exist

    QProcess python;
    // The fixture's UPDATE leaves 20 of 30 hours assigned; both must be in the sheet as numbers,
    // not as text, to print True. The third True needs a cell that reads exactly Elektrotechnika.
    // Error output is appended below, so a traceback shows up in the failed comparison.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl,sys\n"
                                 "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "nums = [c.value for r in ws.iter_rows() for c in r if isinstance(c.value, (int, float))]\n"
                                 "texts = [c.value for r in ws.iter_rows() for c in r if isinstance(c.value, str)]\n"
                                 "print(30 in nums, 20 in nums, any('Elektrotechnika' == t for t in texts))\n"),
                  xlsx});
    QVERIFY(python.waitForFinished(30000));
    const QString problems = QString::fromUtf8(python.readAllStandardError());
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed() + problems, QStringLiteral("True True True"));
}

void TestDataCheckRun::aMissingTemplateStopsTheRunWithItsName()
{
    // Leaves the work folder that init() entered for one that holds no templates.
    QDir::setCurrent(dir_.path());
    const auto entries = [&] { return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    // A listing taken beforehand is the yardstick, as the PDF and XLSX of an earlier test may
    // still lie in dir_.
    const QStringList before = entries();
    QString err;
    QCOMPARE(runBatch({QStringLiteral("--output"), dir_.filePath(QStringLiteral("x.pdf"))}, &err), 6);
    QVERIFY2(err.contains(QStringLiteral("dataErrors.zrt")), qPrintable(err));
    QCOMPARE(entries(), before); // no x.pdf, no temporary file left
}

QTEST_MAIN(TestDataCheckRun)
#include "tst_datacheckrun.moc"
