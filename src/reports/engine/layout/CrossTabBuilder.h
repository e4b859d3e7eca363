#pragma once

#include "reports/engine/data/ReportDataSource.h"
#include "reports/engine/layout/PageItem.h"
#include "reports/engine/model/CrossTab.h"

#include <QLocale>
#include <vector>

namespace zep3::reports {

// Turns a cross-table over all rows of its dataset into text boxes: the
// caption rows, one or two levels of column headers, a row per distinct row
// value, and the total row. Rows and columns sort ascending; a cell without
// any row stays empty.
class CrossTabBuilder {
public:
    struct Result {
        std::vector<PageItem> items; // relative to the band's top left
        double height = 0;
    };

    // throws ReportError (naming file and the table's place) for an unknown field
    static Result build(const CrossTab& table, const ReportDataSource& data, const QLocale& locale,
                        const QString& fileName);
};

} // namespace zep3::reports
