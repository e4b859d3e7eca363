#pragma once

#include "reports/engine/PageSource.h"
#include "reports/engine/ReportEngine.h"

#include <vector>

namespace zep3::reports {

// A report's pages for the preview, of which only a window of `span`
// consecutive pages is held: a page outside it is laid out again, with the
// pages after it (and a few before), from the engine's template and data,
// which must stay as they are while the window lives. Memory is bounded by
// the window, not by the page count; going to a page far off costs one
// layout up to that page, paging forward within the window nothing.
class PageWindow : public PageSource {
public:
    // Lays the pages out once to count them, keeping the first window;
    // errors and onPage as ReportEngine::stream (throwing from onPage
    // abandons it).
    explicit PageWindow(const ReportEngine& engine, int span = 24,
                        const ReportEngine::PageProgress& onPage = {});

    int count() const override { return count_; }
    Page page(int index) override;
    // Pages inside the window are handed over as held, the rest laid out
    // again in one pass that stops as soon as visit returns false.
    void forEach(int from, const Visit& visit) override;

    // the pages held (at most span) and how many layouts ran, for tests
    int held() const { return int(window_.size()); }
    int layouts() const { return layouts_; }

private:
    // lays the pages out again, keeping first..first+span-1
    void moveTo(int first);

    const ReportEngine& engine_;
    int span_;
    int count_ = 0;
    int first_ = 0; // number of window_.front()
    std::vector<Page> window_;
    int layouts_ = 0;
};

} // namespace zep3::reports
