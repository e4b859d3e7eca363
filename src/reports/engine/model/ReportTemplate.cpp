/*
 * Finds the line and column of a compiled expression node by looking for the node itself, by
 * address, in the recorded expression trees, then handing its offset to the locator.
 */
#include "reports/engine/model/ReportTemplate.h"

namespace zep3::reports {

namespace {

// without recursion: a tree may be as deep as the parser allows
bool contains(const ExprNode& root, const ExprNode& node)
{
    std::vector<const ExprNode*> stack{&root};
    while (!stack.empty()) {
        const ExprNode* n = stack.back();
        stack.pop_back();
        if (n == &node)
            return true;
        for (const auto& c : n->children)
            stack.push_back(c.get());
    }
    return false;
}

} // namespace

SourcePosition ReportTemplate::positionOf(const ExprNode& node) const
{
    if (!locator)
        return {};
    for (const ExpressionOrigin& origin : expressionOrigins) {
        if (!contains(*origin.root, node))
            continue;
        // A script offset needs only an addition; an attribute's offset counts decoded characters,
        // so inAttribute has to walk there.
        if (origin.scriptStart >= 0)
            return locator->at(origin.scriptStart + node.offset);
        return locator->inAttribute(origin.tagEnd, origin.attribute, node.offset);
    }
    return {};
}

} // namespace zep3::reports
