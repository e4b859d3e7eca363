/*
 * Prepares a temporary directory with a link to the templates and switches the process's working
 * directory to it and back. The constructor does not throw: the first step that fails sets error_,
 * and enter() then refuses.
 */
#include "ReportsWorkDir.h"

#include "ScratchDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ReportsWorkDir::ReportsWorkDir()
{
    const QString templates = QDir::cleanPath(ScratchDatabase::sourcePath(QStringLiteral("reports")));
    if (!dir_.isValid())
        error_ = QStringLiteral("cannot make a temporary directory: ") + dir_.errorString();
    else if (!QFileInfo(templates).isDir())
        error_ = QStringLiteral("no templates in ") + templates;
    else if (!QFile::link(templates, dir_.filePath(QStringLiteral("reports"))))
        error_ = QStringLiteral("cannot link ") + dir_.filePath(QStringLiteral("reports")) + QStringLiteral(" to ") + templates;
}

ReportsWorkDir::~ReportsWorkDir()
{
    leave();
    // the link goes first, so that removing the directory cannot reach the templates
    QFile::remove(dir_.filePath(QStringLiteral("reports")));
}

bool ReportsWorkDir::enter()
{
    if (!isValid())
        return false;
    // A second enter() keeps the directory remembered first; otherwise leave() would return to the
    // temporary one.
    if (previous_.isEmpty())
        previous_ = QDir::currentPath();
    return QDir::setCurrent(dir_.path());
}

void ReportsWorkDir::leave()
{
    if (!previous_.isEmpty())
        QDir::setCurrent(previous_);
    previous_.clear();
}

QStringList ReportsWorkDir::written() const
{
    // Hidden and System bring in dot files and dangling links too.
    QStringList names = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                     QDir::Name);
    names.removeOne(QStringLiteral("reports"));
    return names;
}

bool ReportsWorkDir::clear() const
{
    bool ok = true;
    for (const QString& name : written()) {
        const QString path = dir_.filePath(name);
        const QFileInfo info(path);
        // A link to a directory is removed as a file, not followed. With ok tested last, removal
        // goes on after a failure.
        ok = (info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path)) && ok;
    }
    return ok;
}
