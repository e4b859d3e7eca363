#pragma once

#include "reports/engine/expr/DisplayFormat.h"
#include "reports/engine/expr/TextTemplate.h"
#include "reports/engine/model/Highlight.h"
#include "reports/engine/model/SourcePosition.h"
#include "reports/engine/model/TextStyle.h"

#include <QRectF>
#include <optional>
#include <vector>

namespace zep3::reports {

// A text object of the design: a box in millimetres relative to its band (or
// to the page's printable area for objects placed directly on a page).
struct TextObject {
    enum class Stretch { None, Grow, ToBand };

    QString name;
    QRectF rect;
    TextTemplate text;
    TextStyle style;
    Stretch stretch = Stretch::ToBand; // only in stretching bands
    bool suppressRepeated = false;
    bool hideZeros = false;
    DisplayFormat format;
    std::vector<Highlight> highlights;
    int afterDataHandler = -1;
    std::optional<bool> blankEmptySums; // unset: the band's choice
    SourcePosition position;
};

} // namespace zep3::reports
