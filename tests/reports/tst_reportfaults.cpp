/*
 * Clicks the main window's data-check button while one thing around it is broken and checks what
 * the user is left with. init() opens a fresh session on the small faculty fixture for each test
 * and data row, while server_ and dir_ last for the whole class. The tests go through
 * runDataCheck(), which puts a counting presenter in place of the preview and returns the texts of
 * the message boxes. Where a server or template failed, the cause is then removed and the same
 * window must run the report with no box and one preview.
 */
#include "app/TMainForm.h"
#include "common/Sesja.h"
#include "data/TZEPMainDataModule.h"
#include "reports/engine/PageSource.h"
#include "reports/engine/ReportEngine.h"
#include "reports/page/PreviewPresenter.h"
#include "support/Fixtures.h"
#include "support/PrivateServer.h"
#include "support/ReportsWorkDir.h"
#include "support/ScopedMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/TestServer.h"
#include "support/session/MainWindowSession.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <new>
#include <thread>

// A report run from the main window when things around it fail: the server
// gone, the template missing, unreadable, cut short or malformed. Each run
// ends in one message and no preview, and the window goes on working.
class TestReportFaults : public QObject, private MainWindowSession {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void aRunWhileTheServerIsGoneShowsAMessageAndNoPreview();
    void aServerKilledWhileTheRunWaitsForItsQueryShowsAMessageAndNoPreview();
    void aRunOutOfMemoryIsReportedInPolish();
    void aBadTemplateIsNamedWithItsPlace_data();
    void aBadTemplateIsNamedWithItsPlace();

private:
    struct RecordingPresenter : PreviewPresenter {
        int shown = 0;
        void show(QWidget*, const QString&, zep3::reports::PageSource&) override { ++shown; }
    };

    // clicks the courses page's data-check button; the texts of the boxes shown
    QStringList runDataCheck(RecordingPresenter& presenter);

    // Shared by the whole class: a test that kills the server has to start it again, because the
    // next init() opens its session against it.
    std::unique_ptr<PrivateServer> server_;
    QTemporaryDir dir_; // a reports/ of its own, with the faulty templates
    ReportsWorkDir work_;
};

void TestReportFaults::initTestCase()
{
    ZEP3_REQUIRE_TEST_SERVER();
    server_ = std::make_unique<PrivateServer>();
    QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("reports"))));
}

void TestReportFaults::cleanupTestCase()
{
    server_.reset();
}

void TestReportFaults::init()
{
    startSession(smallFacultyFixture());
    logIn(ala(), 2026, 0);
    QVERIFY(show());
    QVERIFY2(work_.enter(), qPrintable(work_.error()));
}

void TestReportFaults::cleanup()
{
    endSession();
    work_.leave();
}

// The presenter is a local of the calling test, so it is installed just around the click and must
// not stay registered after that. The texts are read straight after the click, so the run has to
// finish inside it, message included. A missing button comes back as a text of its own, which
// fails the callers' checks with a readable reason.
QStringList TestReportFaults::runDataCheck(RecordingPresenter& presenter)
{
    ScopedMessageBoxes boxes;
    PreviewPresenter::install(&presenter);
    auto* button = main().findChild<QPushButton*>(QStringLiteral("BtnShowRaportSprawdz"));
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
    PreviewPresenter::install(nullptr);
    return button ? boxes->texts() : QStringList{QStringLiteral("no data-check button")};
}

void TestReportFaults::aRunWhileTheServerIsGoneShowsAMessageAndNoPreview()
{
    server_->kill();
    RecordingPresenter presenter;
    const QStringList shown = runDataCheck(presenter);
    QCOMPARE(presenter.shown, 0);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains(QStringLiteral("serwer"), Qt::CaseInsensitive)
                 || shown[0].contains(QStringLiteral("połącz"), Qt::CaseInsensitive), qPrintable(shown[0]));
    QVERIFY(main().isVisible() && main().isEnabled());

    // once the server is back the same button works again, with no restart of the program
    server_->start();
    QCOMPARE(runDataCheck(presenter), QStringList());
    QCOMPARE(presenter.shown, 1);
}

