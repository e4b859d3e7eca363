#include "reports/run/ReportCatalog.h"
#include "reports/run/ReportOutput.h"
#include "reports/run/TemplateLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void touch(const QString& path)
{
    // QFile does not create missing folders, so the parents come first. A failed assertion leaves
    // only this function, and the calling test goes on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// A faculty's own reports/ wins over the installed templates, template by
// template; a name found nowhere points at the faculty's folder.
TEST(TemplateLocationTest, FirstFolderHoldingTheTemplateWins)
{
    QTemporaryDir tmp;
    const QString own = tmp.filePath(QStringLiteral("own")), installed = tmp.filePath(QStringLiteral("installed"));
    touch(own + QStringLiteral("/both.zrt"));
    touch(installed + QStringLiteral("/both.zrt"));
    touch(installed + QStringLiteral("/installed-only.zrt"));
    QDir().mkpath(own + QStringLiteral("/folder.zrt")); // not a file: passed over
    touch(installed + QStringLiteral("/folder.zrt"));

    const struct {
        const char* file;
        QString expected;
    } cases[] = {
        {"both.zrt", own + QStringLiteral("/both.zrt")},
        {"installed-only.zrt", installed + QStringLiteral("/installed-only.zrt")},
        {"folder.zrt", installed + QStringLiteral("/folder.zrt")},
        {"nowhere.zrt", own + QStringLiteral("/nowhere.zrt")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemplateLocation::find(QString::fromLatin1(c.file), {own, installed}), c.expected) << c.file;
}

// The report's template is looked up in the working directory's reports/
// first, then beside the program in share/zep3/reports.
TEST(TemplateLocationTest, WorkingDirectoryBeforeTheInstalledTemplates)
{
    static int argc = 1;
    static char name[] = "zep3-tests";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    const QString installed = TemplateLocation::installedDirectory();
    EXPECT_EQ(installed, QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zep3/reports")));

    QTemporaryDir work;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    const ReportDefinition& report = *ReportCatalog::find(QStringLiteral("sprawdz-pokrycie"));
    const QString own = QDir(work.path()).filePath(QStringLiteral("reports/") + report.templateName + QStringLiteral(".zrt"));
    const QStringList dirs = TemplateLocation::directories();
    const bool installedPresent = QFile::exists(installed + QLatin1Char('/') + report.templateName + QStringLiteral(".zrt"));
    if (!installedPresent) { // nothing anywhere: named in the faculty's folder
        EXPECT_EQ(ReportOutput::templatePath(report), own);
    }
    touch(own);
    EXPECT_EQ(ReportOutput::templatePath(report), own);
    // A folder named in the configuration takes the working directory's
    // place: a program started from the menu runs in the home folder.
    const QString configured = QDir(work.path()).filePath(QStringLiteral("szablony"));
    TemplateLocation::configure(configured);
    const QStringList configuredDirs = TemplateLocation::directories();
    const QString configuredPath = ReportOutput::templatePath(report);
    TemplateLocation::configure(QString());
    ASSERT_TRUE(QDir::setCurrent(before));
    EXPECT_EQ(dirs, QStringList({QDir(work.path()).filePath(QStringLiteral("reports")), installed}));
    EXPECT_EQ(configuredDirs, QStringList({configured, installed}));
    if (!installedPresent) {
        EXPECT_EQ(configuredPath, configured + QLatin1Char('/') + report.templateName + QStringLiteral(".zrt"));
    }
    EXPECT_NE(configuredPath, own); // the working directory's copy is not read then
}

} // namespace
