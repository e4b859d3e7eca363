#include "app/StartUp.h"
#include "app/TFormLogin.h"
#include "app/TMainForm.h"
#include "common/Sesja.h"
#include "courses/TFormDodajPrzedmiot.h"
#include "data/TZEPMainDataModule.h"
#include "staff/TFormDodajOsobe.h"
#include "staff/TFormProwadzacyDodaj.h"
#include "support/Fixtures.h"
#include "support/Reachability.h"
#include "support/ScopedMessageBoxes.h"
#include "support/ScratchDatabase.h"

#include <QApplication>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// At their default sizes every enabled control of every page and dialog is
// whole on screen or reachable through a scroll bar.
class TestReachable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyPageOfTheMainWindow_data();
    void everyPageOfTheMainWindow();
    void everyDialog_data();
    void everyDialog();

private:
    static void settle(QWidget* w);
    static void verifyReachable(const QWidget* w);

    std::unique_ptr<ScratchDatabase> db_;
    std::unique_ptr<TZEPMainDataModule> dm_;
    std::unique_ptr<Sesja> sesja_;
    std::unique_ptr<TMainForm> main_;
    std::unique_ptr<ScopedMessageBoxes> boxes_;
};

void TestReachable::initTestCase()
{
    if (!ScratchDatabase::serverSettings())
        QSKIP("no test server (ZEP3_TEST_CONFIG unset); run scripts/test");
    StartUp::initialiseToolkit(*qApp); // the program's fonts and texts
    db_ = std::make_unique<ScratchDatabase>(smallFacultyFixture());
    dm_ = std::make_unique<TZEPMainDataModule>(db_->settings());
    boxes_ = std::make_unique<ScopedMessageBoxes>();
    sesja_ = std::make_unique<Sesja>(User(QStringLiteral("ala"), 1, 1, 1, 0, 1), 2026, 0);
    main_ = std::make_unique<TMainForm>();
    main_->setSesja(sesja_.get());
    main_->PageControlMainForm()->setCurrentIndex(1);
    main_->show();
    settle(main_.get());
}

void TestReachable::cleanupTestCase()
{
    main_.reset();
    sesja_.reset();
    dm_.reset();
    db_.reset();
    boxes_.reset();
}

void TestReachable::settle(QWidget* w)
{
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Layouts that follow a width (the flowing boxes) settle in a few rounds.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

void TestReachable::verifyReachable(const QWidget* w)
{
    const QStringList cut = unreachableControls(w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TestReachable::everyPageOfTheMainWindow_data()
{
    QTest::addColumn<int>("page");
    for (int i = 0; i < 4; ++i)
        QTest::newRow(qPrintable(main_->PageControlMainForm()->tabText(i))) << i;
}

void TestReachable::everyPageOfTheMainWindow()
{
    QFETCH(int, page);
    QCOMPARE(main_->size(), QSize(958, 836));
    main_->PageControlMainForm()->setCurrentIndex(page);
    settle(main_.get());
    verifyReachable(main_.get());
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
    main_->PageControlMainForm()->setCurrentIndex(1);
    settle(main_.get());
    std::unique_ptr<QWidget> shown;
    if (dialog == QLatin1String("TFormLogin")) {
        shown = std::make_unique<TFormLogin>();
    } else if (dialog == QLatin1String("TFormDodajPrzedmiot")) {
        auto d = std::make_unique<TFormDodajPrzedmiot>(main_.get());
        d->setSesja(sesja_.get());
        shown = std::move(d);
    } else if (dialog == QLatin1String("TFormDodajOsobe")) {
        auto d = std::make_unique<TFormDodajOsobe>(main_.get());
        d->setSesja(sesja_.get());
        shown = std::move(d);
    } else {
        auto d = std::make_unique<TFormProwadzacyDodaj>(main_.get());
        d->setSesja(sesja_.get());
        shown = std::move(d);
    }
    shown->show();
    settle(shown.get());
    verifyReachable(shown.get());
}

QTEST_MAIN(TestReachable)
#include "tst_reachable.moc"