void TestReportFaults::aServerKilledWhileTheRunWaitsForItsQueryShowsAMessageAndNoPreview()
{
    // Another connection holds a write lock on the courses, so the run's query
    // waits inside the server; the server is killed while it waits.
    enum class Lock { Pending, Held, Refused };
    // lock tells the main thread when it may start the run; queryWaited is read after join() and
    // proves that the kill came in mid-query.
    std::atomic<Lock> lock{Lock::Pending};
    std::atomic<bool> queryWaited{false};
    QString lockError; // written before lock turns Refused
    const ConnectionSettings s = db().settings();
    // The run blocks the main thread inside the click, so the lock, the watching and the kill need
    // a thread of their own. It opens its own connection too, as a QSqlDatabase may be used only
    // in the thread that created it.
    std::thread other([&] {
        const QString name = QStringLiteral("locker");
        {
            // The inner braces end db and its queries before removeDatabase(), which must not be
            // called while the connection is in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            db.setHostName(s.host);
            db.setPort(s.port);
            db.setUserName(s.user);
            db.setPassword(s.password);
            db.setDatabaseName(s.database);
            QSqlQuery q(db);
            if (db.open() && q.exec(QStringLiteral("LOCK TABLES przedmiot WRITE"))) {
                lock = Lock::Held;
                // up to 20 s for the run's query to wait on the lock
                for (int i = 0; i < 400 && !queryWaited; ++i) {
                    // A session held up by the lock shows a state such as "Waiting for table
                    // metadata lock"; the ID test leaves out this connection itself. 400 tries at
                    // 50 ms make the 20 s.
                    QSqlQuery waiting(db);
                    if (waiting.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE "
                                                    "ID <> CONNECTION_ID() AND STATE LIKE 'Waiting for table%'"))
                        && waiting.next() && waiting.value(0).toInt() > 0)
                        queryWaited = true;
                    else
                        QThread::msleep(50);
                }
                // Reached even if no waiting query was seen in that time; the check of queryWaited
                // then fails the test.
                server_->kill();
            } else {
                lockError = db.lastError().text() + u' ' + q.lastError().text();
                lock = Lock::Refused;
            }
        }
        QSqlDatabase::removeDatabase(name);
    });
    const QDeadlineTimer deadline(30000);
    while (lock == Lock::Pending && !deadline.hasExpired())
        QThread::msleep(10);
    if (lock != Lock::Held) {
        // Joined before QFAIL returns from the function: the lambda uses locals by reference, and
        // destroying a thread not yet joined ends the program. After the join lockError can be
        // read without a race.
        other.join();
        QFAIL(qPrintable(QStringLiteral("the courses could not be locked: ") + lockError));
    }
    RecordingPresenter presenter;
    const QStringList shown = runDataCheck(presenter);
    other.join();
    QVERIFY2(queryWaited, "the run's query never waited for the locked table, so the server was killed before it");
    QCOMPARE(presenter.shown, 0);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains(QStringLiteral("serwer"), Qt::CaseInsensitive)
                 || shown[0].contains(QStringLiteral("połącz"), Qt::CaseInsensitive), qPrintable(shown[0]));
    QVERIFY(main().isVisible() && main().isEnabled());
    server_->start();
    QCOMPARE(runDataCheck(presenter), QStringList());
    QCOMPARE(presenter.shown, 1);
}

void TestReportFaults::aRunOutOfMemoryIsReportedInPolish()
{
    // The throw comes from the preview step and has to be caught by the run before it reaches Qt's
    // event handling. This override counts nothing, so the one message is the whole evidence.
    struct Exhausted : RecordingPresenter {
        void show(QWidget*, const QString&, zep3::reports::PageSource&) override { throw std::bad_alloc(); }
    } presenter;
    const QStringList shown = runDataCheck(presenter);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(QStringLiteral("Zabrakło pamięci")), qPrintable(shown[0]));
    QVERIFY(main().isVisible() && main().isEnabled());
}

void TestReportFaults::aBadTemplateIsNamedWithItsPlace_data()
{
    QFile good(ScratchDatabase::sourcePath(QStringLiteral("reports/dataErrors.zrt")));
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray text = good.readAll();
    const qsizetype line5 = [&] {
        qsizetype at = 0;
        for (int i = 0; i < 4; ++i)
            at = text.indexOf('\n', at) + 1;
        return at;
    }();

    QTest::addColumn<QByteArray>("contents"); // empty with isDirectory: a folder of that name
    QTest::addColumn<bool>("isDirectory");
    QTest::addColumn<QString>("place");       // a pattern the message must hold
    QTest::newRow("missing") << QByteArray() << false << QStringLiteral("dataErrors\\.zrt");
    QTest::newRow("unreadable: a folder") << QByteArray() << true << QStringLiteral("dataErrors\\.zrt");
    QTest::newRow("truncated") << text.left(text.size() / 2) << false << QStringLiteral("dataErrors\\.zrt:\\d+:\\d+");
    QTest::newRow("malformed at line 5") << text.left(line5) + "<band <<\n" + text.mid(line5) << false
                                         << QStringLiteral("dataErrors\\.zrt:5:\\d+");
    QTest::newRow("not UTF-8 at line 5") << text.left(line5) + "\xff\n" + text.mid(line5) << false
                                         << QStringLiteral("dataErrors\\.zrt:5:1");
    // Differs from "missing" by its tag and not by its data: here a file of length 0 is written.
    QTest::newRow("empty") << QByteArray("") << false << QStringLiteral("dataErrors\\.zrt:\\d+:\\d+");
}

void TestReportFaults::aBadTemplateIsNamedWithItsPlace()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, isDirectory);
    QFETCH(QString, place);
    const QString path = dir_.filePath(QStringLiteral("reports/dataErrors.zrt"));
    // dir_ outlives the rows, so whatever the last one left is removed first; one call takes a
    // file, the other a folder.
    QFile::remove(path);
    QDir(path).removeRecursively();
    if (isDirectory)
        QVERIFY(QDir().mkpath(path));
    else if (QTest::currentDataTag() != QByteArray("missing")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(contents) == contents.size());
    }
    // The run looks for its template under the current directory, so this turns it from the one
    // work_ entered to the copy under dir_.
    QDir::setCurrent(dir_.path());

    RecordingPresenter presenter;
    const QStringList shown = runDataCheck(presenter);
    QCOMPARE(presenter.shown, 0);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(QRegularExpression(place).match(shown[0]).hasMatch(), qPrintable(shown[0]));

    // the program goes on: with the template mended the same window runs the report
    QDir(path).removeRecursively();
    // QFile::copy() does not overwrite, so the row's file or folder has to go first.
    QFile::remove(path);
    QVERIFY(QFile::copy(ScratchDatabase::sourcePath(QStringLiteral("reports/dataErrors.zrt")), path));
    QCOMPARE(runDataCheck(presenter), QStringList());
    QCOMPARE(presenter.shown, 1);
}

QTEST_MAIN(TestReportFaults)
#include "tst_reportfaults.moc"
