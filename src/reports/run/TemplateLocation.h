#pragma once

#include <QString>
#include <QStringList>

// Where report templates are read from: the faculty's own folder first, so
// that a faculty can keep templates of its own, then the templates installed
// with the program (share/zep3/reports beside its bin/). The faculty's folder
// is the one the configuration file names ([reports] templates=), or else
// reports/ in the working directory.
class TemplateLocation {
public:
    // Sets the folder from the configuration file for the rest of the run
    // (empty: none configured). Called once at start-up.
    static void configure(const QString& templatesFolder);

    // The faculty's folder and the installed folder, in this order.
    static QStringList directories();
    // The same for a given configured folder (empty: none).
    static QStringList directories(const QString& configured);

    // The path of fileName in the first of `directories` that holds it; the
    // path in the first directory when none does, so that the error names the
    // place a faculty's own template belongs.
    static QString find(const QString& fileName, const QStringList& directories);

    // The installed templates' folder, relative to the running program.
    static QString installedDirectory();
};
