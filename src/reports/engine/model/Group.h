#pragma once

#include "reports/engine/expr/ExprNode.h"
#include "reports/engine/model/Band.h"

#include <memory>

namespace zep3::reports {

// A group over the rows of the data band inside it: a new group starts
// where the condition's value changes (no condition: one group over all
// rows). Holds either an inner group or the data band.
struct Group {
    QString name;
    std::unique_ptr<ExprNode> condition;
    bool keepTogether = false;
    bool startNewPage = false;
    bool repeatHeader = false;
    bool printWhenEmpty = false;
    std::unique_ptr<Band> header;
    std::unique_ptr<Band> footer;
    std::unique_ptr<Group> inner;
    std::unique_ptr<Band> data;

    const Band& dataBand() const { return inner ? inner->dataBand() : *data; }
};

} // namespace zep3::reports
