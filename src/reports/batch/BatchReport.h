#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

// The batch report tool: logs in as the login dialog does, runs one report
// and writes its outputs. Returns the process's exit code.
class BatchReport {
public:
    enum ExitCode {
        Done = 0,
        OtherError = 1,
        Usage = 2,
        Refused = 3,
        MissingChoice = 4,
        DatabaseFailure = 5,
        TemplateFailure = 6,
    };

    // `readPassword` gives the first line of standard input.
    static int run(const QStringList& arguments, const std::function<QString()>& readPassword, QTextStream& out,
                   QTextStream& err);
};
