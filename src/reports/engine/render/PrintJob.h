#pragma once

#include "reports/engine/layout/Page.h"

class QPrinter;

namespace zep3::reports {

// Sends prepared pages to a printer, each page in its own orientation,
// honouring the printer's page range.
class PrintJob {
public:
    static void print(const Pages& pages, QPrinter& printer);
};

} // namespace zep3::reports
