/*
 * Builds the reports page as a window of its own on a scratch database and reaches its controls by
 * object name. For each test and data row init() makes the chain of database, data module, session
 * and page, and cleanup() takes it down from the page end. One test compares the grid of boxes
 * with a table, another follows the radio buttons, and two driven by data rows start reports with
 * a choice missing or made. A recording presenter stands in for the preview, and
 * ScopedMessageBoxes collects the messages.
 */
#include "common/Sesja.h"
#include "data/CachedDataset.h"
#include "data/TZEPMainDataModule.h"
#include "reports/engine/PageSource.h"
#include "reports/page/PreviewPresenter.h"
#include "reports/page/TabSheetRaporty.h"
#include "support/Fixtures.h"
#include "support/ReportsWorkDir.h"
#include "support/ScopedMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/TestServer.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// The reports page: its boxes and controls, the person and faculty choices,
// and the runs that stop on a missing choice.
class TestReportsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void gridHoldsOneBoxPerReportGroup();
    void personChoiceFollowsTheRadioButtons();
    void aMissingChoiceStopsTheRun_data();
    void aMissingChoiceStopsTheRun();
    void facultyReportsPreviewFromTheirButtons_data();
    void facultyReportsPreviewFromTheirButtons();

private:
    struct RecordingPresenter : PreviewPresenter {
        int shown = 0;
        void show(QWidget*, const QString&, zep3::reports::PageSource&) override { ++shown; }
    };

    // Serves widgets and the grid layout alike, as findChild() searches all QObject children. A
    // name that is not there gives null, with a warning that tells which one.
    template <typename T> T* child(const char* name) const
    {
        T* found = page_->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qWarning("no %s", name);
        return found;
    }

    std::unique_ptr<ScratchDatabase> db_;
    std::unique_ptr<TZEPMainDataModule> dm_;
    std::unique_ptr<Sesja> sesja_;
    // Declared last and so destroyed first, because setSesja() gave it a bare pointer to sesja_.
    std::unique_ptr<TabSheetRaporty> page_;
};

void TestReportsPage::initTestCase()
{
    ZEP3_REQUIRE_TEST_SERVER();
}

void TestReportsPage::init()
{
    db_ = std::make_unique<ScratchDatabase>(smallFacultyFixture());
    dm_ = std::make_unique<TZEPMainDataModule>(db_->settings());
    CachedDataset& staff = dm_->ClientDataSetOsoby();
    // Parameters are set before open(), which runs the query with them; the year is the one the
    // session gets below.
    staff.setParam(QStringLiteral("rok"), 2026);
    staff.setParam(QStringLiteral("idWydzial"), 1);
    staff.open();
    sesja_ = std::make_unique<Sesja>(User(QStringLiteral("ala"), 1, 1, 1, 0, 1), 2026, 0);
    page_ = std::make_unique<TabSheetRaporty>();
    page_->setSesja(sesja_.get());
    // A fixed size, because the grid test measures shares of it. The wait for exposure lets the
    // layout settle before any geometry is read.
    page_->resize(1000, 800);
    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
}

void TestReportsPage::cleanup()
{
    // The page goes first, as it was built on the others. sesja_ may stay: the next init()
    // replaces it when no page points to it any more.
    page_.reset();
    dm_.reset();
    db_.reset();
}

