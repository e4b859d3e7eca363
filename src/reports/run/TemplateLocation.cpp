/*
 * Builds the ordered list of template folders and looks a file name up in them, the faculty's
 * folder before the installed one.
 */
#include "reports/run/TemplateLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef ZEP3_INSTALLED_REPORTS
#define ZEP3_INSTALLED_REPORTS "../share/zep3/reports"
#endif

namespace {
QString& configuredFolder()
{
    // Created on first use, so configure() works however early it is called.
    static QString folder;
    return folder;
}
} // namespace

void TemplateLocation::configure(const QString& templatesFolder) { configuredFolder() = templatesFolder; }

QStringList TemplateLocation::directories() { return directories(configuredFolder()); }

QStringList TemplateLocation::directories(const QString& configured)
{
    // A program started from the desktop's menu runs in the home folder: only
    // the configured folder finds the faculty's templates there.
    const QString own = configured.isEmpty() ? QDir::current().filePath(QStringLiteral("reports")) : configured;
    return {own, installedDirectory()};
}

QString TemplateLocation::find(const QString& fileName, const QStringList& directories)
{
    for (const QString& dir : directories) {
        // An absolute fileName comes back unchanged from filePath(), whatever the folder.
        const QString path = QDir(dir).filePath(fileName);
        if (QFileInfo(path).isFile())
            return path;
    }
    // Nothing found: with folders A and B the answer is A/fileName, a path that need not exist.
    return directories.isEmpty() ? fileName : QDir(directories.first()).filePath(fileName);
}

QString TemplateLocation::installedDirectory()
{
    // cleanPath() resolves the "..": /opt/x/bin gives /opt/x/share/zep3/reports.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(ZEP3_INSTALLED_REPORTS)));
}
