#pragma once

#include <QList>
#include <QPointF>

#include <vector>

namespace zep3::reports {

// A text shaped by layout for the PDF's resolution: its lines stacked as a
// painter stacks them, each with its glyphs, so that the PDF draws the glyph
// runs layout made instead of shaping every text again. A painter at another
// resolution (the preview, a printer) shapes the text itself.
struct ShapedText {
    // the resolution texts are shaped for: the PDF writer's
    static constexpr int dpi = 300;
    static constexpr double pxPerMm = dpi / 25.4;

    // the point size a style's size is set in on a device of `dpi` dots per
    // inch drawn at pxPerMm (point sizes are relative to the device's
    // resolution): painters and layout compute it alike, to the last bit
    static double pointSize(double styleSize, double pxPerMm, double dpi) { return styleSize * 25.4 * pxPerMm / dpi; }

    double leading = 0;   // of the font, pixels
    double pixelSize = 0; // of the font, as its glyphs are scaled
    struct Line {
        double height = 0;       // ascent + descent, and the leading where the line includes it, pixels
        double naturalWidth = 0; // of its glyphs, pixels
        double advance = 0;      // where an aligned line starts is computed from this
        bool hasRun = false;     // a line without glyphs may have none
        int start = 0;           // of the line in the text
        QList<quint32> glyphs;
        QList<QPointF> positions; // relative to the line's top left corner
    };
    std::vector<Line> lines;
};

} // namespace zep3::reports
