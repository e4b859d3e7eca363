// The batch tool's command line (arguments separated by NUL bytes): options
// that are complete and in range, or a usage error for the user.
#include "FuzzSupport.h"

#include "reports/batch/BatchReportOptions.h"

#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startApplication(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QStringList arguments = fuzzsupport::arguments(data, size);
    arguments.prepend(QStringLiteral("zep3-report"));
    try {
        const BatchReportOptions o = BatchReportOptions::parse(arguments);
        if (!o.help) {
            if (o.year < BatchReportOptions::minYear || o.year > BatchReportOptions::maxYear)
                std::abort();
            if (o.semester != 0 && o.semester != 1)
                std::abort();
            if (o.report.isEmpty() || o.login.isEmpty() || o.config.isEmpty())
                std::abort();
        }
    } catch (const std::invalid_argument& e) {
        if (QString::fromUtf8(e.what()).isEmpty())
            std::abort();
    }
    return 0;
}
