#pragma once

#include <QString>
#include <QStringList>

// Where report templates are read from: reports/ in the working directory
// first, so that a faculty can keep templates of its own, then the templates
// installed with the program (share/zep3/reports beside its bin/).
class TemplateLocation {
public:
    // The working directory's reports/ and the installed folder, in this order.
    static QStringList directories();

    // The path of fileName in the first of `directories` that holds it; the
    // path in the first directory when none does, so that the error names the
    // place a faculty's own template belongs.
    static QString find(const QString& fileName, const QStringList& directories);

    // The installed templates' folder, relative to the running program.
    static QString installedDirectory();
};
