/*
 * Checks the conventions of input fields: a lone zero is cleared on entering, an empty number
 * becomes 0 on leaving, and missing required fields turn red until they are left. Every test gets
 * a fresh, active window, because the behaviour hangs on real focus changes. Tests move the focus
 * with the helpers or the Tab key and then compare the text, the mark and sometimes the painted
 * colour. Hooks and handlers record what they saw, which proves the order of events and that none
 * runs when it should not.
 */
#include "common/FieldConventions.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// A window wired as an input window wires its fields: a number edit, a bound
// number edit, a number edit whose entering first touches a dataset, and two
// choice lists, between two plain edits. The focus chain is that order.
class TestFieldConventions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void clearsALoneZeroOnEnter_data();
    void clearsALoneZeroOnEnter();
    void fillsZeroOnLeavingEmpty_data();
    void fillsZeroOnLeavingEmpty();
    void runsDatasetHooksBeforeTheChange();
    void checkMarksEveryFailingFieldAndNothingElse();
    void leavingAMarkedFieldRestoresItsColour();
    void redIsShown_data();
    void redIsShown();
    void focusGoingToAnotherWindowOrAPopupRunsNothing();
    void aHandlerMovingTheFocusIsNotReentered();

private:
    // The first two helpers wait until the change has taken effect. A QVERIFY that fails inside a
    // helper returns from the helper only, though the test is still marked as failed.
    void activate(QWidget* w);
    void focus(QWidget* w);
    void pressTab();
    static bool shownRed(QWidget* w);

    // Owns all the objects below through Qt's parent relation, so the raw pointers are valid only
    // between init() and cleanup().
    std::unique_ptr<QWidget> window_;
    FieldConventions* conventions_ = nullptr;
    QLineEdit* first_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* bound_ = nullptr;
    QLineEdit* person_ = nullptr;
    QComboBox* editableCombo_ = nullptr;
    QComboBox* listCombo_ = nullptr;
    QLineEdit* last_ = nullptr;

    // The field's text at the moment the hook ran, one entry per run, so both the number of runs
    // and their timing can be checked.
    QStringList boundHookSaw_;
    QStringList personHookSaw_;
};

void TestFieldConventions::init()
{
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    // Returns the widget with its own type, so creating, laying out and storing it fits one line.
    // The order of these calls is also the Tab order that pressTab() relies on.
    auto add = [&](auto* w) {
        layout->addWidget(w);
        return w;
    };
    first_ = add(new QLineEdit(window_.get()));
    number_ = add(new QLineEdit(window_.get()));
    bound_ = add(new QLineEdit(window_.get()));
    person_ = add(new QLineEdit(window_.get()));
    editableCombo_ = add(new QComboBox(window_.get()));
    editableCombo_->setEditable(true);
    editableCombo_->addItems({QStringLiteral("zimowy"), QStringLiteral("letni")});
    listCombo_ = add(new QComboBox(window_.get()));
    listCombo_->addItems({QStringLiteral("zimowy"), QStringLiteral("letni")});
    last_ = add(new QLineEdit(window_.get()));

    boundHookSaw_.clear();
    personHookSaw_.clear();
    // The window is the parent, so this object is deleted along with the fields it serves.
    conventions_ = new FieldConventions(window_.get());
    // Only these three get their colour back on leaving. first_, bound_, person_ and last_ keep a
    // red mark until something clears it.
    for (QWidget* w : {static_cast<QWidget*>(number_), static_cast<QWidget*>(editableCombo_),
                       static_cast<QWidget*>(listCombo_)})
        conventions_->restoreColourOnLeave(w);
    // number_ has both rules and no hook, while bound_ has only the rule for leaving and person_
    // only the one for entering, so each hook is seen on its own.
    conventions_->clearZeroOnEnter(number_);
    conventions_->fillZeroOnLeave(number_);
    conventions_->fillZeroOnLeave(bound_, [this] { boundHookSaw_.append(bound_->text()); });
    conventions_->clearZeroOnEnter(person_, [this] { personHookSaw_.append(person_->text()); });

    // The window must be shown and active before focus moves, since widgets get focus events only
    // in the active window. Starting in first_ puts number_ one Tab away.
    window_->show();
    activate(window_.get());
    focus(first_);
}

void TestFieldConventions::cleanup()
{
    window_.reset();
}

void TestFieldConventions::activate(QWidget* w)
{
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

void TestFieldConventions::focus(QWidget* w)
{
    // The reason is given explicitly, so the move looks like the user's Tab key and not like a
    // change of window or a popup.
    w->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), w);
}

void TestFieldConventions::pressTab()
{
    QWidget* from = QApplication::focusWidget();
    QVERIFY(from);
    QTest::keyClick(from, Qt::Key_Tab);
    // Catches a Tab that moved nothing, which would otherwise let tests pass that expect the text
    // to stay unchanged.
    QVERIFY(QApplication::focusWidget() != from);
}

