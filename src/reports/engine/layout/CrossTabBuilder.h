#pragma once

#include "reports/engine/data/ReportDataSource.h"
#include "reports/engine/layout/PageItem.h"
#include "reports/engine/model/CrossTab.h"

#include <QLocale>
#include <vector>

namespace zep3::reports {

// Turns a cross-table over all rows of its dataset into text boxes: the
// caption rows, one or two levels of column headers, a row per distinct row
// value, and the total row. Rows and columns sort ascending (texts in Polish
// order); a cell without any row stays empty. A table wider than the width
// it may take comes in parts of as many columns as fit, each with the row
// headers and the totals of its columns, printed one per page.
class CrossTabBuilder {
public:
    // columns of one cross-table (one per distinct column key); more is a
    // template error, as the table's cells and parts grow with them
    static constexpr int maxColumns = 2000;

    struct Result {
        std::vector<PageItem> items; // relative to the band's top left
        double height = 0;
    };

    // availableWidth: mm from the band's left edge (0: no limit); throws
    // ReportError (naming file and the table's place) for an unknown field
    static std::vector<Result> build(const CrossTab& table, const ReportDataSource& data, const QLocale& locale,
                                     const QString& fileName, double availableWidth = 0);
};

} // namespace zep3::reports
