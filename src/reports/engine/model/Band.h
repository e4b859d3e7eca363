#pragma once

#include "reports/engine/expr/ExprNode.h"
#include "reports/engine/model/CrossTab.h"
#include "reports/engine/model/SourcePosition.h"
#include "reports/engine/model/TextObject.h"

#include <memory>
#include <optional>
#include <vector>

namespace zep3::reports {

// A horizontal strip of the design. Data bands print once per row of their
// alias; the others once where the layout places them.
struct Band {
    enum class Kind { PageTop, Title, PageHeader, PageFooter, Summary, GroupHeader, GroupFooter, Data, Static, Child };

    Kind kind = Kind::Static;
    QString name;
    double height = 0; // mm
    bool stretch = false;
    std::vector<TextObject> objects;
    std::vector<CrossTab> crossTabs;
    std::unique_ptr<ExprNode> visibleWhen; // null: always
    int beforePrintHandler = -1;
    std::unique_ptr<Band> child;           // printed right after this band
    QString alias;                         // data bands
    int aliasSlot = -1;
    int id = -1;                           // data bands: index among the template's data bands
    bool usesPageNumbers = false;
    // body bands: never the last of a page (a group's header, by default) /
    // never the first of a page (a total: the band before it comes along)
    bool keepWithNext = false;
    bool keepWithPrevious = false;
    std::optional<bool> blankEmptySums;
    // data bands: where [Line] starts again at 1; by default in each run of
    // the band (each innermost group), else in each group of this name, or
    // never (lineScope="band": numbered through the whole band)
    QString lineScopeGroup;
    bool lineThroughBand = false;    // emptySum="blank": a Sum over no rows prints nothing
    SourcePosition position;
};

} // namespace zep3::reports
