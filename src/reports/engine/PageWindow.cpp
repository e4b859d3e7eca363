#include "reports/engine/PageWindow.h"

#include <algorithm>
#include <stdexcept>

namespace zep3::reports {

namespace {

// Ends a layout pass once the pages wanted are through.
struct Enough {};

// Hands each laid-out page, with its number, to a function; returning false
// stops the pass.
class Counter : public ReportExporter::PageWriter {
public:
    explicit Counter(std::function<bool(int, const Page&)> take) : take_(std::move(take)) {}
    void write(const Page& page) override
    {
        if (!take_(next_++, page))
            throw Enough{};
    }
    void finish() override {}

private:
    std::function<bool(int, const Page&)> take_;
    int next_ = 0;
};

} // namespace

PageWindow::PageWindow(const ReportEngine& engine, int span, const ReportEngine::PageProgress& onPage)
    : engine_(engine), span_(std::max(1, span))
{
    Counter counter([this](int index, const Page& page) {
        if (index < span_)
            head_.push_back(page);
        return true;
    });
    count_ = engine_.stream({&counter}, onPage);
    first_ = int(head_.size());
    layouts_ = 1;
}

const Page* PageWindow::heldPage(int index) const
{
    if (index >= 0 && index < int(head_.size()))
        return &head_[size_t(index)];
    if (index >= first_ && index < first_ + int(window_.size()))
        return &window_[size_t(index - first_)];
    return nullptr;
}

void PageWindow::moveTo(int first)
{
    window_.clear();
    first_ = first;
    const int last = std::min(count_, first + span_) - 1;
    Counter counter([&](int index, const Page& page) {
        if (index >= first)
            window_.push_back(page);
        return index < last;
    });
    try {
        layOutAgain(counter);
    } catch (...) {
        window_.clear(); // the next page() lays out again
        throw;
    }
}

Page PageWindow::page(int index)
{
    if (index < 0 || index >= count_)
        throw std::out_of_range("PageWindow::page");
    if (const Page* page = heldPage(index))
        return *page;
    // Mostly forward, as pages are read, with a few before for a step back;
    // the first pages are held apart.
    moveTo(std::max(int(head_.size()), std::min(index - span_ / 4, count_ - span_)));
    return window_.at(size_t(index - first_));
}

void PageWindow::forEach(int from, const Visit& visit)
{
    int i = std::max(0, from);
    for (; i < count_; ++i) {
        const Page* page = heldPage(i);
        if (!page)
            break;
        if (!visit(i, *page))
            return;
    }
    if (i >= count_)
        return;
    Counter counter([&](int index, const Page& page) { return index < i || visit(index, page); });
    layOutAgain(counter);
}

void PageWindow::layOutAgain(ReportExporter::PageWriter& counter)
{
    ++layouts_;
    try {
        engine_.stream({&counter}, [this](int, int) { ++laidOutAgain_; }, count_);
    } catch (const Enough&) {
    }
}

} // namespace zep3::reports