void TestReportsPage::gridHoldsOneBoxPerReportGroup()
{
    struct Box {
        int row, column;
        const char* title;
        QStringList controls; // objectName=caption
    };
    // Controls are compared in the order of the box's child list, so a moved, added or renamed
    // widget shows as a difference. A combo box is neither button nor label and stands with an
    // empty caption, as in "DBLComboWybranyRosobowy=".
    const Box boxes[] = {
        {0, 0, "Raport osobowy",
         {"RadioBtnWszyscyRosobowy=Dla wszystkich", "RadioBtnWybranyRosobowy=Dla osoby wybranej z listy",
          "DBLComboWybranyRosobowy=", "ButtonShowRaportOsobowy=Uruchom raport osobowy"}},
        {0, 1, "Ustalenie obowiązków dydaktycznych", {"ButtonRaportUstalenieObowiazkow=Uruchom raport"}},
        {0, 2, "Raporty UCP",
         {"ButtonRaportUcpBezos=Uruchom raport Wykaz osób", "ButtonShowRaportUcpOs=Uruchom raport Polecenie wypłaty"}},
        {1, 0, "Część A sprawozdania z wykonania zadań dydaktycznych", {"ButtonShowRaportCzA=Uruchom raport Część A"}},
        {1, 1, "Część B sprawozdania z wykonania zadań dydaktycznych", {"ButtonShowRaportCzB=Uruchom raport Część B"}},
        {1, 2, "Część D sprawozdania z wykonania zadań dydaktycznych", {"ButtonShowRaportCzD=Uruchom raport Część D"}},
        {2, 0, "Rozliczenia międzywydziałowe",
         {"LabelDlaWydzialu=Dla wydziału", "DBLComboBoxWydzialyRMW=", "ButtonShowRaportRMW=Uruchom raport RMW",
          "ButtonShowRaportZestZbior=Uruchom rozliczenie zajęć zlecanych"}},
        {2, 1, "Zestawienie zbiorcze dla wydziału realizującego", {"BtnShowRaportZZWR=Uruchom raport"}},
        {2, 2, "Ankietyzacja", {"BtnShowRaportAnkietyzacja=Uruchom raport"}},
    };
    auto* grid = child<QGridLayout>("GridPanelRaportyAll");
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->columnCount(), 3);
    // Each list adds up to 1, because a cell is divided by the sum of the three cells and not by
    // the page. With cells of 980 px in all, the first column should be near 350 px, and the
    // tolerance of 0.005 allows about 5 px for rounding.
    const double widths[] = {0.357, 0.328, 0.315}, heights[] = {0.411, 0.341, 0.248};
    // the cells' shares of the page, spacing left out
    double width = 0, height = 0;
    for (int i = 0; i < 3; ++i) {
        width += grid->cellRect(0, i).width();
        height += grid->cellRect(i, 0).height();
    }
    QCOMPARE(page_->width(), 1000);
    for (const Box& b : boxes) {
        auto* box = qobject_cast<QGroupBox*>(grid->itemAtPosition(b.row, b.column)->widget());
        QVERIFY(box);
        QCOMPARE(box->title(), QString::fromUtf8(b.title));
        const QRect cell = grid->cellRect(b.row, b.column);
        QCOMPARE(box->geometry(), cell);
        QVERIFY2(std::abs(cell.width() / width - widths[b.column]) < 0.005, b.title);
        QVERIFY2(std::abs(cell.height() / height - heights[b.row]) < 0.005, b.title);
        QStringList found;
        // Direct children only, as a combo box has inner widgets that would otherwise enter the
        // list.
        for (QWidget* w : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QString caption;
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                caption = button->text();
            else if (auto* label = qobject_cast<QLabel*>(w))
                caption = label->text();
            found << w->objectName() + u'=' + caption;
        }
        QCOMPARE(found, b.controls);
    }
    // the faculty combo lists every faculty by name
    auto* faculties = child<QComboBox>("DBLComboBoxWydzialyRMW");
    // The item data is the faculty id, which facultyReportsPreviewFromTheirButtons() looks up with
    // findData(2). Nothing is chosen at the start, and aMissingChoiceStopsTheRun() relies on that
    // for its two faculty rows.
    QCOMPARE(faculties->count(), 2);
    QCOMPARE(faculties->itemText(0), QStringLiteral("Wydział Elektryczny"));
    QCOMPARE(faculties->itemData(1).toInt(), 2);
    QCOMPARE(faculties->currentIndex(), -1);
}

void TestReportsPage::personChoiceFollowsTheRadioButtons()
{
    auto* all = child<QRadioButton>("RadioBtnWszyscyRosobowy");
    auto* one = child<QRadioButton>("RadioBtnWybranyRosobowy");
    auto* people = child<QComboBox>("DBLComboWybranyRosobowy");
    QVERIFY(all->isChecked());
    QVERIFY(!people->isEnabled());
    // The list is filled while still disabled, so the radio buttons switch just the access to it;
    // index -1 means that nobody is chosen yet.
    QVERIFY(people->count() > 0);
    QCOMPARE(people->currentIndex(), -1);
    one->click();
    QVERIFY(one->isChecked());
    QVERIFY(people->isEnabled());
    all->click();
    QVERIFY(all->isChecked());
    QVERIFY(!people->isEnabled());
}

