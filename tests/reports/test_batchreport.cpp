#include "reports/BatchReport.h"
#include "support/ConfigFile.h"
#include "support/DatabaseTest.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

class BatchReportTest : public DatabaseTest {
protected:
    QString fixture() const override { return smallFacultyFixture(); }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped())
            return;
        config = dir.filePath(QStringLiteral("zep3.ini"));
        writeConfig(db().settings());
    }

    void writeConfig(const ConnectionSettings& s) { ASSERT_TRUE(writeConfigFile(config, s)); }

    int run(QStringList args, const QString& password = QStringLiteral("tajne"))
    {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        args.prepend(QStringLiteral("zep3-report"));
        const int code = BatchReport::run(args, [&] { return password; }, o, e);
        o.flush();
        e.flush();
        return code;
    }

    QStringList common(const char* login, const char* report)
    {
        return {QStringLiteral("--config"), config, QStringLiteral("--login"), QString::fromLatin1(login),
                QStringLiteral("--password-stdin"), QStringLiteral("--year"), QStringLiteral("2026"),
                QStringLiteral("--semester"), QStringLiteral("0"), QStringLiteral("--report"),
                QString::fromLatin1(report)};
    }

    QTemporaryDir dir;
    QString config, out, err;
};

TEST_F(BatchReportTest, ExitCodesTellWhatWentWrong)
{
    EXPECT_EQ(run({QStringLiteral("--help")}), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("--password-stdin")));
    EXPECT_EQ(run({QStringLiteral("--year")}), 2);
    EXPECT_EQ(run(common("ala", "brak")), 2);
    EXPECT_EQ(run(common("ala", "sprawdz-pokrycie") << QStringLiteral("--output") << QStringLiteral("x.doc")), 2);
    QStringList noPasswordFlag = common("ala", "sprawdz-pokrycie");
    noPasswordFlag.removeAll(QStringLiteral("--password-stdin"));
    EXPECT_EQ(run(noPasswordFlag), 2);

    EXPECT_EQ(run(common("ala", "sprawdz-pokrycie"), QStringLiteral("zle")), 3);
    EXPECT_EQ(err, QStringLiteral("Nieprawidłowy login lub hasło\n"));
    EXPECT_EQ(run(common("Ala", "sprawdz-pokrycie")), 3);

    EXPECT_EQ(run(common("ala", "rmw")), 4);
    EXPECT_EQ(err, QStringLiteral("Wybierz wydział z listy\n"));

    ConnectionSettings down = db().settings();
    down.port = 1;
    down.host = QStringLiteral("127.0.0.1");
    writeConfig(down);
    EXPECT_EQ(run(common("ala", "sprawdz-pokrycie")), 5);
    EXPECT_FALSE(err.contains(db().settings().password)) << err.toStdString();
}

TEST_F(BatchReportTest, LogsInAsTheDialogDoesAndObeysTheRole)
{
    // the plain-text account is hashed at its first login, as in the dialog
    ASSERT_EQ(run(common("ala", "sprawdz-pokrycie")), 0) << err.toStdString();
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT password_hash FROM users WHERE username = 'ala'"))
                    .toString()
                    .startsWith(QStringLiteral("$y$")));
    EXPECT_EQ(run(common("ala", "sprawdz-pokrycie")), 0);

    db().run(QStringLiteral("UPDATE users SET rola = 2 WHERE username = 'ala';"));
    EXPECT_EQ(run(common("ala", "czesc-a")), 3);
    EXPECT_TRUE(err.contains(QStringLiteral("czesc-a")));
    EXPECT_EQ(run(common("ala", "sprawdz-pokrycie")), 0) << err.toStdString();
}

TEST_F(BatchReportTest, DataJsonHoldsTheRunsDatasets)
{
    const QString json = dir.filePath(QStringLiteral("data.json"));
    ASSERT_EQ(run(common("ala", "sprawdz-pokrycie") << QStringLiteral("--data-json") << json), 0) << err.toStdString();
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(doc[QStringLiteral("variables")][QStringLiteral("varSemestr")].toInt(), 0);
    const QJsonObject aliases = doc[QStringLiteral("aliases")].toObject();
    EXPECT_EQ(aliases.keys(), (QStringList{"DBXQuery1", "DBXQuery2"}));
    // course 2 is taught for a faculty that does not exist: left out; course 1 has 30 of 30 lecture
    // hours but its other forms hold zeros while the assignment holds zeros too: covered
    EXPECT_EQ(aliases[QStringLiteral("DBXQuery2")][QStringLiteral("rows")].toArray().size(), 0);
}

} // namespace
