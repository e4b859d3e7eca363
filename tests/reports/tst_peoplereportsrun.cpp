/*
 * Clicks the report buttons of a reports page that stands alone, without the main window, and
 * reads the texts of the pages that reach the preview. init() builds the chain from the bottom up:
 * work folder, scratch database, data module with the staff data set opened, session, page.
 * cleanup() takes the page down before the data module and the database beneath it. In the tests
 * that click, a recording presenter replaces the preview window and errors are read from recorded
 * message boxes.
 */
#include "PeopleReportsFixture.h"

#include "common/Sesja.h"
#include "data/CachedDataset.h"
#include "data/TZEPMainDataModule.h"
#include "reports/engine/PageSource.h"
#include "reports/page/PreviewPresenter.h"
#include "reports/page/TabSheetRaporty.h"
#include "support/ReportsWorkDir.h"
#include "support/ScopedMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/TestServer.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

// The reports on people run from the reports page: the person choice binds
// for one run only, also when that run fails.
class TestPeopleReportsRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void eachButtonPreviewsItsReport_data();
    void eachButtonPreviewsItsReport();
    void thePersonChosenHoldsForOneRunOnly();
    void personsAreListedAlsoBeforeTheStaffPageWasShown();

private:
    // Keeps the texts of the last preview by page, while captions add up until a test clears them.
    // A run that fails before the preview leaves pages as it was, so only captions tells that
    // nothing was shown.
    struct RecordingPresenter : PreviewPresenter {
        QStringList captions;
        std::vector<QStringList> pages; // the texts of each page of the last preview
        void show(QWidget*, const QString& caption, zep3::reports::PageSource& shown) override
        {
            captions << caption;
            pages.clear();
            shown.forEach(0, [this](int, const zep3::reports::Page& page) {
                QStringList texts;
                for (const auto& item : page.items)
                    texts << item.text;
                pages.push_back(texts);
                // True asks for the next page, so the whole report is walked.
                return true;
            });
        }
    };

    // Gives null when the page has no child of that type and name.
    template <typename T> T* child(const char* name) const { return page_->findChild<T*>(QString::fromLatin1(name)); }

    std::unique_ptr<ScratchDatabase> db_;
    std::unique_ptr<TZEPMainDataModule> dm_;
    std::unique_ptr<Sesja> sesja_;
    std::unique_ptr<TabSheetRaporty> page_;
    QTemporaryDir empty_;
    ReportsWorkDir work_;
};

void TestPeopleReportsRun::initTestCase()
{
    ZEP3_REQUIRE_TEST_SERVER();
}

void TestPeopleReportsRun::init()
{
    QVERIFY2(work_.enter(), qPrintable(work_.error()));
    db_ = std::make_unique<ScratchDatabase>(QString::fromUtf8(peopleReportsFixture));
    dm_ = std::make_unique<TZEPMainDataModule>(db_->settings());
    CachedDataset& staff = dm_->ClientDataSetOsoby();
    // The same year as in the session created below.
    staff.setParam(QStringLiteral("rok"), 2026);
    staff.setParam(QStringLiteral("idWydzial"), 1);
    staff.open();
    sesja_ = std::make_unique<Sesja>(User(QStringLiteral("ala"), 1, 1, 1, 0, 1), 2026, 0);
    page_ = std::make_unique<TabSheetRaporty>();
    page_->setSesja(sesja_.get());
    page_->resize(1000, 800);
    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
}

void TestPeopleReportsRun::cleanup()
{
    // The tests install a local presenter and leave its removal to this line, which is also
    // reached after a failed check.
    PreviewPresenter::install(nullptr);
    work_.leave();
    // sesja_ stays until the next init() replaces it; the page that was given its raw pointer is
    // gone by then.
    page_.reset();
    dm_.reset();
    db_.reset();
}

void TestPeopleReportsRun::eachButtonPreviewsItsReport_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("text");
    // No person is chosen beforehand, so the nine pages are those of the run for everyone.
    QTest::newRow("personal") << "ButtonShowRaportOsobowy" << "Raport osobowy 2026 zimowy" << 9 << "Dla: Kowalski Jan";
    QTest::newRow("contract list") << "ButtonRaportUcpBezos" << "Wykaz osób 2026 zimowy" << 1 << "724,50";
    QTest::newRow("pay order") << "ButtonShowRaportUcpOs" << "Polecenie wypłaty 2026 zimowy" << 2
                               << "Ogółem do wypłaty";
    QTest::newRow("teaching duties") << "ButtonRaportUstalenieObowiazkow" << "Ustalenie obowiązków 2026 zimowy" << 8
                                     << "dr  Jan Kowalski";
}

