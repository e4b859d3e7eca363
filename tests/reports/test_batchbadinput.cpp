// Hostile and borderline values given to each option of the batch tool:
// the run either does what a valid value asks (exit 0, the output written)
// or ends with one message on standard error, an exit code other than 0 and
// no output file. The password never reaches what the tool prints.
#include "reports/BatchReport.h"
#include "support/ConfigFile.h"
#include "support/DatabaseTest.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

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

// One option at a time takes each of the values while the others stay valid, so a refusal can be
// traced to that one value. The test does not say which values are valid; it only demands that
// exit code, message and output file agree with each other.
TEST_F(BatchBadInputTest, EveryOptionTakesAValidValueOrRefusesWithAMessageAndNoOutput)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("zep3.ini"));
    ASSERT_TRUE(writeConfigFile(config, db().settings()));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const QString password = QStringLiteral("tajne");
    // 32767 and 32768 lie on either side of the signed 16-bit limit, and 2147483648 is one above
    // the signed 32-bit limit. The last value looks like an option but stands where a value
    // belongs.
    const QStringList values = {
        QString(), QStringLiteral("   "), QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("-1"),
        QStringLiteral("1,5"), QStringLiteral("1.5"), QStringLiteral("1e9"), QStringLiteral("32767"),
        QStringLiteral("32768"), QStringLiteral("2147483648"), QString(10000, u'x'),
        QStringLiteral("O'Brien \"Junior\""), QStringLiteral("C:\\temp\\'\\\\"),
        QStringLiteral("'; DROP TABLE przedmiot; --"), QStringLiteral("Zoë 😀 e\u0301"), QStringLiteral("--year")};
    const char* const options[] = {"--config", "--login", "--year", "--semester", "--report", "--for-faculty",
                                   "--person", "--data-json"};
    int refused = 0;
    for (const char* option : options) {
        for (const QString& value : values) {
            QMap<QString, QString> args{{QStringLiteral("--config"), config},
                                        {QStringLiteral("--login"), QStringLiteral("ala")},
                                        {QStringLiteral("--year"), QStringLiteral("2026")},
                                        {QStringLiteral("--semester"), QStringLiteral("0")},
                                        {QStringLiteral("--report"), QStringLiteral("sprawdz-pokrycie")}};
            // The map holds each option once, so the tested value replaces the valid one or adds
            // an option. Appending it instead would repeat the option, which is an error of its
            // own and would hide how the value is treated.
            args[QString::fromLatin1(option)] = value;
            QStringList argv{QStringLiteral("zep3-report"), QStringLiteral("--password-stdin"), QStringLiteral("--output"), pdf};
            for (auto it = args.begin(); it != args.end(); ++it)
                argv << it.key() << it.value();
            // The same path serves each run; without this a file from an earlier success would
            // make a later refusal look as if it had written output.
            QFile::remove(pdf);
            QString out, err;
            QTextStream o(&out), e(&err);
            const QString cwd = QDir::currentPath();
            // Relative paths within the run resolve against the source tree. The old directory is
            // restored before the checks, so no other code sees the change.
            QDir::setCurrent(ScratchDatabase::sourcePath(QString()));
            const int code = BatchReport::run(argv, [&] { return password; }, o, e);
            QDir::setCurrent(cwd);
            // QTextStream buffers what it writes, so both strings are complete only after the
            // flush.
            o.flush();
            e.flush();
            // One value has 10000 characters; the label keeps the first 30.
            const std::string where = std::string(option) + " \"" + value.left(30).toStdString() + "\"";
            // neither the account's password nor the database's from the configuration
            EXPECT_FALSE(err.contains(password) || out.contains(password)) << where;
            EXPECT_FALSE(err.contains(db().settings().password) || out.contains(db().settings().password)) << where;
            if (code == 0) {
                EXPECT_TRUE(QFile::exists(pdf)) << where << ": exit 0 without the output";
                EXPECT_TRUE(err.isEmpty()) << where << ": " << err.toStdString();
            } else {
                ++refused;
                EXPECT_FALSE(QFile::exists(pdf)) << where << ": refused, yet written";
                EXPECT_FALSE(err.trimmed().isEmpty()) << where << ": exit " << code << " without a message";
                // These words belong to libraries, logging and assertions. One of them in the
                // message would mean that an internal failure reached the user in place of the
                // tool's own explanation.
                for (const char* noise : {"QPainter", "QStandardPaths", "[ERROR]", "QSqlDatabase", "Q_ASSERT"})
                    EXPECT_FALSE(err.contains(QLatin1String(noise))) << where << ": " << err.toStdString();
            }
        }
    }
    // If nothing were refused, the checks in the refusal branch would never have run and the test
    // would pass without them.
    EXPECT_GT(refused, 0);
    // The three courses of the fixture are still there after all runs, including those given SQL
    // text as a value.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM przedmiot")).toInt(), 3);
}

} // namespace
