/*
 * Types one awkward string at a time into one of the three login fields, with valid text in the
 * other two, and clicks the login button. The scratch database and the data module are built once
 * and shared by all rows, so each row starts by putting user 1's password back to its unhashed
 * form. After the click the test branches on whether the form holds a session, and each branch has
 * its own set of checks on the fields, the message boxes and the stored credential. Both end with
 * a count of the users table.
 */
#include "app/TFormLogin.h"
#include "app/TMainForm.h"
#include "common/Sesja.h"
#include "data/TZEPMainDataModule.h"
#include "support/Fixtures.h"
#include "support/ScopedMessageBoxes.h"
#include "support/ScratchDatabase.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Hostile and borderline values typed into each field of the login dialog,
// the others valid: a login with the value taken exactly (the year), or one
// message with the dialog still open and the stored credential untouched.
class TestLoginBadInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // dm_ was built from the settings of db_, so it is released first, in the reverse order of
    // creation.
    void cleanupTestCase()
    {
        dm_.reset();
        db_.reset();
    }
    void eachFieldTakesAValueExactlyOrRefusesIt_data();
    void eachFieldTakesAValueExactlyOrRefusesIt();

private:
    static void type(QWidget* w, const QString& text);

    std::unique_ptr<ScratchDatabase> db_;
    std::unique_ptr<TZEPMainDataModule> dm_;
};

void TestLoginBadInput::initTestCase()
{
    ZEP3_REQUIRE_TEST_SERVER();
    db_ = std::make_unique<ScratchDatabase>(smallFacultyFixture());
    dm_ = std::make_unique<TZEPMainDataModule>(db_->settings());
}

// Replaces the content through key events instead of setText(), so the text passes the same input
// handling as real typing. The widget must be a line edit or an editable combo box, since
// lineEdit() is null for any other combo.
void TestLoginBadInput::type(QWidget* w, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(w);
    QWidget* target = combo ? combo->lineEdit() : w;
    target->setFocus(Qt::TabFocusReason);
    qobject_cast<QLineEdit*>(target)->selectAll();
    QTest::keyClick(target, Qt::Key_Delete);
    for (const QChar c : text) {
        // Key code 0 with the character as text lets values through that no single key stands for.
        // The loop runs over UTF-16 units, so the emoji arrives as two events, one for each half
        // of its surrogate pair.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

void TestLoginBadInput::eachFieldTakesAValueExactlyOrRefusesIt_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // Eighteen values for three fields give 54 rows. 2147483648 is one above the largest 32-bit
    // int, so toInt() fails on it, while "-0" converts to 0 without an error.
    const QStringList values = {
        QString(), QStringLiteral("   "), QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("-1"),
        QStringLiteral("1,5"), QStringLiteral("1.5"), QStringLiteral("1e9"), QStringLiteral("32767"),
        QStringLiteral("32768"), QStringLiteral("2147483648"), QString(10000, u'x'),
        QStringLiteral("O'Brien \"Junior\""), QStringLiteral("C:\\temp\\'\\\\"),
        QStringLiteral("' OR '1'='1"), QStringLiteral("'; DROP TABLE users; --"), QStringLiteral("Zoë 😀 e\u0301"),
        QStringLiteral("al") + QChar(u'\0') + QStringLiteral("a")};
    // The index keeps row names distinct when the values look alike, and left(20) keeps the
    // 10000-character value out of the log.
    for (const char* field : {"EditLoginLogin", "EditLoginHaslo", "ComboBoxLoginRok"})
        for (int i = 0; i < values.size(); ++i)
            QTest::addRow("%s #%d %s", field, i, qPrintable(values[i].left(20))) << QString::fromLatin1(field) << values[i];
}

void TestLoginBadInput::eachFieldTakesAValueExactlyOrRefusesIt()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    ScratchDatabase& db = *db_;
    // A login in an earlier row may have replaced the plain password with a hash.
    db.run(QStringLiteral("UPDATE users SET password = 'tajne', password_hash = '' WHERE idUser = 1;"));
    ScopedMessageBoxes boxes;
    TFormLogin form;
    form.show();
    const QMap<QString, QString> typed{{QStringLiteral("EditLoginLogin"), QStringLiteral("ala")},
                                       {QStringLiteral("EditLoginHaslo"), QStringLiteral("tajne")},
                                       {QStringLiteral("ComboBoxLoginRok"), QStringLiteral("2026")}};
    // QMap iterates in key order, so the year is typed first, then the password, then the login
    // name, whichever field is under test.
    for (auto it = typed.begin(); it != typed.end(); ++it)
        type(form.findChild<QWidget*>(it.key()), it.key() == field ? value : it.value());
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("ButtonLoginZaloguj")), Qt::LeftButton);

    // One string shows both columns: "[tajne]" while the password is plain, "[]" followed by the
    // hash once it has been converted.
    const QString credential =
        db.scalar(QStringLiteral("SELECT CONCAT('[', password, ']', password_hash) FROM users WHERE idUser = 1")).toString();
    // The login value made of "al", a NUL and "a" reads back as "ala", so that row can land in
    // this branch.
    if (form.sesja()) {
        // only with the credentials exactly as stored (an edit drops a typed NUL, as
        // it drops every control character), and with the year as it was typed
        QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("EditLoginLogin"))->text(), QStringLiteral("ala"));
        QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("EditLoginHaslo"))->text(), QStringLiteral("tajne"));
        // toInt() reports through this flag whether the text was a complete integer. "1.5" would
        // give 0 and false, so a session for such a year fails here even if its rok() were 0.
        bool whole = false;
        const QString year = form.findChild<QComboBox*>(QStringLiteral("ComboBoxLoginRok"))->currentText();
        QCOMPARE(form.sesja()->rok(), year.trimmed().toInt(&whole));
        QVERIFY(whole);
        if (field == QLatin1String("ComboBoxLoginRok"))
            QCOMPARE(year, value);
        QCOMPARE(boxes->count(), 0);
        QVERIFY(form.mainForm());
        QVERIFY(credential.startsWith(QStringLiteral("[]$y$"))); // hashed at this first login
    } else {
        QCOMPARE(boxes->count(), 1);
        QVERIFY(!boxes->last().text.trimmed().isEmpty());
        QVERIFY(form.isVisible());
        QCOMPARE(credential, QStringLiteral("[tajne]"));
    }
    // Holds for both branches: a value that ran as SQL and removed or added users would change the
    // count.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toInt(), 2);
}

QTEST_MAIN(TestLoginBadInput)
#include "tst_loginbadinput.moc"
