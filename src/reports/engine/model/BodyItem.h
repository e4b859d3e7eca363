#pragma once

#include "reports/engine/model/Band.h"
#include "reports/engine/model/Group.h"

#include <memory>

namespace zep3::reports {

// One entry of a page's body, laid out in order: a group, a data band over
// all rows, or a band printed once.
struct BodyItem {
    std::unique_ptr<Group> group;
    std::unique_ptr<Band> band;
};

} // namespace zep3::reports
