// The preview window: navigation, zoom and find over prepared pages; export
// through the file dialog, printing through the printer dialog and page
// setup, all answered by a fake; a failure becomes one error box.
#include "FakePreviewDialogs.h"
#include "ReportFixtures.h"

#include "reports/engine/PageWindow.h"
#include "reports/engine/preview/PageProgressDialog.h"
#include "reports/engine/preview/ReportPreview.h"
#include "reports/page/PreviewDialog.h"
#include "support/ScopedMessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolButton>

using namespace zep3::reports;

namespace {

// Given to the preview window; the tests expect it back as the suggested export name, with .pdf or
// .xlsx added, and as the document name of a print job.
const QString caption = QStringLiteral("Sprawdź pokrycie godzin");

// A4 portrait, one row a page
const QString threePages = QStringLiteral(R"(<report name="podglad">
  <datasets><dataset alias="Q"/></datasets>
  <page size="A4" orientation="portrait" margins="10">
    <data name="MasterData1" alias="Q" height="250">
      <text width="90" height="10" text="[Q.&quot;name&quot;]"/>
      <text x="90" width="30" height="10" text="[Q.&quot;hours&quot;]"/>
    </data>
  </page>
</report>)");

// Runs a tool and gives its output. A tool that does not start, takes over 30 seconds or exits
// with an error gives a text with its name instead, so the caller's comparison fails.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "Pages: 3", "Page size: 595.276 x 841.89 pts (A4)" -> (3, "595.276 x 841.89")
std::pair<int, QString> pdfPages(const QString& file)
{
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    int pages = 0;
    QString size;
    for (const QString& line : info.split(u'\n')) {
        // The six characters of the label are cut off: "Pages:   3" leaves "3" after trimming. The
        // text of a failed run has no such line, and the result is then (0, ""), which no test
        // expects.
        if (line.startsWith(QLatin1String("Pages:")))
            pages = line.mid(6).trimmed().toInt();
        if (line.startsWith(QLatin1String("Page size:")))
            size = line.mid(10).trimmed().section(QStringLiteral(" pts"), 0, 0);
    }
    return {pages, size};
}

QString pdfFirstPageText(const QString& file)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                             QStringLiteral("1"), file, QStringLiteral("-")});
}

// texts and numbers of the first sheet, as openpyxl reads them
QString xlsxCells(const QString& file)
{
    // repr() keeps the types apart: the number 30 comes out as 30, a text would come out as '30'
    // in quotes. Sorting makes the result independent of where the cells stand; a quote sorts
    // before digits, so texts come ahead of numbers.
    return run(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import openpyxl,sys\n"
                               "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                               "print(sorted(repr(c.value) for r in ws.iter_rows() for c in r\n"
                               "             if c.value is not None))\n"),
                file})
        .trimmed();
}

} // namespace

// Drives a real PreviewWindow through its actions and child widgets, found by object name. The
// report is prepared once, in initTestCase(), and shared; the window and the output folder are new
// for each test, so page, zoom and written files do not carry over. The window is given pages_,
// and pages_ is given engine_; members are destroyed from the last declared to the first, so each
// goes before what it was built on.
class TestPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void navigatesZoomsAndFinds();
    void exportsThroughTheFileDialog_data();
    void exportsThroughTheFileDialog();
    void printsThroughThePrinterDialog_data();
    void printsThroughThePrinterDialog();
    void aFailureShowsOneErrorBoxAndNothingElse_data();
    void aFailureShowsOneErrorBoxAndNothingElse();
    void aStoppedExportOrPrintLeavesNoFile_data();
    void aStoppedExportOrPrintLeavesNoFile();
    void fileDialogsStartInTheDocumentsThenWhereTheUserSaved();
    void aPageWiderThanThePreviewOpensAtItsWidth();

private:
    // The job an action starts, with any modal dialog it runs, is over when this returns. If the
    // action is missing, QVERIFY2 leaves only this helper, and the test goes on, already marked as
    // failed.
    void trigger(const QString& action) const
    {
        auto* a = window_->findChild<QAction*>(action);
        QVERIFY2(a, qPrintable(action));
        a->trigger();
    }
    // Sorted by name and with folders included, so it can be compared to a fixed list.
    QStringList files() const { return QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    ReportEngine engine_;
    // one page held at a time: every step, find, print and export lays
    // pages out again
    std::unique_ptr<PageWindow> pages_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<PreviewWindow> window_;
};

