/*
 * Builds the list of export formats, with new exporter objects on each call that belong to the
 * caller.
 */
#include "reports/engine/export/Exporters.h"

#include "reports/engine/export/PdfExporter.h"
#include "reports/engine/export/XlsxExporter.h"

namespace zep3::reports {

std::vector<std::unique_ptr<ReportExporter>> Exporters::all()
{
    std::vector<std::unique_ptr<ReportExporter>> out;
    out.push_back(std::make_unique<PdfExporter>());
    out.push_back(std::make_unique<XlsxExporter>());
    return out;
}

} // namespace zep3::reports
