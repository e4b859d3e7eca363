#pragma once

#include "reports/engine/model/ReportTemplate.h"

#include <QString>

namespace zep3::reports {

// Reads a template file (our own XML, see docs/report-templates.md) and
// compiles every expression, condition and the script once. Any fault is a
// ReportError naming the file, line and column.
class TemplateReader {
public:
    static ReportTemplate readFile(const QString& path);
    static ReportTemplate readText(const QString& text, const QString& fileName);
};

} // namespace zep3::reports