void TestPreview::initTestCase()
{
    // Three rows on a template that takes one row a page give the pages the tests count on:
    // Elektrotechnika, Mechanika and Sumarycznie at the indexes 0, 1 and 2.
    testing::load(engine_, threePages,
                  {{QStringLiteral("Q"), testing::table({QStringLiteral("name"), QStringLiteral("hours")},
                                                        {{QStringLiteral("Elektrotechnika"), 30},
                                                         {QStringLiteral("Mechanika"), 45},
                                                         {QStringLiteral("Sumarycznie: plan - osoby"), 60}})}});
    QCOMPARE(engine_.prepare().size(), size_t(3));
    pages_ = std::make_unique<PageWindow>(engine_, 1);
}

void TestPreview::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    window_ = std::make_unique<PreviewWindow>(nullptr, caption, *pages_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestPreview::cleanup()
{
    window_.reset();
    dir_.reset();
}

void TestPreview::navigatesZoomsAndFinds()
{
    ReportPreview& preview = *window_->preview();
    auto button = [&](const char* name) { return preview.findChild<QToolButton*>(QString::fromLatin1(name)); };
    auto* pageBox = preview.findChild<QSpinBox*>(QStringLiteral("pageBox"));
    // currentPage() counts from 0, the page box from 1: index 1 shows as 2 below.
    QCOMPARE(preview.currentPage(), 0);
    QCOMPARE(preview.findChild<QLabel*>(QStringLiteral("pageCount"))->text().trimmed(), QStringLiteral("z 3"));
    QVERIFY(!button("buttonFirst")->isEnabled() && !button("buttonPrevious")->isEnabled());
    button("buttonNext")->click();
    QCOMPARE(preview.currentPage(), 1);
    QCOMPARE(pageBox->value(), 2);
    button("buttonLast")->click();
    QCOMPARE(preview.currentPage(), 2);
    QVERIFY(!button("buttonNext")->isEnabled() && !button("buttonLast")->isEnabled());
    button("buttonPrevious")->click();
    QCOMPARE(preview.currentPage(), 1);
    pageBox->setValue(1);
    QCOMPARE(preview.currentPage(), 0);
    // Leaves index 1 as the start for the zoom and find steps below, which both rely on it.
    button("buttonNext")->click();

    // zoom: 100 % at first, then the box's steps, any other value added to the box
    auto* zoomBox = preview.findChild<QComboBox*>(QStringLiteral("zoomBox"));
    QCOMPARE(preview.zoom(), 1.0);
    QCOMPARE(zoomBox->currentText(), QStringLiteral("100 %"));
    // the box is the only zoom indicator: no other control reads "… %"
    for (const QToolButton* b : preview.findChildren<QToolButton*>())
        QVERIFY2(!b->text().contains(QLatin1Char('%')), qPrintable(b->text()));
    button("buttonZoomIn")->click();
    QCOMPARE(preview.zoom(), 1.25);
    // From 1.25 the first click goes to 1.0, the second to 0.75.
    button("buttonZoomOut")->click();
    button("buttonZoomOut")->click();
    QCOMPARE(preview.zoom(), 0.75);
    QCOMPARE(zoomBox->currentText(), QStringLiteral("75 %"));
    // 1.1 is not one of the steps. Zooming in from it goes to the next step above, 1.25, instead
    // of adding a quarter to 1.1.
    preview.setZoom(1.1);
    QCOMPARE(zoomBox->currentText(), QStringLiteral("110 %"));
    button("buttonZoomIn")->click();
    QCOMPARE(preview.zoom(), 1.25);
    button("buttonZoom100")->click();
    QCOMPARE(preview.zoom(), 1.0);
    QCOMPARE(preview.currentPage(), 1); // zoom keeps the page

    // find: a new text from the page shown, then on and round; case ignored
    auto* findEdit = preview.findChild<QLineEdit*>(QStringLiteral("findEdit"));
    // Index 1 is shown and its own text, Mechanika, has an "a", so a new search stays on this
    // page.
    findEdit->setText(QStringLiteral("A"));
    button("buttonFind")->click();
    QCOMPARE(preview.currentPage(), 1); // "Mechanika"
    // "a" after "A" counts as the same search and goes on from the last hit; a new one would have
    // stayed on index 1.
    QVERIFY(preview.findNext(QStringLiteral("a")));
    QCOMPARE(preview.currentPage(), 2); // "Sumarycznie: plan - osoby"
    // "Sumarycznie: plan - osoby" has the letter twice, yet one step leaves it: the hit is the
    // text as a whole, not each place in it.
    QVERIFY(preview.findNext(QStringLiteral("a")));
    QCOMPARE(preview.currentPage(), 0); // round to "Elektrotechnika"
    QVERIFY(preview.findNext(QStringLiteral("PLAN - osoby")));
    QCOMPARE(preview.currentPage(), 2);
    QVERIFY(!preview.findNext(QStringLiteral("nie ma")));
    QCOMPARE(preview.currentPage(), 2);
    QCOMPARE(preview.findChild<QLabel*>(QStringLiteral("findStatus"))->text().trimmed(),
             QStringLiteral("Nie znaleziono"));
}

void TestPreview::exportsThroughTheFileDialog_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("answer"); // empty: cancelled
    QTest::addColumn<QString>("answerFilter");
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QString>("offeredFirst");
    QTest::addColumn<QString>("written");

    const QString pdf = QStringLiteral("PDF (*.pdf)");
    const QString xlsx = QStringLiteral("Excel (XLSX) (*.xlsx)");
    QTest::newRow("PDF, extension from the filter")
        << "actionExport" << "raport" << pdf << caption + ".pdf" << pdf << "raport.pdf";
    // The extension typed wins over the PDF filter still selected, and its capitals are kept in
    // the file name.
    QTest::newRow("XLSX named by the extension typed")
        << "actionExport" << "raport.XLSX" << pdf << caption + ".pdf" << pdf << "raport.XLSX";
    QTest::newRow("XLSX from the format menu")
        << "actionExportXLSX" << "arkusz" << xlsx << caption + ".xlsx" << xlsx << "arkusz.xlsx";
    QTest::newRow("cancelled") << "actionExport" << "" << "" << caption + ".pdf" << pdf << "";
}