void TestPeopleReportsRun::eachButtonPreviewsItsReport()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(int, pages);
    QFETCH(QString, text);
    ScopedMessageBoxes boxes;
    RecordingPresenter presenter;
    PreviewPresenter::install(&presenter);
    // The Latin-1 bytes are a temporary that lives to the end of this statement, long enough for
    // child() to turn them into a QString.
    auto* b = child<QPushButton>(button.toLatin1().constData());
    QVERIFY(b);
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(boxes->texts(), QStringList());
    QCOMPARE(presenter.captions, QStringList{caption});
    QCOMPARE(int(presenter.pages.size()), pages);
    bool found = false;
    // QStringList::contains() compares whole strings: an item reading "724,50 zł" would not count
    // as "724,50".
    for (const QStringList& p : presenter.pages)
        found = found || p.contains(text);
    QVERIFY2(found, qPrintable(text));
}

void TestPeopleReportsRun::thePersonChosenHoldsForOneRunOnly()
{
    ScopedMessageBoxes boxes;
    RecordingPresenter presenter;
    PreviewPresenter::install(&presenter);
    auto* run = child<QPushButton>("ButtonShowRaportOsobowy");
    auto* people = child<QComboBox>("DBLComboWybranyRosobowy");

    child<QRadioButton>("RadioBtnWybranyRosobowy")->click();
    people->setCurrentIndex(people->findText(QStringLiteral("Kowalski Jan")));
    // findText() gives -1 for an unknown name, and setting that index clears the choice; this
    // check catches it before the click.
    QVERIFY(people->currentIndex() >= 0);
    QTest::mouseClick(run, Qt::LeftButton);
    QCOMPARE(int(presenter.pages.size()), 1);
    QVERIFY(presenter.pages[0].contains(QStringLiteral("Dla: Kowalski Jan")));

    // a run for the person that fails (no template here) shows its error and nothing else
    QDir::setCurrent(empty_.path());
    presenter.captions.clear();
    QTest::mouseClick(run, Qt::LeftButton);
    QCOMPARE(boxes->texts().size(), 1);
    QVERIFY2(boxes->texts().at(0).contains(QStringLiteral("raportosobowy_b.zrt")), qPrintable(boxes->texts().at(0)));
    QCOMPARE(presenter.captions, QStringList());

    // everyone again: nothing of the person's condition is left
    QVERIFY(work_.enter());
    child<QRadioButton>("RadioBtnWszyscyRosobowy")->click();
    QVERIFY(child<QRadioButton>("RadioBtnWszyscyRosobowy")->isChecked());
    QTest::mouseClick(run, Qt::LeftButton);
    // Still the one box of the failed run, so this run added none. Nine pages instead of one show
    // that everyone is back in the report.
    QCOMPARE(boxes->texts().size(), 1);
    QCOMPARE(presenter.captions.size(), 1);
    QCOMPARE(int(presenter.pages.size()), 9);
}

void TestPeopleReportsRun::personsAreListedAlsoBeforeTheStaffPageWasShown()
{
    // The page from init() was built with the data set open, so a new one is made after closing
    // it. Nothing here opens the data set again: the names have to come about through the page
    // itself.
    page_.reset();
    dm_->ClientDataSetOsoby().close();
    page_ = std::make_unique<TabSheetRaporty>();
    page_->setSesja(sesja_.get());
    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    auto* people = child<QComboBox>("DBLComboWybranyRosobowy");
    QCOMPARE(people->count(), 13); // the faculty's persons of the year
    QVERIFY(people->findText(QStringLiteral("Kowalski Jan")) >= 0);
    QCOMPARE(people->findText(QStringLiteral("Nowak Ewa")), -1); // another faculty's
}

QTEST_MAIN(TestPeopleReportsRun)
#include "tst_peoplereportsrun.moc"
