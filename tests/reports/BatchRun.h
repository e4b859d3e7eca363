#pragma once

// Runs zep3-report in-process as the user "ala" (password "tajne") against a
// test database, in a temporary working directory whose reports/ is the
// project's, and reads its outputs back with pdftotext and openpyxl.
#include "reports/batch/BatchReport.h"
#include "support/ConfigFile.h"
#include "support/ReportsWorkDir.h"
#include "support/ScratchDatabase.h"

#include <QProcess>
#include <QTextStream>

namespace zep3::reports::testing {

struct BatchRun {
    int code = -1;
    QString err;
};

inline BatchRun runBatchTool(const ScratchDatabase& db, ReportsWorkDir& dir, QStringList args)
{
    const QString config = dir.filePath(QStringLiteral("zep3.ini"));
    if (!writeConfigFile(config, db.settings()))
        return {-1, QStringLiteral("cannot write ") + config};
    if (!dir.enter())
        return {-1, QStringLiteral("cannot enter ") + dir.path() + QStringLiteral(": ") + dir.error()};
    QString out, err;
    QTextStream o(&out), e(&err);
    args = QStringList{QStringLiteral("zep3-report"), QStringLiteral("--config"), config, QStringLiteral("--login"),
                       QStringLiteral("ala"), QStringLiteral("--password-stdin")} +
           args;
    const int code = BatchReport::run(args, [] { return QStringLiteral("tajne"); }, o, e);
    e.flush();
    dir.leave();
    return {code, err};
}

// What a helper program printed on standard output, or why it gave nothing.
inline QString outputOf(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return program + QStringLiteral(" did not start (scripts/setup installs it)");
    if (!p.waitForFinished(30000))
        return program + QStringLiteral(" did not end within 30 s");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError());
}

// the PDF's text as pdftotext -layout gives it
inline QString pdfText(const QString& pdf)
{
    return outputOf(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// what a Python snippet prints about the workbook's first sheet `ws`
inline QString xlsxFacts(const QString& xlsx, const QString& python)
{
    return outputOf(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import openpyxl,sys\nws = openpyxl.load_workbook(sys.argv[1]).active\n") + python,
                     xlsx});
}

} // namespace zep3::reports::testing
