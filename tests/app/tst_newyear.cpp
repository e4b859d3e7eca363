/*
 * Tests the dialog that prepares a new academic year against a scratch database filled with demo
 * data. init() opens a session for each test and cleanup() ends it. Expected figures are read from
 * the database by count() before the dialog writes, so no test relies on fixed numbers of persons
 * or courses. Message boxes are recorded, and their count and text serve as evidence next to the
 * rows in the tables.
 */
#include "app/TFormNowyRok.h"
#include "app/TMainForm.h"
#include "common/Sesja.h"
#include "courses/TabSheetPrzedmiot.h"
#include "data/CachedDataset.h"
#include "data/TZEPMainDataModule.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/session/MainWindowSession.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// The new-year dialog on the demo faculty, and who gets its menu.
class TestNewYear : public QObject, private MainWindowSession {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void onlyFacultyUsersHaveTheMenu();
    void previewCountsThenCreateThenNothingLeftToCreate();
    void unsavedEditsAreOfferedForSavingFirst();

private:
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
};

void TestNewYear::init()
{
    // QSKIP returns from init(), so startSession() isn't reached without a server and the test is
    // reported as skipped.
    if (!ScratchDatabase::serverSettings())
        QSKIP("no test database server configured");
    startSession(ScratchDatabase::demoData());
}

void TestNewYear::cleanup()
{
    endSession();
}

void TestNewYear::onlyFacultyUsersHaveTheMenu()
{
    // Roles 0 and 1 must find the action and role 2 must get null, which is why the text is
    // compared only when there is an action.
    for (int rola : {0, 1, 2}) {
        TMainForm& window = logIn(User(QStringLiteral("u"), 1, 1, 3, 0, rola), 2026, 0);
        auto* action = window.findChild<QAction*>(QStringLiteral("ActionNowyRok"));
        QCOMPARE(action != nullptr, rola <= 1);
        if (action)
            QCOMPARE(action->text(), QStringLiteral("Przygotuj nowy rok akademicki…"));
    }
}

void TestNewYear::previewCountsThenCreateThenNothingLeftToCreate()
{
    // Declared before the dialog, which gets its address: locals are destroyed in reverse order,
    // so the session outlives the dialog.
    const Sesja sesja(dziekanat(), 2026, 0);
    TFormNowyRok dialog;
    dialog.setSesja(&sesja);
    auto* target = dialog.findChild<QComboBox*>(QStringLiteral("ComboBoxRokDocelowy"));
    auto* create = dialog.findChild<QPushButton*>(QStringLiteral("ButtonUtworz"));
    auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("TreeWidgetPodglad"));
    auto* summer = dialog.findChild<QCheckBox*>(QStringLiteral("CheckBoxLetni"));
    QVERIFY(target && create && tree && summer);
    // A session of 2026 offers the following year, 2027/2028, whose rows are stored under 2027.
    QCOMPARE(target->currentText(), QStringLiteral("2027/2028"));
    const int persons = count(QStringLiteral("SELECT COUNT(*) FROM osoba WHERE rok = '2026' AND idWydzial = 1"));
    const int winter = count(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE rok = 2026 AND idWydzial = 1 AND letnizimowy = 0"));
    // Groups are found by position: 0 holds persons to create, 1 persons already there, 3 courses
    // to create. A group inserted between them shifts these indices.
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Osoby do utworzenia: %1").arg(persons));
    QCOMPARE(tree->topLevelItem(0)->childCount(), persons);

    // unticking the summer leaves only the winter courses in the preview
    summer->click();
    QCOMPARE(tree->topLevelItem(3)->text(0), QStringLiteral("Przedmioty do utworzenia: %1").arg(winter));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM osoba WHERE rok = '2027'")), 0); // looking wrote nothing

    QVERIFY(create->isEnabled());
    create->click();
    QCOMPARE(boxes().count(RecordingMessageBoxes::Kind::Information), 1);
    // The comma after the second number matters: without it, an expected 12 would also match 120.
    QVERIFY2(boxes().calls().last().text.contains(QStringLiteral("osoby: %1, przedmioty: %2,").arg(persons).arg(winter)),
             qPrintable(boxes().calls().last().text));
    // No faculty filter here, so rows created for another faculty would make the total differ from
    // the count taken for faculty 1.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM osoba WHERE rok = '2027'")), persons);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE rok = 2027")), winter);
    // afterwards everything is there: nothing to create, all listed as existing
    QVERIFY(!create->isEnabled());
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Osoby do utworzenia: 0"));
    QCOMPARE(tree->topLevelItem(1)->childCount(), persons);
    QCOMPARE(boxes().count(RecordingMessageBoxes::Kind::Error), 0);
}

void TestNewYear::unsavedEditsAreOfferedForSavingFirst()
{
    TMainForm& window = logIn(dziekanat(), 2026, 0);
    QVERIFY(show(window.TabSheetPrzedmiot()));
    CachedDataset& courses = dm().ClientDataSetPrzedmiotyWylicz();
    // Posting only puts the change into the cached dataset; the table still has the old name, as
    // the last check shows.
    courses.edit();
    courses.setValue(QStringLiteral("nazwa"), QStringLiteral("Zmieniona nazwa"));
    courses.post();
    QVERIFY(window.TabSheetPrzedmiot()->hasPendingChanges());

    // Anuluj: no dialog, the edit stays pending and unsaved
    boxes().answerNextSaveQuestion(MessageBoxes::SaveAnswer::Cancel);
    // The answer has to be set beforehand, because the question is asked and answered inside
    // trigger().
    window.findChild<QAction*>(QStringLiteral("ActionNowyRok"))->trigger();
    QCOMPARE(boxes().count(RecordingMessageBoxes::Kind::AskToSave), 1);
    QVERIFY(!window.findChild<TFormNowyRok*>());
    QVERIFY(window.TabSheetPrzedmiot()->hasPendingChanges());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE nazwa = 'Zmieniona nazwa'")), 0);
}

QTEST_MAIN(TestNewYear)
#include "tst_newyear.moc"
