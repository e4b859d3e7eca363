#include "reports/BatchReport.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Fonts and page painting need a GUI application, but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ZEP3"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    return BatchReport::run(app.arguments(), [&in] { return in.readLine(); }, out, err);
}
