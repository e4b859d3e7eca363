#pragma once

#include "reports/engine/PageSource.h"

namespace zep3::reports {

// Pages laid out beforehand and held whole (ReportEngine::prepare's).
class HeldPages : public PageSource {
public:
    explicit HeldPages(Pages pages) : pages_(std::move(pages)) {}

    int count() const override { return int(pages_.size()); }
    Page page(int index) override { return pages_.at(size_t(index)); }
    void forEach(int from, const Visit& visit) override;

private:
    Pages pages_;
};

} // namespace zep3::reports
