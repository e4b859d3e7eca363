/*
 * Checks that a LengthLimit refuses an insertion that would exceed the limit as a whole instead of
 * cutting it, and says why. Qt Test runs init() before each test function and each data row, and
 * cleanup() after it, so limits, validators and hints never carry over between cases. The tests
 * send key events to the edits, then compare the text with lastHint() and, in places, with the
 * hinted signal, the status bar and the tooltip. The caption and the limit in the expected hints
 * come from what init() or the test passed to LengthLimit.
 */
#include "common/LengthLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QToolTip>
#include <QtTest>

#include <memory>

// A main window with a name edit limited to 10 characters and captioned by
// its label, and a digits-only edit limited to 4 whose own validator must
// keep working under the limit.
class TestLengthLimit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Destroying the window takes both edits with it; name_ and digits_ then dangle until the next
    // init() assigns them.
    void cleanup() { window_.reset(); }

    void pasteIsRefusedWholeOrInserted_data();
    void pasteIsRefusedWholeOrInserted();
    void typingPastTheLimitIsBlockedWithTheHint();
    void hintNamesTheLimitInPolish_data();
    void hintNamesTheLimitInPolish();
    void limitsFromAFormAndLaterValidatorsAreTakenIn();

private:
    // Any text other than "name" selects the digits edit, so a misspelt data row would test the
    // wrong field.
    QLineEdit* edit(const QString& which) const { return which == QLatin1String("name") ? name_ : digits_; }
    static void paste(QLineEdit* e, const QString& text);

    std::unique_ptr<QMainWindow> window_;
    QLineEdit* name_ = nullptr;
    QLineEdit* digits_ = nullptr;
};

void TestLengthLimit::init()
{
    window_ = std::make_unique<QMainWindow>();
    auto* central = new QWidget(window_.get());
    auto* form = new QFormLayout(central);
    name_ = new QLineEdit(central);
    digits_ = new QLineEdit(central);
    // Set before the limit is applied, so that apply() finds it; the pattern also accepts the
    // empty text.
    digits_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), digits_));
    auto* label = new QLabel(QStringLiteral("&Nazwa:"), central);
    // No caption is passed for this edit below, so the hint takes "Nazwa" from this buddy, without
    // the "&" and the colon.
    label->setBuddy(name_);
    form->addRow(label, name_);
    form->addRow(QStringLiteral("Godziny"), digits_);
    window_->setCentralWidget(central);
    // QMainWindow creates its status bar on the first call; the tests read the hint from there.
    window_->statusBar();
    LengthLimit::apply(name_, 10);
    LengthLimit::apply(digits_, 4, QStringLiteral("Godziny"));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

// Replaces the system clipboard and pastes with Ctrl+V. end(false) puts the cursor last and drops
// a selection, so the text is appended and the lengths add up: "abc" and 8 more make 11.
void TestLengthLimit::paste(QLineEdit* e, const QString& text)
{
    QApplication::clipboard()->setText(text);
    e->setFocus();
    e->end(false);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
}

void TestLengthLimit::pasteIsRefusedWholeOrInserted_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("hint");
    const QString nameHint = QStringLiteral("Pole „Nazwa” może mieć najwyżej 10 znaków.");
    const QString digitsHint = QStringLiteral("Pole „Godziny” może mieć najwyżej 4 znaki.");
    // 0 + 11 characters exceed 10 by one, as do 3 + 8 in the next row, while 3 + 7 just fit. For
    // the digits edit 1 + 4 is over 4 and 1 + 3 is not.
    QTest::newRow("too long by one") << "name" << "" << "0123456789A" << "" << nameHint;
    QTest::newRow("too long with the text before") << "name" << "abc" << "12345678" << "abc" << nameHint;
    QTest::newRow("fits exactly") << "name" << "abc" << "1234567" << "abc1234567" << "";
    QTest::newRow("digits too long") << "digits" << "1" << "2345" << "1" << digitsHint;
    QTest::newRow("digits fit") << "digits" << "1" << "234" << "1234" << "";
    // the edit's own validator still refuses, without a hint about length
    QTest::newRow("no digits") << "digits" << "1" << "2a" << "1" << "";
}

