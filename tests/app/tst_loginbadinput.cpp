#include "app/TFormLogin.h"
#include "app/TMainForm.h"
#include "common/Sesja.h"
#include "data/TZEPMainDataModule.h"
#include "support/Fixtures.h"
#include "support/ScopedClock.h"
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
// the others valid. Each row states its outcome: a login with the year it
// stores, or the one message shown, with the dialog still open and the stored
// credential untouched.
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

void TestLoginBadInput::type(QWidget* w, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(w);
    QWidget* target = combo ? combo->lineEdit() : w;
    target->setFocus(Qt::TabFocusReason);
    qobject_cast<QLineEdit*>(target)->selectAll();
    QTest::keyClick(target, Qt::Key_Delete);
    // one key per character; a character outside the BMP is one key with both halves
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(i, n));
        QApplication::sendEvent(target, &press);
        i += n - 1;
    }
}

void TestLoginBadInput::eachFieldTakesAValueExactlyOrRefusesIt_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("rok");         // the year stored at a login
    QTest::addColumn<QString>("message"); // the one message of a refusal; empty for a login
    const QStringList values = {
        QString(), QStringLiteral("   "), QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("-1"),
        QStringLiteral("1,5"), QStringLiteral("1.5"), QStringLiteral("1e9"), QStringLiteral("32767"),
        QStringLiteral("32768"), QStringLiteral("2147483648"), QString(10000, u'x'),
        QStringLiteral("O'Brien \"Junior\""), QStringLiteral("C:\\temp\\'\\\\"),
        QStringLiteral("' OR '1'='1"), QStringLiteral("'; DROP TABLE users; --"), QStringLiteral("Zoë 😀 e\u0301"),
        QStringLiteral("al") + QChar(u'\0') + QStringLiteral("a")};
    const QString missing = QStringLiteral("Uzupełnij lub popraw pola zaznaczone na czerwono");
    const QString credentials = QStringLiteral("Nieprawidłowy login lub hasło");
    const auto noYear = [](const QString& typed) {
        return QStringLiteral("„%1” nie jest prawidłowym rokiem. Wpisz rok akademicki jako liczbę całkowitą, np. 2026.")
            .arg(typed);
    };
    // per field, the outcome of each value in turn: a year stored, or a message
    using Outcome = std::pair<int, QString>;
    const auto at = [&](const char* value) { return int(values.indexOf(QString::fromUtf8(value))); };
    const int withNul = int(values.size()) - 1; // an edit drops a typed NUL, as every control character: "ala"
    QList<Outcome> login(values.size(), Outcome{0, credentials}), password = login, year;
    login[at("")] = password[at("")] = Outcome{0, missing}; // empty: marked; blanks count as content
    login[withNul] = Outcome{2026, QString()};
    for (const QString& v : values)
        year << Outcome{0, noYear(v)};
    year[withNul] = Outcome{0, noYear(QStringLiteral("ala"))};
    // any whole number of int's range is taken as typed
    for (const auto& [value, rok] : {std::pair{"0", 0}, {"-0", 0}, {"-1", -1}, {"32767", 32767}, {"32768", 32768}})
        year[at(value)] = Outcome{rok, QString()};
    const QMap<QString, QList<Outcome>> outcomes = {{QStringLiteral("EditLoginLogin"), login},
                                                    {QStringLiteral("EditLoginHaslo"), password},
                                                    {QStringLiteral("ComboBoxLoginRok"), year}};
    for (auto it = outcomes.begin(); it != outcomes.end(); ++it) {
        QVERIFY2(it.value().size() == values.size(), qPrintable(it.key()));
        for (int i = 0; i < values.size(); ++i)
            QTest::addRow("%s #%d %s", qPrintable(it.key()), i, qPrintable(values[i].left(20)))
                << it.key() << values[i] << it.value()[i].first << it.value()[i].second;
    }
    QCOMPARE(outcomes.size(), 3);
}

void TestLoginBadInput::eachFieldTakesAValueExactlyOrRefusesIt()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, rok);
    QFETCH(QString, message);
    const ScopedClock clock(QDate(2026, 6, 30)); // the example year of the message
    ScratchDatabase& db = *db_;
    db.run(QStringLiteral("UPDATE users SET password = 'tajne', password_hash = '' WHERE idUser = 1;"));
    ScopedMessageBoxes boxes;
    TFormLogin form;
    form.show();
    const QMap<QString, QString> typed{{QStringLiteral("EditLoginLogin"), QStringLiteral("ala")},
                                       {QStringLiteral("EditLoginHaslo"), QStringLiteral("tajne")},
                                       {QStringLiteral("ComboBoxLoginRok"), QStringLiteral("2026")}};
    for (auto it = typed.begin(); it != typed.end(); ++it)
        type(form.findChild<QWidget*>(it.key()), it.key() == field ? value : it.value());
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("ButtonLoginZaloguj")), Qt::LeftButton);

    const QString credential =
        db.scalar(QStringLiteral("SELECT CONCAT('[', password, ']', password_hash) FROM users WHERE idUser = 1")).toString();
    QCOMPARE(boxes->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(bool(form.sesja()), message.isEmpty());
    if (form.sesja()) {
        // only with the credentials exactly as stored (an edit drops a typed NUL, as
        // it drops every control character), and with the year as it was typed
        QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("EditLoginLogin"))->text(), QStringLiteral("ala"));
        QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("EditLoginHaslo"))->text(), QStringLiteral("tajne"));
        bool whole = false;
        const QString year = form.findChild<QComboBox*>(QStringLiteral("ComboBoxLoginRok"))->currentText();
        QCOMPARE(form.sesja()->rok(), rok);
        QCOMPARE(form.sesja()->rok(), year.trimmed().toInt(&whole));
        QVERIFY(whole);
        if (field == QLatin1String("ComboBoxLoginRok"))
            QCOMPARE(year, value);
        QVERIFY(form.mainForm());
        QVERIFY(credential.startsWith(QStringLiteral("[]$y$"))); // hashed at this first login
    } else {
        QVERIFY(form.isVisible());
        QCOMPARE(credential, QStringLiteral("[tajne]"));
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toInt(), 2);
}

QTEST_MAIN(TestLoginBadInput)
#include "tst_loginbadinput.moc"
