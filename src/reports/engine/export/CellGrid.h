#pragma once

#include "reports/engine/layout/Page.h"

#include <vector>

namespace zep3::reports {

// The spreadsheet grid of prepared pages: columns from the left and right
// edges of all boxes (shared by every page), rows from each page's top and
// bottom edges, pages one below the other. Each box covers a range of cells;
// boxes never overlap (a later box that would is cut to its first cell, or
// left out when even that is taken), since overlapping merges break files.
class CellGrid {
public:
    struct Placement {
        size_t page;
        size_t item;
        int firstRow, firstColumn, lastRow, lastColumn;
        bool merged() const { return lastRow > firstRow || lastColumn > firstColumn; }
    };

    // edges closer than this (mm) are one edge
    static constexpr double snap = 0.5;

    static CellGrid build(const Pages& pages);

    const std::vector<double>& columnWidths() const { return m_columnWidths; } // mm
    const std::vector<double>& rowHeights() const { return m_rowHeights; }     // mm
    const std::vector<int>& pageFirstRows() const { return m_pageFirstRows; }
    const std::vector<Placement>& placements() const { return m_placements; }

private:
    std::vector<double> m_columnWidths;
    std::vector<double> m_rowHeights;
    std::vector<int> m_pageFirstRows;
    std::vector<Placement> m_placements;
};

} // namespace zep3::reports
