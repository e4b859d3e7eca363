#include "reports/batch/BatchReport.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {

// Standard error carries only the tool's own messages, so that a cron job's
// mail holds what went wrong and nothing else: Qt's and plugins' warnings
// (a missing XDG_RUNTIME_DIR, font fallbacks) are dropped. A fatal message
// still ends the program.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(quietMessages);
    // Fonts and page painting need a GUI application, but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ZEP3"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    const int code = BatchReport::run(app.arguments(), [&in] { return in.readLine(); }, out, err);
    // Everything is written, the outputs are closed and the database link is
    // closed. What is left to free (the font and text caches, the
    // application's plugins and libraries) the system takes back at once
    // with the process: several milliseconds of a run saved.
    out.flush();
    err.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}
