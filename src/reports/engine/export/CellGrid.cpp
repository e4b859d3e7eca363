/*
 * Turns the boxes of the prepared pages into non-overlapping cell ranges of one sheet. Box edges
 * become grid lines: columns are worked out once over all pages, rows page by page, with rowBase
 * stacking each page's rows below the previous ones. Boxes then claim cells in a per-page table of
 * taken cells, those with text before empty frames. Placements come in page order and refer to
 * pages and items by index, so they hold only for the Pages they were built from.
 */
#include "reports/engine/export/CellGrid.h"

#include <algorithm>

namespace zep3::reports {

namespace {

// Each edge is compared with the last one kept, not with its neighbour, so a run of close edges
// cannot shrink to one: 10.0, 10.3 and 10.6 keep 10.0 and 10.6.
std::vector<double> mergeEdges(std::vector<double> edges)
{
    std::sort(edges.begin(), edges.end());
    std::vector<double> out;
    for (double e : edges)
        if (out.empty() || e - out.back() > CellGrid::snap)
            out.push_back(e);
    return out;
}

// index of the edge nearest to v
int edgeIndex(const std::vector<double>& edges, double v)
{
    // The first edge at or after v is weighed against the one before it, and a tie goes to the
    // lower. Among 10.0 and 10.6, 10.2 gives the index of 10.0.
    const auto it = std::lower_bound(edges.begin(), edges.end(), v);
    if (it == edges.end())
        return int(edges.size()) - 1;
    if (it == edges.begin())
        return 0;
    const auto prev = it - 1;
    return int((v - *prev <= *it - v) ? prev - edges.begin() : it - edges.begin());
}

bool worthPlacing(const PageItem& item)
{
    return !item.text.isEmpty() || item.style.fill.isValid() || item.style.frameSides != TextStyle::NoSide;
}

} // namespace

CellGrid CellGrid::build(const Pages& pages)
{
    CellGrid grid;
    std::vector<double> xs;
    for (const Page& page : pages)
        for (const PageItem& item : page.items)
            if (worthPlacing(item) && item.rect.width() > 0) {
                xs.push_back(item.rect.left());
                xs.push_back(item.rect.right());
            }
    const std::vector<double> columns = mergeEdges(xs);
    for (size_t i = 1; i < columns.size(); ++i)
        grid.m_columnWidths.push_back(columns[i] - columns[i - 1]);
    const int columnCount = int(grid.m_columnWidths.size());

    int rowBase = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        std::vector<double> ys;
        for (const PageItem& item : pages[p].items)
            if (worthPlacing(item) && item.rect.height() > 0) {
                ys.push_back(item.rect.top());
                ys.push_back(item.rect.bottom());
            }
        const std::vector<double> rows = mergeEdges(ys);
        // An empty page adds no rows, so it has the same first row as the page after it.
        grid.m_pageFirstRows.push_back(rowBase);
        const int rowCount = std::max(0, int(rows.size()) - 1);
        for (int i = 1; i < int(rows.size()); ++i)
            grid.m_rowHeights.push_back(rows[size_t(i)] - rows[size_t(i) - 1]);
        if (rowCount == 0 || columnCount == 0) {
            rowBase += rowCount;
            continue;
        }

        std::vector<char> taken(size_t(rowCount) * size_t(columnCount), 0);
        auto free = [&](int r0, int c0, int r1, int c1) {
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    if (taken[size_t(r) * size_t(columnCount) + size_t(c)])
                        return false;
            return true;
        };
        auto take = [&](int r0, int c0, int r1, int c1) {
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    taken[size_t(r) * size_t(columnCount) + size_t(c)] = 1;
        };
        // boxes with text first, so that an empty frame drawn around texts
        // does not claim their cells
        std::vector<size_t> order;
        for (size_t i = 0; i < pages[p].items.size(); ++i)
            if (worthPlacing(pages[p].items[i]) && pages[p].items[i].rect.width() > 0 && pages[p].items[i].rect.height() > 0)
                order.push_back(i);
        // Stable, so boxes of the same kind keep their order on the page and the earlier one wins
        // a contested cell.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return !pages[p].items[a].text.isEmpty() && pages[p].items[b].text.isEmpty();
        });
        for (size_t i : order) {
            const QRectF& r = pages[p].items[i].rect;
            const int c0 = edgeIndex(columns, r.left());
            // The right edge closes the last column, hence the -1: with edges 0, 20 and 50, a box
            // from 0 to 50 covers columns 0 to 1. A box whose sides snapped to one edge still gets
            // one column.
            const int c1 = std::max(c0, edgeIndex(columns, r.right()) - 1);
            const int r0 = edgeIndex(rows, r.top());
            const int r1 = std::max(r0, edgeIndex(rows, r.bottom()) - 1);
            if (c0 >= columnCount || r0 >= rowCount)
                continue;
            const int cl = std::min(c1, columnCount - 1);
            const int rl = std::min(r1, rowCount - 1);
            if (free(r0, c0, rl, cl)) {
                take(r0, c0, rl, cl);
                grid.m_placements.push_back({p, i, rowBase + r0, c0, rowBase + rl, cl});
            } else if (!pages[p].items[i].text.isEmpty() && free(r0, c0, r0, c0)) {
                take(r0, c0, r0, c0);
                grid.m_placements.push_back({p, i, rowBase + r0, c0, rowBase + r0, c0});
            }
        }
        rowBase += rowCount;
    }
    return grid;
}

} // namespace zep3::reports
