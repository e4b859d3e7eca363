/*
 * Checks the reports czesc-a, czesc-b and czesc-d by their finished output rather than by the
 * queries behind them. One path clicks the buttons of the reports page while a recording presenter
 * stands in for the preview. The other runs the batch tool inside this process and reads back its
 * PDF text or its JSON. Before each test and data row init() builds a fresh scratch database and a
 * config file pointing to it, and the batch runs reach the database through that file. The
 * expected figures are tied together across the reports, so a change to the fixture can move
 * several of them.
 */
#include "TeachingFixture.h"

#include "common/Sesja.h"
#include "data/DatabaseConnection.h"
#include "data/TZEPMainDataModule.h"
#include "reports/batch/BatchReport.h"
#include "reports/engine/PageSource.h"
#include "reports/page/PreviewPresenter.h"
#include "reports/page/TabSheetRaporty.h"
#include "reports/run/TZEPRaportyDataModule.h"
#include "support/ConfigFile.h"
#include "support/ReportsWorkDir.h"
#include "support/ScopedMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/TestServer.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Parts A, B and D of the statement on the execution of teaching tasks run
// end to end on a faculty built for their cases: from the reports page into
// the preview, and from the batch tool into PDF files read with pdftotext.
class TestTeachingReportsRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void buttonsPreviewTheReportsAndPartDReleasesItsConnection();
    void printedText_data();
    void printedText();
    void partDDataJsonHoldsItsFigures();

private:
    // Takes the place of the preview while installed. show() notes the caption and the page count,
    // runs onShow as long as the preview counts as open, and then returns, which the caller sees
    // as the preview being closed. It keeps no reference to the pages, so only what is copied here
    // can be checked afterwards.
    struct RecordingPresenter : PreviewPresenter {
        QStringList captions;
        QList<int> pages;
        std::function<void()> onShow;
        void show(QWidget*, const QString& caption, zep3::reports::PageSource& shown) override
        {
            captions << caption;
            pages << shown.count();
            if (onShow)
                onShow();
        }
    };

    int runBatch(const char* report, int semestr, const QString& login, const QStringList& extra, QString* err);
    QString printed(const char* report, int semestr, const QString& login);

    std::unique_ptr<ScratchDatabase> db_;
    ReportsWorkDir dir_;
    QString config_;
};

void TestTeachingReportsRun::initTestCase()
{
    ZEP3_REQUIRE_TEST_SERVER();
    // Entered once for the whole run; the config file, the PDFs and the JSON file all take their
    // paths from this directory.
    QVERIFY2(dir_.enter(), qPrintable(dir_.error()));
}

void TestTeachingReportsRun::init()
{
    // Built anew for each test and each data row, so the UPDATE in the preview test cannot reach
    // the printed figures. The second user belongs to faculty 3 and serves the row without
    // courses. Both users share one password, which lets runBatch() give the same answer for
    // either login.
    db_ = std::make_unique<ScratchDatabase>(teachingFacultyFixture() + QStringLiteral(
        "INSERT INTO users (idUser, username, password, password_hash, idWydzial, idZaklad, rola) VALUES "
        "(1, 'ala', 'tajne', '', 1, 1, 1), (2, 'pusty', 'tajne', '', 3, 1, 1);"));
    // Written after the database is made, because its settings go into the file. The name stays
    // the same, so each test replaces the settings of the one before.
    config_ = dir_.filePath(QStringLiteral("zep3.ini"));
    QVERIFY(writeConfigFile(config_, db_->settings()));
}

// Releases the database before the next init(). Without this the assignment there would build the
// new one while the old one still existed.
void TestTeachingReportsRun::cleanup() { db_.reset(); }

// Runs the batch tool as a function call with the command line it would get from a shell, the year
// fixed at 2026. Returns its exit code and hands its error text to the caller through err, which
// must not be null. What it writes to the output stream is dropped.
int TestTeachingReportsRun::runBatch(const char* report, int semestr, const QString& login, const QStringList& extra,
                                     QString* err)
{
    QString out, errors;
    QTextStream o(&out), e(&errors);
    const QStringList args{QStringLiteral("zep3-report"), QStringLiteral("--config"),    config_,
                           QStringLiteral("--login"),     login,                         QStringLiteral("--password-stdin"),
                           QStringLiteral("--year"),      QStringLiteral("2026"),        QStringLiteral("--semester"),
                           QString::number(semestr),      QStringLiteral("--report"),    QString::fromLatin1(report)};
    // The callback answers in place of standard input, so --password-stdin does not wait for
    // anyone to type.
    const int code = BatchReport::run(args + extra, [] { return QStringLiteral("tajne"); }, o, e);
    // QTextStream buffers what it writes; without the flush the string copied next could lack the
    // end of the message.
    e.flush();
    *err = errors;
    return code;
}

