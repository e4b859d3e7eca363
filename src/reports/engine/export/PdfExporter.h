#pragma once

#include "reports/engine/export/ReportExporter.h"

namespace zep3::reports {

// PDF through QPdfWriter: fonts embedded as subsets, text selectable, each
// page in its own size and orientation.
class PdfExporter : public ReportExporter {
public:
    QString name() const override { return QStringLiteral("PDF"); }
    QString fileExtension() const override { return QStringLiteral("pdf"); }
    void exportPages(const Pages& pages, const QString& fileName, const PageProgress& onPage = {}) const override;
    // writes each page as it comes and keeps none
    std::unique_ptr<PageWriter> open(const QString& fileName) const override;
};

} // namespace zep3::reports
