#pragma once

#include "reports/engine/PageSource.h"
#include "reports/engine/ReportEngine.h"

#include <vector>

namespace zep3::reports {

// A report's pages for the preview, of which only the first `span` pages
// (where the preview opens) and a window of `span` consecutive pages are
// held: a page outside both is laid out again, with the pages after it (and
// a few before), from the engine's template and data, which must stay as
// they are while the window lives. Memory is bounded by the two, not by the
// page count; going to a page far off costs one layout up to that page,
// paging forward within the window nothing. The page count is known after
// the first layout, so a template printing it is not counted again.
class PageWindow : public PageSource {
public:
    // Lays the pages out once to count them, keeping the first ones;
    // errors and onPage as ReportEngine::stream (throwing from onPage
    // abandons it).
    explicit PageWindow(const ReportEngine& engine, int span = 24,
                        const ReportEngine::PageProgress& onPage = {});

    int count() const override { return count_; }
    Page page(int index) override;
    // Pages held are handed over as they are, the rest laid out again in
    // one pass that stops as soon as visit returns false.
    void forEach(int from, const Visit& visit) override;

    // the pages held (at most twice the span), how many layouts ran and how
    // many pages those after the first laid out (any counting pass's
    // included), for tests
    int held() const { return int(head_.size() + window_.size()); }
    int layouts() const { return layouts_; }
    int pagesLaidOutAgain() const { return laidOutAgain_; }

private:
    // page `index` when held, else null
    const Page* heldPage(int index) const;
    // lays the pages out again, keeping first..first+span-1
    void moveTo(int first);
    // lays the pages out again (the count known) up to where counter stops it
    void layOutAgain(ReportExporter::PageWriter& counter);

    const ReportEngine& engine_;
    int span_;
    int count_ = 0;
    std::vector<Page> head_; // pages 0..span-1
    int first_ = 0;          // number of window_.front()
    std::vector<Page> window_;
    int layouts_ = 0;
    int laidOutAgain_ = 0;
};

} // namespace zep3::reports