// the PDF's text, each line with its runs of blanks made one
QString TestTeachingReportsRun::printed(const char* report, int semestr, const QString& login)
{
    const QString pdf = dir_.filePath(QStringLiteral("%1-%2.pdf").arg(QLatin1String(report)).arg(semestr));
    QString err;
    // A failed run gives an empty string, which printedText() rejects, and the tool's own message
    // goes to the test log.
    const int code = runBatch(report, semestr, login, {QStringLiteral("--output"), pdf}, &err);
    if (code != 0) {
        qWarning("%s", qPrintable(err));
        return {};
    }
    QProcess text;
    // The closing dash sends the text to standard output, and -layout keeps the cells of one table
    // row on one line, which the expected parts rely on. If pdftotext does not start or end in
    // time, the message returned takes the place of the text, so the first missing part prints it
    // as the reason.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForStarted(5000))
        return QStringLiteral("pdftotext did not start (scripts/setup installs it)");
    if (!text.waitForFinished(30000))
        return QStringLiteral("pdftotext did not end within 30 s");
    QStringList lines;
    // Blank lines are dropped and runs of blanks joined, so expected parts hold single spaces and
    // do not depend on column widths. A part written as "\nRazem\n" matches only a line that holds
    // nothing else.
    for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    return lines.join(u'\n');
}

