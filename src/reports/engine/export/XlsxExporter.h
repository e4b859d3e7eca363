#pragma once

#include "reports/engine/export/ReportExporter.h"

namespace zep3::reports {

// Spreadsheet export with libxlsxwriter: every box on the cell grid of its
// edges (merged where it spans cells), numbers as numeric cells with their
// number format, fonts, fills and frames, a page break before every page;
// page headers and footers stay as ordinary rows.
class XlsxExporter : public ReportExporter {
public:
    QString name() const override { return QStringLiteral("Excel (XLSX)"); }
    QString fileExtension() const override { return QStringLiteral("xlsx"); }
    void exportPages(const Pages& pages, const QString& fileName, const PageProgress& onPage = {}) const override;
};

} // namespace zep3::reports
