// The template reader over arbitrary file contents: every input is either
// a template or a ReportError that names the file and a line in it.
#include "FuzzSupport.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/model/TemplateReader.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

using namespace zep3::reports;

namespace {
QString inputPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startApplication(true);
    inputPath = QDir::tempPath() + QStringLiteral("/zep3-fuzz-template-%1.zrt").arg(getpid());
    std::atexit([] { QFile::remove(inputPath); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile f(inputPath);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    try {
        TemplateReader::readFile(inputPath);
    } catch (const ReportError& e) {
        // the office must be able to find the fault in its file
        if (e.file() != inputPath || e.line() < 1 || e.column() < 1)
            std::abort();
    }
    return 0;
}