void TestLengthLimit::pasteIsRefusedWholeOrInserted()
{
    QFETCH(QString, which);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QFETCH(QString, hint);
    QLineEdit* e = edit(which);
    e->setText(before);
    // Created after setText(), so that the count covers the paste alone.
    QSignalSpy hinted(LengthLimit::of(e), &LengthLimit::hinted);
    paste(e, pasted);
    QCOMPARE(e->text(), after);
    QCOMPARE(LengthLimit::of(e)->lastHint(), hint);
    QCOMPARE(hinted.count(), hint.isEmpty() ? 0 : 1);
    if (!hint.isEmpty()) {
        QCOMPARE(window_->statusBar()->currentMessage(), hint);
        QCOMPARE(QToolTip::text(), hint);
    }
}

void TestLengthLimit::typingPastTheLimitIsBlockedWithTheHint()
{
    name_->setFocus();
    QTest::keyClicks(name_, QStringLiteral("0123456789"));
    QCOMPARE(name_->text(), QStringLiteral("0123456789"));
    QVERIFY(LengthLimit::of(name_)->lastHint().isEmpty());
    // The eleventh character: typing is held to the same limit as pasting.
    QTest::keyClick(name_, Qt::Key_X);
    QCOMPARE(name_->text(), QStringLiteral("0123456789"));
    QCOMPARE(LengthLimit::of(name_)->lastHint(), QStringLiteral("Pole „Nazwa” może mieć najwyżej 10 znaków."));
    QCOMPARE(window_->statusBar()->currentMessage(), LengthLimit::of(name_)->lastHint());
    // removing a character makes room again
    QTest::keyClick(name_, Qt::Key_Backspace);
    QTest::keyClick(name_, Qt::Key_X);
    QCOMPARE(name_->text(), QStringLiteral("012345678x"));
}

// Polish has three forms: "znak" for 1, "znaki" for numbers ending in 2 to 4, "znaków" for the
// rest. 12 to 14 belong to the last group, which is why 12 and 22 differ.
void TestLengthLimit::hintNamesTheLimitInPolish_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("hint");
    QTest::newRow("1") << 1 << "Pole „Nazwa” może mieć najwyżej 1 znak.";
    QTest::newRow("3") << 3 << "Pole „Nazwa” może mieć najwyżej 3 znaki.";
    QTest::newRow("12") << 12 << "Pole „Nazwa” może mieć najwyżej 12 znaków.";
    QTest::newRow("22") << 22 << "Pole „Nazwa” może mieć najwyżej 22 znaki.";
    QTest::newRow("100") << 100 << "Pole „Nazwa” może mieć najwyżej 100 znaków.";
}

void TestLengthLimit::hintNamesTheLimitInPolish()
{
    QFETCH(int, limit);
    QFETCH(QString, hint);
    // Applying again replaces the 10 set by init() and keeps the caption.
    QCOMPARE(LengthLimit::apply(name_, limit)->hint(), hint);
}

void TestLengthLimit::limitsFromAFormAndLaterValidatorsAreTakenIn()
{
    // a limit set in a form moves onto a LengthLimit, which no longer cuts
    auto* fromForm = new QLineEdit(window_->centralWidget());
    fromForm->setMaxLength(5);
    LengthLimit::applyToMaxLengths(window_.get());
    QVERIFY(LengthLimit::of(fromForm));
    QCOMPARE(LengthLimit::of(fromForm)->maximum(), 5);
    paste(fromForm, QStringLiteral("123456"));
    QCOMPARE(fromForm->text(), QString());
    // The limit holds for the user's input; a text set by the program stays whole at 7 characters,
    // over the maximum of 5.
    fromForm->setText(QStringLiteral("1234567"));
    QCOMPARE(fromForm->text(), QStringLiteral("1234567"));

    // a validator set after the limit joins it when the limit is applied again
    name_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-z]*")), name_));
    LengthLimit::apply(name_, 3);
    name_->clear();
    // Three characters fit the new limit, so this refusal comes from the validator; "abcd" below
    // passes the pattern and fails on length.
    paste(name_, QStringLiteral("ab1"));
    QCOMPARE(name_->text(), QString());
    paste(name_, QStringLiteral("abcd"));
    QCOMPARE(name_->text(), QString());
    QCOMPARE(LengthLimit::of(name_)->lastHint(), QStringLiteral("Pole „Nazwa” może mieć najwyżej 3 znaki."));
    paste(name_, QStringLiteral("abc"));
    QCOMPARE(name_->text(), QStringLiteral("abc"));
}

QTEST_MAIN(TestLengthLimit)
#include "tst_lengthlimit.moc"