void TestPreview::exportsThroughTheFileDialog()
{
    QFETCH(QString, action);
    QFETCH(QString, answer);
    QFETCH(QString, answerFilter);
    QFETCH(QString, suggested);
    QFETCH(QString, offeredFirst);
    QFETCH(QString, written);
    ScopedMessageBoxes boxes;
    FakePreviewDialogs dialogs;
    // Without an answer the fake dialog counts as cancelled: the question is still recorded, but
    // nothing is written and the status bar stays empty.
    if (!answer.isEmpty())
        dialogs.exportAnswer = PreviewDialogs::ExportFile{dir_->filePath(answer), answerFilter};

    trigger(action);

    QCOMPARE(boxes->texts(), QStringList());
    QCOMPARE(dialogs.exportQuestions.size(), 1);
    // Both formats are offered whichever action was used; only the suggested name and the filter
    // selected first differ.
    QCOMPARE(dialogs.exportQuestions[0].suggestedName, suggested);
    QCOMPARE(dialogs.exportQuestions[0].selectedFilter, offeredFirst);
    QCOMPARE(dialogs.exportQuestions[0].filters,
             QStringList({QStringLiteral("PDF (*.pdf)"), QStringLiteral("Excel (XLSX) (*.xlsx)")}));
    QCOMPARE(files(), written.isEmpty() ? QStringList() : QStringList{written});
    // the status bar says where the file went
    const QString status = window_->findChild<QStatusBar*>(QStringLiteral("statusBar"))->currentMessage();
    QCOMPARE(status, written.isEmpty() ? QString()
                                       : QStringLiteral("Zapisano plik ") +
                                             QDir::toNativeSeparators(QFileInfo(dir_->filePath(written)).absoluteFilePath()));
    // endsWith() minds the case, so raport.XLSX takes the spreadsheet branch together with
    // arkusz.xlsx.
    if (written.endsWith(QLatin1String(".pdf"))) {
        QCOMPARE(pdfPages(dir_->filePath(written)).first, 3);
    } else if (!written.isEmpty()) {
        QCOMPARE(xlsxCells(dir_->filePath(written)),
                 QStringLiteral("[\"'Elektrotechnika'\", \"'Mechanika'\", \"'Sumarycznie: plan - osoby'\", '30', "
                                "'45', '60']"));
    }
}

