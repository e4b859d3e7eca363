#pragma once

#include "reports/engine/model/BodyItem.h"

#include <QMarginsF>
#include <QSizeF>
#include <memory>
#include <vector>

namespace zep3::reports {

// One page design of a template; it prints as many pages as its bands need.
struct PageDesign {
    QSizeF size{210, 297}; // mm, orientation applied
    QMarginsF margins{10, 10, 10, 10};
    std::unique_ptr<Band> pageTop; // every page, above everything else
    std::unique_ptr<Band> title;
    std::unique_ptr<Band> pageHeader;
    std::unique_ptr<Band> pageFooter;
    std::unique_ptr<Band> summary;
    std::vector<BodyItem> body;
    std::vector<TextObject> overlays; // placed on every page of this design
    bool overlaysUsePageNumbers = false;
};

} // namespace zep3::reports
