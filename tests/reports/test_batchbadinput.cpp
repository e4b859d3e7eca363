// Hostile and borderline values given to each option of the batch tool. Each
// row states its outcome: accepted (exit 0, the outputs asked for written and
// nothing else, standard error empty), or refused with its exit code and one
// message on standard error and no file written at all. The password never
// reaches what the tool prints. The tool runs in a temporary working
// directory, so that a value taken as a file name lands there.
#include "reports/batch/BatchReport.h"
#include "support/ConfigFile.h"
#include "support/DatabaseTest.h"
#include "support/Fixtures.h"
#include "support/ReportsWorkDir.h"

#include <QGuiApplication>
#include <QTextStream>

#include <functional>
#include <map>

namespace {

class BatchBadInputTest : public DatabaseTest {
protected:
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so all of
    // them are static. Being static also means that one application is built for the process,
    // however often the suite is set up.
    static void SetUpTestSuite()
    {
        // writing PDF measures texts: fonts need a GUI application (offscreen here)
        static int argc = 1;
        static char name[] = "batch-tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
    QString fixture() const override { return smallFacultyFixture(); }
};

const QStringList values = {
    QString(), QStringLiteral("   "), QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("-1"),
    QStringLiteral("1,5"), QStringLiteral("1.5"), QStringLiteral("1e9"), QStringLiteral("32767"),
    QStringLiteral("32768"), QStringLiteral("2147483648"), QString(10000, u'x'),
    QStringLiteral("O'Brien \"Junior\""), QStringLiteral("C:\\temp\\'\\\\"),
    QStringLiteral("'; DROP TABLE przedmiot; --"), QStringLiteral("Zoë 😀 e\u0301"), QStringLiteral("--year")};

// An outcome: exit code 0 and the file written besides out.pdf, or the exit
// code and the start of the one line on standard error.
struct Outcome {
    int code;
    QString text;
};
Outcome accepted(const QString& alsoWritten = {}) { return {0, alsoWritten}; }
Outcome refused(int code, const QString& message) { return {code, message}; }

TEST_F(BatchBadInputTest, EveryOptionTakesAValidValueOrRefusesWithAMessageAndNoOutput)
{
    ReportsWorkDir dir;
    ASSERT_TRUE(dir.enter()) << dir.error().toStdString();
    // outside the working directory, so that what a run leaves there is only its own
    QTemporaryDir configDir;
    const QString config = configDir.filePath(QStringLiteral("zep3.ini"));
    ASSERT_TRUE(writeConfigFile(config, db().settings()));
    const QString password = QStringLiteral("tajne");

    // per option, the outcome of each value in turn
    const auto each = [](const std::function<Outcome(const QString&)>& outcome) {
        std::vector<Outcome> rows;
        for (const QString& v : values)
            rows.push_back(outcome(v));
        return rows;
    };
    const auto at = [](const char* value) { return size_t(values.indexOf(QString::fromUtf8(value))); };
    const Outcome required = refused(2, QStringLiteral("Wymagane są --config, --login, --password-stdin, --year, "
                                                       "--semester i --report."));
    const auto notANumber = [&](const char* option) {
        return each([option](const QString& v) {
            return refused(2, QStringLiteral("%1 wymaga liczby całkowitej, podano „%2”.").arg(QLatin1String(option), v));
        });
    };
    std::map<QString, std::vector<Outcome>> expected;
    expected["--config"] = each([&](const QString& v) {
        return refused(1, QStringLiteral("Nie można odczytać pliku konfiguracji ") + dir.filePath(v));
    });
    expected["--config"][at("")] = required;
    expected["--login"] = each([](const QString&) { return refused(3, QStringLiteral("Nieprawidłowy login lub hasło")); });
    expected["--login"][at("")] = required;
    expected["--report"] = each([](const QString& v) { return refused(2, QStringLiteral("Nieznany raport „%1”.").arg(v)); });
    expected["--report"][at("")] = required;
    expected["--year"] = notANumber("--year");
    for (const auto& [value, year] : {std::pair{"0", 0}, {"-0", 0}, {"-1", -1}, {"32767", 32767}, {"32768", 32768}})
        expected["--year"][at(value)] =
            refused(2, QStringLiteral("--year przyjmuje rok od 1900 do 2200, podano %1.").arg(year));
    expected["--semester"] = notANumber("--semester");
    expected["--semester"][at("0")] = expected["--semester"][at("-0")] = accepted();
    for (const char* value : {"-1", "32767", "32768"})
        expected["--semester"][at(value)] = refused(2, QStringLiteral("--semester przyjmuje 0 (zimowy) albo 1 (letni)."));
    // any whole number names a faculty or a person; one that does not exist prints no rows
    for (const char* option : {"--for-faculty", "--person"}) {
        expected[QString::fromLatin1(option)] = notANumber(option);
        for (const char* value : {"0", "-0", "-1", "32767", "32768"})
            expected[QString::fromLatin1(option)][at(value)] = accepted();
    }
    // a value is a file name: written in the working directory, whatever it holds
    expected["--data-json"] = each([](const QString& v) { return accepted(v); });
    expected["--data-json"][at("")] = refused(2, QStringLiteral("--data-json wymaga nazwy pliku albo „-”"));
    expected["--data-json"][values.indexOf(QString(10000, u'x'))] =
        refused(1, QStringLiteral("Nie można zapisać pliku „") + QString(10000, u'x'));

    for (const auto& [option, rows] : expected) {
        ASSERT_EQ(rows.size(), size_t(values.size())) << option.toStdString();
        for (int i = 0; i < values.size(); ++i) {
            const QString& value = values[i];
            const Outcome& want = rows[size_t(i)];

            QMap<QString, QString> args{{QStringLiteral("--config"), config},
                                        {QStringLiteral("--login"), QStringLiteral("ala")},
                                        {QStringLiteral("--year"), QStringLiteral("2026")},
                                        {QStringLiteral("--semester"), QStringLiteral("0")},
                                        {QStringLiteral("--report"), QStringLiteral("sprawdz-pokrycie")}};
            args[option] = value;
            QStringList argv{QStringLiteral("zep3-report"), QStringLiteral("--password-stdin"),
                             QStringLiteral("--output"), QStringLiteral("out.pdf")};
            for (auto it = args.begin(); it != args.end(); ++it)
                argv << it.key() << it.value();
            QString out, err;
            QTextStream o(&out), e(&err);
            const int code = BatchReport::run(argv, [&] { return password; }, o, e);
            o.flush();
            e.flush();
            const std::string where = option.toStdString() + " #" + std::to_string(i) + " \"" +
                                      value.left(30).toStdString() + "\"";
            // neither the account's password nor the database's from the configuration
            EXPECT_FALSE(err.contains(password) || out.contains(password)) << where;
            EXPECT_FALSE(err.contains(db().settings().password) || out.contains(db().settings().password)) << where;

            QStringList written = dir.written();
            Outcome got{code, {}};
            if (code == 0) {
                EXPECT_TRUE(written.removeOne(QStringLiteral("out.pdf"))) << where << ": exit 0 without the output";
                got.text = written.join(u'|');
                EXPECT_EQ(err, QString()) << where;
            } else {
                got.text = err.section(u'\n', 0, 0);
                EXPECT_EQ(written, QStringList()) << where << ": refused, yet written";
                for (const char* noise : {"QPainter", "QStandardPaths", "[ERROR]", "QSqlDatabase", "Q_ASSERT"})
                    EXPECT_FALSE(err.contains(QLatin1String(noise))) << where << ": " << err.toStdString();
            }
            const bool matches = want.code == got.code &&
                                 (code == 0 ? got.text == want.text : got.text.startsWith(want.text) && !want.text.isEmpty());
            EXPECT_TRUE(matches) << where << "\n  expected exit " << want.code << " \"" << want.text.toStdString()
                                 << "\"\n  got exit " << got.code << " \"" << got.text.left(200).toStdString() << "\"";
            ASSERT_TRUE(dir.clear()) << where;
        }
    }
    EXPECT_EQ(expected.size(), 8u); // every option of the tool has its rows
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM przedmiot")).toInt(), 3);
}

} // namespace
