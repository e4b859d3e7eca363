#pragma once

#include "reports/engine/PageSource.h"

#include <functional>

class QPrinter;

namespace zep3::reports {

// Sends a report's pages to a printer, honouring the printer's page range;
// the pages come from their source one by one.
class PrintJob {
public:
    enum class Paper {
        // each page in its own orientation, at its real size
        PerPage,
        // the printer's paper, orientation and margins as the user set them
        // up; a page larger than the printable area is scaled down to fit,
        // centred
        AsSetUp,
    };

    // After each page sent: how many of the chosen pages are done and their
    // count. Throwing from it aborts the job and leaves print().
    using PageProgress = std::function<void(int done, int count)>;

    // throws ReportError when the printer cannot be started or fails
    static void print(PageSource& pages, QPrinter& printer, Paper paper = Paper::PerPage,
                      const PageProgress& onPage = {});
};

} // namespace zep3::reports