void TestPreview::printsThroughThePrinterDialog_data()
{
    QTest::addColumn<bool>("landscapeSetUp");
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("firstText");

    const QString portrait = QStringLiteral("595 x 842"); // A4 in whole points, as QPrinter writes it
    QTest::newRow("all pages as designed") << false << "all" << 3 << portrait << "Elektrotechnika";
    // Turning the paper swaps its two sides, and the report keeps its three pages.
    QTest::newRow("landscape page setup") << true << "all" << 3 << "842 x 595" << "Elektrotechnika";
    // The test goes one page on before it prints, so the page shown is the second, Mechanika.
    QTest::newRow("the page shown") << false << "current" << 1 << portrait << "Mechanika";
    QTest::newRow("pages 2 to 3") << false << "2-3" << 2 << portrait << "Mechanika";
}

void TestPreview::printsThroughThePrinterDialog()
{
    QFETCH(bool, landscapeSetUp);
    QFETCH(QString, range);
    QFETCH(int, pages);
    QFETCH(QString, size);
    QFETCH(QString, firstText);
    ScopedMessageBoxes boxes;
    FakePreviewDialogs dialogs;
    if (landscapeSetUp)
        dialogs.onPageSetup = [](QPrinter& printer) { printer.setPageOrientation(QPageLayout::Landscape); };
    // Plays the choices made in the printer dialog. For "all" the range of the printer stays
    // untouched. setFromTo() counts from 1, so 2 to 3 are the indexes 1 and 2, and the output
    // begins with Mechanika.
    dialogs.onPrinter = [range](QPrinter& printer) {
        if (range == QLatin1String("current")) {
            printer.setPrintRange(QPrinter::CurrentPage);
        } else if (range == QLatin1String("2-3")) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
        }
    };
    trigger(QStringLiteral("actionPageSetup"));
    QCOMPARE(dialogs.pageSetups, 1);
    trigger(QStringLiteral("actionNext"));

    // the set-up stays for the next print from the same preview
    for (const QString& file : {QStringLiteral("first.pdf"), QStringLiteral("second.pdf")}) {
        // The second round runs no page setup of its own, so its orientation and paper size come
        // from the one made before the loop.
        dialogs.printToPdf = dir_->filePath(file);
        trigger(QStringLiteral("actionPrint"));
        QCOMPARE(boxes->texts(), QStringList());
        // last() needs a list that is not empty, so this check has to come first.
        QVERIFY(!dialogs.printerOrientations.isEmpty() && !dialogs.printedDocuments.isEmpty());
        QCOMPARE(dialogs.printerOrientations.last(), landscapeSetUp ? QPageLayout::Landscape : QPageLayout::Portrait);
        QCOMPARE(dialogs.printedDocuments.last(), caption);
        QCOMPARE(pdfPages(dialogs.printToPdf), std::make_pair(pages, size));
        const QString text = pdfFirstPageText(dialogs.printToPdf);
        QVERIFY2(text.contains(firstText), qPrintable(text));
    }

    dialogs.printToPdf.clear(); // the printer dialog cancelled
    trigger(QStringLiteral("actionPrint"));
    QCOMPARE(files(), QStringList({QStringLiteral("first.pdf"), QStringLiteral("second.pdf")}));
}

void TestPreview::aFailureShowsOneErrorBoxAndNothingElse_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");

    QTest::newRow("PDF into a missing folder") << "actionExport" << "brak/raport.pdf";
    QTest::newRow("XLSX into a missing folder") << "actionExport" << "brak/raport.xlsx";
    // Here the target does exist, but as the folder made at the start of the test.
    QTest::newRow("XLSX onto a folder") << "actionExport" << "katalog.xlsx";
    QTest::newRow("printing into a missing folder") << "actionPrint" << "brak/raport.pdf";
}

