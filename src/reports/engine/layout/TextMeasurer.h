#pragma once

#include "reports/engine/model/TextStyle.h"

#include <QString>

namespace zep3::reports {

// Height a text needs in a box of a given width, in mm; measured at a fixed
// high resolution so that layout does not depend on the screen.
class TextMeasurer {
public:
    // inner padding of every text box, mm
    static constexpr double paddingX = 0.5;
    static constexpr double paddingY = 0.3;

    static double textHeight(const QString& text, const TextStyle& style, double widthMm);
};

} // namespace zep3::reports
