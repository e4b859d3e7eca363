#pragma once

#include "reports/engine/layout/Page.h"

#include <QString>

namespace zep3::reports {

// A file format the prepared pages can be written to.
class ReportExporter {
public:
    virtual ~ReportExporter() = default;
    virtual QString name() const = 0;          // shown in menus
    virtual QString fileExtension() const = 0; // without the dot
    // throws ReportError when the file cannot be written
    virtual void exportPages(const Pages& pages, const QString& fileName) const = 0;
};

} // namespace zep3::reports