void TestPreview::aFailureShowsOneErrorBoxAndNothingElse()
{
    QFETCH(QString, action);
    QFETCH(QString, target);
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("katalog.xlsx")));
    ScopedMessageBoxes boxes;
    FakePreviewDialogs dialogs;
    // Both answers get the target, and the action decides which one is used. The PDF filter stands
    // in the XLSX rows too, since the extension of the name settles the format.
    dialogs.exportAnswer = PreviewDialogs::ExportFile{dir_->filePath(target), QStringLiteral("PDF (*.pdf)")};
    dialogs.printToPdf = dir_->filePath(target);
    // Moves to index 2, so that the last check can tell that the failure left the preview on its
    // page.
    trigger(QStringLiteral("actionLast"));

    trigger(action);

    QCOMPARE(boxes->count(), 1);
    QCOMPARE(boxes->last().kind, RecordingMessageBoxes::Kind::Error);
    QVERIFY2(boxes->last().text.contains(QDir::toNativeSeparators(dir_->filePath(target))),
             qPrintable(boxes->last().text));
    QCOMPARE(boxes->last().parent.data(), static_cast<QWidget*>(window_.get()));
    QCOMPARE(files(), QStringList{QStringLiteral("katalog.xlsx")});
    // A file could also have been left inside the folder that stands in the way of the target.
    QVERIFY(QDir(dir_->filePath(QStringLiteral("katalog.xlsx"))).isEmpty());
    QVERIFY(window_->isVisible());
    QCOMPARE(window_->preview()->currentPage(), 2);
}

void TestPreview::aStoppedExportOrPrintLeavesNoFile_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");

    QTest::newRow("PDF") << "actionExport" << "raport.pdf";
    QTest::newRow("XLSX") << "actionExport" << "raport.xlsx";
    QTest::newRow("printing") << "actionPrint" << "wydruk.pdf";
}

// The pages going out show in a progress dialog; its Cancel stops the job
// at the next page, with no message and no file left behind.
void TestPreview::aStoppedExportOrPrintLeavesNoFile()
{
    QFETCH(QString, action);
    QFETCH(QString, target);
    ScopedMessageBoxes boxes;
    FakePreviewDialogs dialogs;
    dialogs.exportAnswer = PreviewDialogs::ExportFile{dir_->filePath(target), QStringLiteral("PDF (*.pdf)")};
    dialogs.printToPdf = dir_->filePath(target);
    // Lets the progress dialog appear at once; with a delay, three small pages could be out before
    // it shows.
    PageProgressDialog::setShowAfter(std::chrono::milliseconds(0));
    QStringList labels;
    // the user presses Cancel as soon as the dialog is up
    QTimer::singleShot(0, [&labels] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(w); progress && progress->isVisible()) {
                labels << progress->labelText();
                progress->cancel();
            }
    });

    trigger(action);
    // The delay is static and outlives this test, so it is set to 500 ms before the checks, where
    // a failure would return early.
    PageProgressDialog::setShowAfter(std::chrono::milliseconds(500));

    QCOMPARE(labels.size(), 1);
    // Page 1 of 3 shows that Cancel came at the start of the job and not after its last page.
    QVERIFY2(labels[0].endsWith(QStringLiteral(": strona 1 z 3")), qPrintable(labels[0]));
    QCOMPARE(boxes->texts(), QStringList());
    QCOMPARE(files(), QStringList());
}