void TestReportsPage::aMissingChoiceStopsTheRun_data()
{
    // Handlers are named by text and looked up in the test's map, whose at() throws for an unknown
    // name, so a new row needs an entry there too.
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("message");
    QTest::newRow("personal, one person") << "ButtonShowRaportOsobowyClick" << "Wybierz osobę z listy";
    QTest::newRow("inter-faculty") << "ButtonShowRaportRMWClick" << "Wybierz wydział z listy";
    QTest::newRow("commissioned classes") << "ButtonShowRaportZestZbiorClick" << "Wybierz wydział z listy";
}

void TestReportsPage::aMissingChoiceStopsTheRun()
{
    QFETCH(QString, handler);
    QFETCH(QString, message);
    const std::map<QString, void (TabSheetRaporty::*)()> handlers{
        {"ButtonShowRaportOsobowyClick", &TabSheetRaporty::ButtonShowRaportOsobowyClick},
        {"ButtonShowRaportRMWClick", &TabSheetRaporty::ButtonShowRaportRMWClick},
        {"ButtonShowRaportZestZbiorClick", &TabSheetRaporty::ButtonShowRaportZestZbiorClick}};
    // Matters to the personal report, which must then have a person chosen; the faculty rows need
    // no setting up, since their combo starts at -1.
    child<QRadioButton>("RadioBtnWybranyRosobowy")->click();
    ScopedMessageBoxes boxes;
    RecordingPresenter presenter;
    PreviewPresenter::install(&presenter);
    // a dropped table would fail any query that ran
    db_->run(QStringLiteral("DROP TABLE osoba_przedmiot;"));
    (page_.get()->*handlers.at(handler))();
    PreviewPresenter::install(nullptr);
    QCOMPARE(boxes->texts(), QStringList{message});
    QCOMPARE(presenter.shown, 0);
}

void TestReportsPage::facultyReportsPreviewFromTheirButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("printed"); // a text the first page shows
    // printed has to equal the whole text of one item, because QStringList::contains() does not
    // search inside the strings. The first two rows name faculty 2, chosen in the combo; the third
    // names the other faculty in spite of that choice, so its report does not follow the combo.
    QTest::newRow("inter-faculty") << "ButtonShowRaportRMW" << "Rozliczenia międzywydziałowe 2026 zimowy" << "Wydział Mechaniczny";
    QTest::newRow("commissioned classes") << "ButtonShowRaportZestZbior" << "Rozliczenie zajęć zlecanych 2026"
                                          << "Wydział zlecający: Wydział Mechaniczny";
    QTest::newRow("teaching faculty") << "BtnShowRaportZZWR" << "Zestawienie zbiorcze dla wydziału realizującego 2026 zimowy"
                                      << "Zajęcia realizowne przez: Wydział Elektryczny";
    QTest::newRow("survey") << "BtnShowRaportAnkietyzacja" << "Ankietyzacja 2026 zimowy" << "Kowalski";
}

void TestReportsPage::facultyReportsPreviewFromTheirButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, printed);
    struct Presenter : PreviewPresenter {
        QStringList captions, firstPage;
        void show(QWidget*, const QString& shownCaption, zep3::reports::PageSource& pages) override
        {
            captions << shownCaption;
            // Without pages there is no page(0) to read; firstPage then stays empty and the check
            // of printed fails.
            if (pages.count() > 0)
                for (const auto& item : pages.page(0).items)
                    firstPage << item.text;
        }
    } presenter;
    ReportsWorkDir work;
    QVERIFY2(work.enter(), qPrintable(work.error()));
    auto* faculties = child<QComboBox>("DBLComboBoxWydzialyRMW");
    faculties->setCurrentIndex(faculties->findData(2));
    ScopedMessageBoxes boxes;
    PreviewPresenter::install(&presenter);
    auto* run = child<QPushButton>(button.toLatin1().constData());
    // A disabled button would ignore the click, and the test would end on a missing preview with
    // the cause hidden.
    QVERIFY(run && run->isEnabled());
    QTest::mouseClick(run, Qt::LeftButton);
    PreviewPresenter::install(nullptr);
    QCOMPARE(work.written(), QStringList()); // a preview writes no file
    work.leave();
    QCOMPARE(boxes->texts(), QStringList());
    // Comparing the whole list also fails when one click opens two previews.
    QCOMPARE(presenter.captions, QStringList{caption});
    QVERIFY2(presenter.firstPage.contains(printed), qPrintable(presenter.firstPage.join(u'|')));
}

QTEST_MAIN(TestReportsPage)
#include "tst_reportspage.moc"