// The colour the control really paints in its middle.
bool TestFieldConventions::shownRed(QWidget* w)
{
    // Painting the widget into an image tests what the style really draws; a palette entry that
    // the style ignores would not show up here.
    const QImage image = w->grab().toImage();
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    // Needs strong red with little green and blue. A white field has 255 in all three and fails on
    // green.
    return c.red() >= 240 && c.green() <= 130 && c.blue() <= 130;
}

void TestFieldConventions::clearsALoneZeroOnEnter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Only the text "0" exactly is cleared. Blanks, further zeros and a decimal part make it
    // something the user may have meant, so the other rows expect no change.
    QTest::newRow("lone zero") << "0" << "";
    QTest::newRow("blank and zero") << " 0" << " 0";
    QTest::newRow("two zeros") << "00" << "00";
    QTest::newRow("decimal point") << "0.0" << "0.0";
    QTest::newRow("decimal comma") << "0,0" << "0,0";
    QTest::newRow("blank") << " " << " ";
    QTest::newRow("number") << "5" << "5";
}

void TestFieldConventions::clearsALoneZeroOnEnter()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The text is set while the focus is still in first_, so the Tab that follows is the entering
    // under test.
    number_->setText(text);
    pressTab(); // from first_ into number_
    QCOMPARE(QApplication::focusWidget(), number_);
    QCOMPARE(number_->text(), expected);
}

void TestFieldConventions::fillsZeroOnLeavingEmpty_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("number") << "5" << "5";
    // A blank is not empty: the text is compared without trimming, so it is not replaced by 0.
    QTest::newRow("blank") << " " << " ";
    QTest::newRow("zero") << "0" << "0";
}

void TestFieldConventions::fillsZeroOnLeavingEmpty()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    focus(number_);
    // The text is set after entering, because entering would clear the "0" of the last row and the
    // case would become the empty one.
    number_->setText(text);
    pressTab();
    QCOMPARE(number_->text(), expected);
}

void TestFieldConventions::runsDatasetHooksBeforeTheChange()
{
    // Leaving: the hook runs whatever the text, and sees it still empty.
    focus(bound_);
    bound_->clear();
    focus(first_);
    // The recorded text is empty although the field shows 0 a line later, so the hook ran before
    // the fill.
    QCOMPARE(boundHookSaw_, QStringList{QString()});
    QCOMPARE(bound_->text(), QStringLiteral("0"));
    focus(bound_);
    bound_->setText(QStringLiteral("7"));
    focus(first_);
    // A field that needs no filling still runs its hook, which adds the second entry.
    QCOMPARE(boundHookSaw_, (QStringList{QString(), QStringLiteral("7")}));
    QCOMPARE(bound_->text(), QStringLiteral("7"));

    // Entering: the hook sees the "0" still there.
    person_->setText(QStringLiteral("0"));
    focus(person_);
    QCOMPARE(personHookSaw_, QStringList{QStringLiteral("0")});
    QCOMPARE(person_->text(), QString());
}

void TestFieldConventions::checkMarksEveryFailingFieldAndNothingElse()
{
    first_->clear();                        // fails
    number_->setText(QStringLiteral(" "));  // a blank passes
    last_->setText(QStringLiteral("x"));    // passes, but red from before
    FieldConventions::markMissing(last_);
    listCombo_->setCurrentIndex(-1);        // fails
    editableCombo_->setCurrentIndex(0);     // chosen, but its key value is null: fails
    bool keyIsNull = true;

    FieldConventions::Check check;
    // The chain goes on after a failure, so every missing field is marked in one pass. The
    // function given to choice() tells whether a value was really chosen: here item 0 is selected,
    // but its key is null, so the field fails.
    check.text(first_).text(number_).choice(listCombo_).choice(editableCombo_, [&] { return !keyIsNull; }).text(last_);
    QVERIFY(!check.passed());
    QVERIFY(FieldConventions::isMarkedMissing(first_));
    QVERIFY(!FieldConventions::isMarkedMissing(number_));
    QVERIFY(FieldConventions::isMarkedMissing(listCombo_));
    QVERIFY(FieldConventions::isMarkedMissing(editableCombo_));
    // Passing does not remove a mark set earlier: the check only adds red and leaves clearing it
    // to other calls.
    QVERIFY(FieldConventions::isMarkedMissing(last_));
    QVERIFY(!FieldConventions::isMarkedMissing(bound_));

    // Once everything is filled the check passes and leaves the colours alone.
    first_->setText(QStringLiteral("a"));
    listCombo_->setCurrentIndex(1);
    keyIsNull = false;
    // A new object is needed, because the first one has already recorded a failure.
    FieldConventions::Check again;
    again.text(first_).text(number_).choice(listCombo_).choice(editableCombo_, [&] { return !keyIsNull; }).text(last_);
    QVERIFY(again.passed());
    QVERIFY(FieldConventions::isMarkedMissing(first_));
    QVERIFY(FieldConventions::isMarkedMissing(listCombo_));

    // require() takes a condition worked out by the caller, for fields that neither text() nor
    // choice() fits.
    QVERIFY(!FieldConventions::Check().require(bound_, false).passed());
    QVERIFY(FieldConventions::isMarkedMissing(bound_));
}