// Qt's own dialogs, as the program shows them: the export started in the
// program's folder when the user had no documents folder, and printing to a
// file always offered the program's folder.
void TestPreview::fileDialogsStartInTheDocumentsThenWhereTheUserSaved()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Runs on each way out, a failed check included, and before the temporary home is removed,
    // because it is declared after it.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    // On Unix, QDir::homePath() and QStandardPaths go by these variables, so the dialogs see an
    // empty home. No fake dialogs are installed in this test.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
    // Looks at the dialog an action opens, then lets work() close it.
    const auto inDialog = [this](const char* action, const std::function<void(QDialog*)>& work) {
        bool seen = false;
        QTimer poll;
        int tries = 0;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && !seen) {
                // Set before work(), which may handle events itself: a further tick must not call
                // work() a second time.
                seen = true;
                work(dialog);
            }
            // At 20 ms a tick, the 251st gives up after about five seconds. A modal widget still
            // open is then closed, as trigger() would otherwise not return.
            if (seen || ++tries > 250) {
                poll.stop();
                if (!seen && QApplication::activeModalWidget())
                    QApplication::activeModalWidget()->close();
            }
        });
        poll.start(20);
        trigger(QString::fromLatin1(action));
        poll.stop();
        return seen;
    };
    const auto exportFolder = [&] {
        QString folder;
        inDialog("actionExport", [&](QDialog* d) {
            if (auto* files = qobject_cast<QFileDialog*>(d))
                folder = files->directory().absolutePath();
            // Rejecting writes no file, so looking at the folder does not change where the next
            // dialog starts.
            d->reject();
        });
        return folder;
    };
    const auto printToFileName = [&] {
        QString file;
        inDialog("actionPrint", [&](QDialog* d) {
            // The line edit belongs to Qt's print dialog and is found by its object name; without
            // it the result is empty and the caller's check fails.
            if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("filename")))
                file = name->text();
            d->reject();
        });
        return file;
    };
    const QString homePath = QDir(home.path()).absolutePath();
    // no documents folder: the home folder, not the program's
    QCOMPARE(exportFolder(), homePath);
    const QString offeredAtHome = printToFileName();
    QVERIFY2(offeredAtHome.startsWith(homePath + u'/'), qPrintable(offeredAtHome));
    // the documents folder once there is one
    QVERIFY(QDir(homePath).mkdir(QStringLiteral("Documents")));
    const QString documents = homePath + QStringLiteral("/Documents");
    QCOMPARE(exportFolder(), documents);
    const QString offered = printToFileName();
    QVERIFY2(offered.startsWith(documents + u'/'), qPrintable(offered)); // (on X11 followed by the report's name)
    // then where the user saved last
    ScopedMessageBoxes boxes;
    QVERIFY(inDialog("actionExport", [&](QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        // A failed QVERIFY here returns from the lambda only, not from the test.
        QVERIFY(files);
        files->setDirectory(dir_->path()); // the suggested name, in another folder
        // accept() is protected in QFileDialog but public in QDialog; as it is virtual, the call
        // through the base class still runs the file dialog's own version.
        static_cast<QDialog*>(files)->accept(); // as the Save button does
    }));
    QCOMPARE(files(), QStringList{caption + QStringLiteral(".pdf")});
    // The folder of the finished export now comes before the documents folder.
    QCOMPARE(exportFolder(), QDir(dir_->path()).absolutePath());
    QCOMPARE(boxes->texts(), QStringList());
}

// Landscape reports opened cut off on the right at 100 %.
void TestPreview::aPageWiderThanThePreviewOpensAtItsWidth()
{
    QCOMPARE(window_->preview()->zoom(), 1.0); // a portrait page fits as it is
    // An engine of its own, because engine_ with its three pages is shared by the other tests.
    ReportEngine landscape;
    QString text = threePages;
    // Landscape A4 is 210 mm high; less margins of 10 at top and bottom, 190 remain, where a row
    // of 250 would not fit and one of 150 does.
    text.replace(QStringLiteral("orientation=\"portrait\""), QStringLiteral("orientation=\"landscape\""))
        .replace(QStringLiteral("height=\"250\""), QStringLiteral("height=\"150\""));
    testing::load(landscape, text,
                  {{QStringLiteral("Q"), testing::table({QStringLiteral("name"), QStringLiteral("hours")},
                                                        {{QStringLiteral("Elektrotechnika"), 30}})}});
    QCOMPARE(landscape.prepare().size(), size_t(1));
    PageWindow landscapePages(landscape);
    PreviewWindow wide(nullptr, caption, landscapePages);
    wide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wide));
    ReportPreview& preview = *wide.preview();
    QVERIFY2(preview.zoom() < 1.0, qPrintable(QString::number(preview.zoom())));
    auto* view = preview.findChild<QScrollArea*>();
    QVERIFY(view);
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0); // the whole width is shown
    // In numbers: a viewport 800 pixels wide asks for a page wider than 720.
    QVERIFY(view->widget()->width() > view->viewport()->width() * 9 / 10); // and not much less
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