void TestTeachingReportsRun::buttonsPreviewTheReportsAndPartDReleasesItsConnection()
{
    TZEPMainDataModule dm(db_->settings());
    ScopedMessageBoxes boxes;
    RecordingPresenter presenter;
    // The presenter is a local object, so the pointer has to be taken back with install(nullptr)
    // before this function ends.
    PreviewPresenter::install(&presenter);
    // Declared before the page, and so destroyed after it, since the page is given its address.
    // The last argument, 0, is the winter semester, as the captions below show.
    const Sesja sesja(User(QStringLiteral("ala"), 1, 1, 1, 0, 1), 2026, 0);
    TabSheetRaporty page;
    page.setSesja(&sesja);
    page.resize(1000, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    bool openDuringPreview = false;
    qlonglong firstSession = 0;
    // Runs inside show(). The flag is set afresh by each preview, so after the loop it tells about
    // part D, the last one clicked. The session id is kept from the first preview that finds an
    // open connection and not overwritten later.
    presenter.onShow = [&] {
        TZEPRaportyDataModule* module = page.ZEPRaportyDataModule();
        openDuringPreview = module && module->SQLConnectionRaporty() && module->SQLConnectionRaporty()->isOpen();
        if (openDuringPreview && !firstSession)
            firstSession = module->SQLConnectionRaporty()->serverSessionId();
    };
    for (const char* name : {"ButtonShowRaportCzA", "ButtonShowRaportCzB", "ButtonShowRaportCzD"}) {
        auto* button = page.findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(button && button->isEnabled(), name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(boxes->texts(), QStringList());
    QCOMPARE(presenter.captions, (QStringList{QStringLiteral("Część A 2026 zimowy"),
                                              QStringLiteral("Część B 2026 zimowy"),
                                              QStringLiteral("Część D 2026 zimowy")}));
    // The same page counts appear in the printed text: "str 1/2" for part A, "str 1/1" for part B
    // and "str. 1/2" for part D.
    QCOMPARE(presenter.pages, (QList<int>{2, 1, 2}));
    // part D ran on a connection of its own, released when the preview closed
    QVERIFY(openDuringPreview);
    // Different server session ids show that the report did not borrow the main data module's
    // connection.
    QVERIFY(firstSession != dm.LOCALZEP().serverSessionId());
    TZEPRaportyDataModule* first = page.ZEPRaportyDataModule();
    QVERIFY(first && !first->SQLConnectionRaporty());
    // The results must stay readable after the connection is gone. The four rows are the position
    // and title pairs of part D, three for adiunkci and one for asystenci.
    QCOMPARE(first->results().alias(QStringLiteral("reportDB"))->rows.size(), size_t(4));

    // the next run has a new module and sees the data as they are now
    db_->run(QStringLiteral("UPDATE osoba SET nieobecnosci_zima = 10 WHERE idOsoba = 8;"));
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("ButtonShowRaportCzD")), Qt::LeftButton);
    PreviewPresenter::install(nullptr);
    QVERIFY(openDuringPreview);
    // The module is asked of the page again, because the pointer in first belongs to the earlier
    // run. The changed person adds no row, so the count stays 4 and only the figure in the first
    // row tells that the data were read anew.
    QCOMPARE(page.ZEPRaportyDataModule()->results().alias(QStringLiteral("reportDB"))->rows.size(), size_t(4));
    QCOMPARE(page.ZEPRaportyDataModule()->results().alias(QStringLiteral("reportDB"))->rows.at(0).at(5).toInt(), 2);
}

void TestTeachingReportsRun::printedText_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("semestr");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QStringList>("inOrder"); // each part of a line, in this order
    QTest::addColumn<QStringList>("absent");

    // The totals build up by level: s/WF is 60 + 1,00 = 61,00 and s/WM 90 + 17,00 = 107,00,
    // together 168,00 for s/1. With 126,12 for s/2 and 10 for s/3 the kind comes to 304,12. Group
    // a prints 20 hours but a total of 0,00, so the closing line's parts, 265 + 66 + 20 + 10 + 8 +
    // 52,12 = 421,12, stand 20 above its printed 401,12.
    QTest::newRow("A winter") << "czesc-a" << 0 << "ala"
        << QStringList{
               "Instytut Sprawozdanie z wykonania zadań dydaktycznych",
               "w semestrze zimowym roku akademickiego 2026/2027 (Część A)",
               "Wydział: Wydział Fizyki",
               "* WSP - kolumny 14a;17a;20a;23a;26a; - zalecane do stosowania",
               "Grupa: a",
               "1 2 3 4 5 5a 6 7 8 9 10 11 12 13 14 14a 15 16 17 17a 18 19 20 20a 21 22 23 23a 24 25 26 26a 27 28",
               "1 Physics WF 1 1 20 0 0 0 30 1 20 1,00", // empty LK hours, increase and total
               "Razem dla: a/WF 20 0 0 0 0 0,00 0,00",
               "Razem dla: a/1", "Razem dla: a 20",
               // two faculty subtotals, then the level's, then the kind's
               "1 Algebra WF 1 1 30", "2 Analiza WF 1 1 30",
               "Razem dla: s/WF 60 0 0 0 0 1,00 61,00",
               "1 Bazy danych WM", "2 Chemia WM 1 1 30 0 0 0 0 210 2 60 1,00",
               "Razem dla: s/WM 90 0 0 0 0 17,00 107,00",
               "Razem dla: s/1 150 0 0 0 0 18,00 168,00",
               "str 1/2",
               "Instytut Sprawozdanie z wykonania zadań dydaktycznych", // on the next page too
               "Grupa: s",
               "Razem dla: s/2 75 31 0 0 0 20,12 126,12",
               "1 Termodynamika WF 5 3 10",
               "Razem dla: s/3 10", "Razem dla: s 235 31 0 0 0 38,12 304,12",
               "1 Kurs WF 1 1 0 0 0 10 0",
               "Razem dla: x 0 0 0 10 0 0,00 10,00",
               "Razem 235 66 10 10 4 265 66 20 10 8 52,12 401,12",
               "Sporządził:", "Podpis i pieczęć Dziekana DSS weryfikacja Podpis i pieczęć Rektora",
               "str 2/2"}
        << QStringList{"Sieci", "Elektronika", "Obce"};
    // With no courses the closing line has empty cells, so only the bare word is left of it. A
    // zero printed there would be caught by the absent part.
    QTest::newRow("A without courses") << "czesc-a" << 0 << "pusty"
        << QStringList{"Wydział: Wydział Pusty", "Liczba godzin wg planu", "\nRazem\n", "str 1/1"}
        << QStringList{"Razem 0"};

    // Column 10 adds up columns 5 to 9a. Fik has 30 + 10 + 70 = 110 against a duty of 100, so
    // 10,00 over in column 13; Gil has 20 + 4 + 66 = 90, so 10,00 short in column 14. The group
    // total keeps both instead of setting one off against the other. The last Razem line covers
    // the whole report, 3 x 240 + 200 = 920, while carrying the last group's label.
    QTest::newRow("B winter") << "czesc-b" << 0 << "ala"
        << QStringList{
               "Jednostka: Sprawozdanie z wykonania zadań dydaktycznych",
               "w semestrze zimowym roku akademickiego 2026/2027 (Część B)",
               "Wydział: Wydział Fizyki",
               "1 2 3 4 5 6 7 8 9 9a 10 11 12 13 14 15",
               // columns 11 and 12 print 0 in a winter run
               "1 Adamski Jan adiunkt / dr 240 30 30 0 0,00 100 80 240,00 0,00 0,00 0,00 0,00 urlop",
               "Razem adiunkt / dr 240 30 30 0 0,00 100 80 240,00 0,00 0,00 0,00 0,00",
               "1 Cichy Piotr adiunkt / mgr 240 15 1 0 2,62 0 0 18,62 0,00 0,00 0,00 221,38",
               "1 Bąk Anna adiunkt / dr hab. 240 15 0 0 2,50 0 0 17,50 0,00 0,00 0,00 222,50",
               "1 Fik Ola asystent / mgr 100 0 30 0 10,00 70 0 110,00 0,00 0,00 10,00 0,00",
               "2 Gil Adam asystent / mgr 100 0 0 20 4,00 0 66 90,00 0,00 0,00 0,00 10,00",
               "Razem asystent / mgr 200 0 30 20 14,00 70 66 200,00 0,00 0,00 10,00 10,00",
               "Razem asystent / mgr 920 60 61 20 19,12 170 146 476,12 0,00 0,00 10,00 453,88",
               "str 1/1"}
        << QStringList{"Dudek", "Elf", "Hoża", "Obcy"};
    // Adamski's columns 5 to 9a are 0 in summer, yet column 10 still reads 240,00, and column 12
    // now holds 240,00 where the winter run printed 0. Dudek, absent in winter, must appear here.
    QTest::newRow("B summer") << "czesc-b" << 1 << "ala"
        << QStringList{"w semestrze letnim roku akademickiego 2026/2027 (Część B)", "Dudek Ewa",
                       "1 Adamski Jan adiunkt / dr 240 0 0 0 0,00 0 0 240,00 0,00 240,00 0,00 0,00 urlop"}
        << QStringList{"Elf", "Hoża"};

    // Part A's lines add up to Ogółem: 357,12 + 54,00 leaves 10,00 of the 421,12, the figure group
    // x has in part A. Part B's lines repeat the closing figures of the B winter row: 720 + 200 =
    // 920 of duty and 276,12 + 200,00 = 476,12 done. The 453,88 short less the 10,00 over is again
    // 920 - 476,12 = 443,88.
    QTest::newRow("D winter") << "czesc-d" << 0 << "ala"
        << QStringList{
               "CZĘŚĆ D - SPRAWOZDANIE Z WYKONANIA ZADAŃ DYDAKTYCZNYCH", "Wydział: Wydział Fizyki",
               "w semestrze zimowym roku akademickiego 2026/2027",
               "Według części A Według części A",
               "w języku polskim pierwszego stopnia 170 0 0 0 0 18,00 188,00 0",
               "w języku polskim drugiego stopnia 75 31 0 0 0 20,12 126,12 0",
               "w języku polskim 255 31 0 0 0 38,12 324,12 146 wieczorowych 0 20 0 0 0 10,00 30,00 0",
               "w języku angielskim drugiego stopnia 0", // no course: empty cells
               "doktoranckich 10 0 0 0 0 0,00 10,00 0",
               "uzupełniające - płatne przez Rektora 0 5 0 0 8 0,00 13,00 0 Razem 0 20 20 0 0 14,00 54,00 0",
               "Łącznie dotowane 285 46 0 0 8 38,12 357,12 146",
               "Ogółem cz. A 285 66 20 10 8 52,12 421,12 146",
               "Łącznie niedotowanych 0 20 20 0 0 14,00 54,00 0",
               "str. 1/2",
               "Według części B",
               "adiunkci dr 1 240 30 30 0 0,00 100 80 240,00 0,00 0,00 0,00 0,00",
               "dr hab. 1 240 15 0 0 2,50 0 0 17,50 0,00 0,00 0,00 222,50",
               "mgr 1 240 15 1 0 2,62 0 0 18,62 0,00 0,00 0,00 221,38",
               "Łącznie wszyscy nauczyciele akademiccy AK: 3 720 60 31 0 5,12 100 80 276,12 0,00 0,00 0,00 443,88",
               // one person 10 over, one 10 under the duty
               "asystenci mgr 2 200 0 30 20 14,00 70 66 200,00 0,00 0,00 10,00 10,00",
               "Łącznie AK: 2 200 0 30 20 14,00 70 66 200,00 0,00 0,00 10,00 10,00",
               "Ogólnie część B: 5 920 60 61 20 19,12 170 146 476,12 0,00 0,00 10,00 453,88",
               "str. 2/2"}
        << QStringList{"profesorowie zwyczajni"};
}