void TestFieldConventions::leavingAMarkedFieldRestoresItsColour()
{
    for (QWidget* w : {static_cast<QWidget*>(number_), static_cast<QWidget*>(editableCombo_),
                       static_cast<QWidget*>(listCombo_)}) {
        const QByteArray name = w->metaObject()->className();
        FieldConventions::markMissing(w);
        // Entering must keep the mark, so the user can still see which field was missing; only
        // leaving it clears the colour.
        focus(w);
        QVERIFY2(FieldConventions::isMarkedMissing(w), name + " lost its mark on entering");
        pressTab();
        QVERIFY2(!FieldConventions::isMarkedMissing(w), name + " kept its mark on leaving");
        // Compares with the application's palette for this kind of widget, since the normal colour
        // depends on the style and is not a fixed white.
        QCOMPARE(w->palette().color(QPalette::Base), QApplication::palette(w).color(QPalette::Base));
        QVERIFY(!shownRed(w));
    }
}

void TestFieldConventions::redIsShown_data()
{
    QTest::addColumn<int>("index");
    // The rows carry an index and not a widget: QTest calls this function before init(), when the
    // controls of the coming test do not exist yet.
    QTest::newRow("line edit") << 0;
    QTest::newRow("editable combo box") << 1;
    QTest::newRow("combo box") << 2;
}

void TestFieldConventions::redIsShown()
{
    QFETCH(int, index);
    QWidget* const widgets[] = {number_, editableCombo_, listCombo_};
    QWidget* w = widgets[index];
    // Makes sure the control is not red to begin with, or the check after marking would prove
    // nothing.
    QVERIFY(!shownRed(w));
    FieldConventions::markMissing(w);
    QVERIFY(shownRed(w));
    QVERIFY(FieldConventions::isMarkedMissing(w));
    FieldConventions::markNormal(w);
    QVERIFY(!shownRed(w));
    QVERIFY(!FieldConventions::isMarkedMissing(w));
}

void TestFieldConventions::focusGoingToAnotherWindowOrAPopupRunsNothing()
{
    // Stands in for a message box: another window takes the focus and gives it back.
    QWidget box;
    box.resize(200, 80);

    focus(number_);
    // An empty, marked field would show both effects of leaving, a 0 and the normal colour.
    // Finding neither after the other window is active proves that no rule ran.
    number_->clear();
    FieldConventions::markMissing(number_);
    box.show();
    activate(&box);
    QCOMPARE(number_->text(), QString());
    QVERIFY(FieldConventions::isMarkedMissing(number_));

    // A lone zero would be cleared by a real entering, so it must survive the focus coming back
    // with the window.
    number_->setText(QStringLiteral("0"));
    box.hide();
    activate(window_.get());
    QTRY_COMPARE(QApplication::focusWidget(), number_);
    QCOMPARE(number_->text(), QStringLiteral("0"));
    QVERIFY(FieldConventions::isMarkedMissing(number_));

    // Opening a choice list's popup does not leave the list.
    focus(listCombo_);
    FieldConventions::markMissing(listCombo_);
    // The popup takes the keyboard while it is open, which could pass for leaving the list. The
    // mark must still be there after it has closed.
    listCombo_->showPopup();
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    listCombo_->hidePopup();
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    QVERIFY(FieldConventions::isMarkedMissing(listCombo_));
}

void TestFieldConventions::aHandlerMovingTheFocusIsNotReentered()
{
    // Like a check on leaving that pulls the focus back and lets it go again:
    // without protection each move would run the handler once more.
    int runs = 0;
    conventions_->onLeave(last_, [&] {
        ++runs;
        // The limit ends the recursion if the protection fails, so the test reports too many runs
        // instead of overflowing the stack.
        if (runs < 5) {
            last_->setFocus(Qt::TabFocusReason);
            first_->setFocus(Qt::TabFocusReason);
        }
    });
    // Leaving last_ starts the first run. Inside it the focus goes back to last_ and out again,
    // and that second leaving must not count, so runs stays at 1.
    focus(last_);
    focus(first_);
    QCOMPARE(runs, 1);
}

QTEST_MAIN(TestFieldConventions)
#include "tst_fieldconventions.moc"
