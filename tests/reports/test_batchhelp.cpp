#include "reports/batch/BatchReport.h"
#include "reports/batch/BatchReportOptions.h"
#include "reports/run/ReportCatalog.h"

#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// --help is the batch tool's manual on the spot: every option the parser
// takes, every report key of the catalogue and every exit code.
TEST(BatchHelpTest, NamesEveryOptionReportAndExitCode)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    ASSERT_EQ(BatchReport::run({QStringLiteral("zep3-report"), QStringLiteral("--help")}, [] { return QString(); }, o, e),
              BatchReport::Done);
    o.flush();
    EXPECT_TRUE(err.isEmpty());
    EXPECT_EQ(out, BatchReportOptions::usage());

    const char* options[] = {"--config",    "--login",  "--password-stdin", "--year",      "--semester", "--report",
                             "--for-faculty", "--person", "--output",         "--data-json", "--help"};
    for (const char* option : options)
        EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("\\n  %1[ ,]").arg(QRegularExpression::escape(QString::fromLatin1(option))))))
            << option << " has no line of its own";
    for (const ReportDefinition& report : ReportCatalog::all())
        EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("\\n  %1 ").arg(report.key)))) << report.key.toStdString();
    for (const int code : {BatchReport::Done, BatchReport::OtherError, BatchReport::Usage, BatchReport::Refused,
                           BatchReport::MissingChoice, BatchReport::DatabaseFailure, BatchReport::TemplateFailure})
        EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("\\n  %1  ").arg(code)))) << code;
    // a terminal of 80 columns shows every line whole
    for (const QString& line : out.split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), 80) << line.toStdString();
}

// Each option the parser accepts is described: an option missing from the
// help would still parse, so feed the parser every option the help lists.
TEST(BatchHelpTest, EveryDescribedOptionIsAccepted)
{
    const QRegularExpression described(QStringLiteral("^  (--[a-z-]+)"), QRegularExpression::MultilineOption);
    auto it = described.globalMatch(BatchReportOptions::usage());
    int count = 0;
    while (it.hasNext()) {
        const QString option = it.next().captured(1);
        ++count;
        QStringList args = {QStringLiteral("zep3-report"), option, QStringLiteral("1")};
        try {
            BatchReportOptions::parse(args);
        } catch (const std::invalid_argument& e) {
            EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("„%1”").arg(option))) << e.what();
        }
    }
    EXPECT_EQ(count, 12); // --timings among them
}

} // namespace
