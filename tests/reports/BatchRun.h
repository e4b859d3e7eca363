#pragma once

// Runs zep3-report in-process as the user "ala" (password "tajne") against a
// test database, from the source tree so that ./reports holds the templates,
// and reads its outputs back with pdftotext and openpyxl.
#include "reports/BatchReport.h"
#include "support/ConfigFile.h"
#include "support/ScratchDatabase.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace zep3::reports::testing {

struct BatchRun {
    int code = -1;
    QString err;
};

inline BatchRun runBatchTool(const ScratchDatabase& db, const QTemporaryDir& dir, QStringList args)
{
    const QString config = dir.filePath(QStringLiteral("zep3.ini"));
    if (!writeConfigFile(config, db.settings()))
        return {-1, QStringLiteral("cannot write ") + config};
    const QString previous = QDir::currentPath();
    QDir::setCurrent(ScratchDatabase::sourcePath(QString()));
    QString out, err;
    QTextStream o(&out), e(&err);
    args = QStringList{QStringLiteral("zep3-report"), QStringLiteral("--config"), config, QStringLiteral("--login"),
                       QStringLiteral("ala"), QStringLiteral("--password-stdin")} +
           args;
    const int code = BatchReport::run(args, [] { return QStringLiteral("tajne"); }, o, e);
    e.flush();
    QDir::setCurrent(previous);
    return {code, err};
}

// the PDF's text as pdftotext -layout gives it
inline QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// what a Python snippet prints about the workbook's first sheet `ws`
inline QString xlsxFacts(const QString& xlsx, const QString& python)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import openpyxl,sys\nws = openpyxl.load_workbook(sys.argv[1]).active\n") + python, xlsx});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError());
}

} // namespace zep3::reports::testing