void TestTeachingReportsRun::printedText()
{
    QFETCH(QString, report);
    QFETCH(int, semestr);
    QFETCH(QString, login);
    QFETCH(QStringList, inOrder);
    QFETCH(QStringList, absent);
    const QString text = printed(report.toLatin1().constData(), semestr, login);
    QVERIFY(!text.isEmpty());
    qsizetype at = 0;
    for (const QString& part : inOrder) {
        // Each search starts one character past the start of the last match, so a part listed
        // twice must occur twice: the heading after "str 1/2" has to be the one on the second
        // page. A match may begin in the middle of a line and end before the line does.
        const qsizetype found = text.indexOf(part, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("missing after position %1: %2\n%3").arg(at).arg(part, text)));
        at = found + 1;
    }
    for (const QString& part : absent)
        QVERIFY2(!text.contains(part), qPrintable(part));
    if (report == QLatin1String("czesc-d"))
        QCOMPARE(text.count(QStringLiteral("adiunkci")), 1); // three categories, one position
}

void TestTeachingReportsRun::partDDataJsonHoldsItsFigures()
{
    const QString json = dir_.filePath(QStringLiteral("d.json"));
    QString err;
    QCOMPARE(runBatch("czesc-d", 0, QStringLiteral("ala"), {QStringLiteral("--data-json"), json}, &err), 0);
    QFile file(json);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject aliases = root.value(QStringLiteral("aliases")).toObject();
    const auto rows = [&](const char* alias) {
        return aliases.value(QString::fromLatin1(alias)).toObject().value(QStringLiteral("rows")).toArray();
    };
    // Finds the cell by column name, as the rows are plain arrays. An unknown name gives index -1,
    // and the undefined value there reads as 0, so the comparisons below, all with figures other
    // than 0, fail on a missing column.
    const auto number = [&](const char* alias, int row, const char* column) {
        const QJsonArray columns =
            aliases.value(QString::fromLatin1(alias)).toObject().value(QStringLiteral("columns")).toArray();
        return rows(alias).at(row).toArray().at(columns.toVariantList().indexOf(QString::fromLatin1(column))).toDouble();
    };
    // These are figures of the D winter printout: 421,12 from Ogółem cz. A, 255 and 146 from the
    // line "w języku polskim".
    QCOMPARE(number("DBXQuery14", 0, "totwsp"), 421.12);
    QCOMPARE(number("DBXQuery4", 0, "pwgw"), 255.0);
    QCOMPARE(number("DBXQuery47", 0, "nieregularne"), 146.0);
    QVERIFY(rows("DBXQuery6").isEmpty());
    QCOMPARE(rows("reportDB").size(), 4);
    // Row 3 is the asystenci mgr line, with 10 over and 10 short at once.
    QCOMPARE(number("reportDB", 3, "wPonadwymiar"), 10.0);
    QCOMPARE(number("reportDB", 3, "wNiedoca"), 10.0);
}

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included here, after the
// class.
QTEST_MAIN(TestTeachingReportsRun)
#include "tst_teachingreportsrun.moc"
