#pragma once

#include <QStandardPaths>
#include <QtGlobal>

#include <gtest/gtest.h>

// Checks of exported files read them with pdftotext and openpyxl. Where a
// developer's machine lacks one, the check is skipped; under CI (CI=true, as
// .ci/run sets it) a missing tool fails the run, so that it never counts as
// passed there.
namespace ToolCheck {
inline bool required() { return qEnvironmentVariable("CI") == QLatin1String("true"); }
} // namespace ToolCheck

// Ends the current GoogleTest for want of `tool`: a failure under CI, a skip elsewhere.
#define ZEP3_WITHOUT_TOOL(tool)                                                                                      \
    do {                                                                                                             \
        if (ToolCheck::required())                                                                                   \
            FAIL() << tool << " is not available; scripts/setup installs it";                                        \
        GTEST_SKIP() << tool << " is not available";                                                                 \
    } while (false)

// Ends the current GoogleTest after a run of `tool` that did not succeed: as
// above when the tool is missing; a tool that is there and failed (or did not
// end) fails the test, with what it printed.
#define ZEP3_TOOL_FAILED(tool, printed)                                                                              \
    do {                                                                                                             \
        if (QStandardPaths::findExecutable(QStringLiteral(tool)).isEmpty())                                          \
            ZEP3_WITHOUT_TOOL(tool);                                                                                 \
        FAIL() << tool << " did not succeed: " << QString(printed).left(2000).toStdString();                         \
    } while (false)
