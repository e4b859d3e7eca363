#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary working directory for running reports: the program reads its
// templates from reports/ in the working directory, and here that is a link
// to the project's own reports/, so that whatever a run writes (an output
// named by a hostile value included) lands in this directory and never in
// the source tree. enter() makes it the working directory until the object
// ends or leave() is called.
class ReportsWorkDir {
public:
    ReportsWorkDir();
    ~ReportsWorkDir();
    ReportsWorkDir(const ReportsWorkDir&) = delete;
    ReportsWorkDir& operator=(const ReportsWorkDir&) = delete;

    // False, with error() saying why, when the directory or its link could not be made.
    bool isValid() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    bool enter();
    void leave();
    // What a run left here: every entry but the link to the templates, sorted.
    QStringList written() const;
    // Removes what written() lists.
    bool clear() const;

private:
    QTemporaryDir dir_;
    QString error_;
    QString previous_;
};
