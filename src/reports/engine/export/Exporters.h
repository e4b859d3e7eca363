#pragma once

#include "reports/engine/export/ReportExporter.h"

#include <memory>
#include <vector>

namespace zep3::reports {

// The file formats a user may export prepared pages to, in the order the
// preview offers them: PDF, then XLSX.
class Exporters {
public:
    static std::vector<std::unique_ptr<ReportExporter>> all();
};

} // namespace zep3::reports
