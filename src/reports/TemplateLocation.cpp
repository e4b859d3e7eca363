/*
 * Looks a template up by testing the given folders in order, and derives the installed folder from
 * where the running program's executable lies.
 */
#include "reports/TemplateLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef ZEP3_INSTALLED_REPORTS
#define ZEP3_INSTALLED_REPORTS "../share/zep3/reports"
#endif

QStringList TemplateLocation::directories()
{
    return {QDir::current().filePath(QStringLiteral("reports")), installedDirectory()};
}

QString TemplateLocation::find(const QString& fileName, const QStringList& directories)
{
    for (const QString& dir : directories) {
        const QString path = QDir(dir).filePath(fileName);
        if (QFileInfo(path).isFile())
            return path;
    }
    return directories.isEmpty() ? fileName : QDir(directories.first()).filePath(fileName);
}

QString TemplateLocation::installedDirectory()
{
    // With the program in /usr/bin the default gives /usr/bin/../share/zep3/reports, which
    // cleanPath() folds to /usr/share/zep3/reports.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(ZEP3_INSTALLED_REPORTS)));
}
