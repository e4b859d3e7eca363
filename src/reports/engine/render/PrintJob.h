#pragma once

#include "reports/engine/layout/Page.h"

class QPrinter;

namespace zep3::reports {

// Sends prepared pages to a printer, honouring the printer's page range.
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

    // throws ReportError when the printer cannot be started or fails
    static void print(const Pages& pages, QPrinter& printer, Paper paper = Paper::PerPage);
};

} // namespace zep3::reports
