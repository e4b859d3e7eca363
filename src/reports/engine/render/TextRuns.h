#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <functional>

#include "reports/engine/layout/ShapedText.h"


class QPainter;

namespace zep3::reports {

// Draws texts in boxes exactly where QPainter::drawText(rect, flags, text)
// would, but lays each distinct text out once and keeps its glyph runs:
// shaping the same zeros and names again is most of the cost of a page
// full of numbers.
//
//   TextRuns runs(painter);
//   if (!runs.add(rect, flags, text, colour))   // a case it does not take
//       painter.drawText(rect, flags, text);
//
// It takes texts that drawText would neither clip nor justify; the caller
// draws the others itself. Same glyphs, same positions to the 1/64 pixel.
class TextRuns {
public:
    explicit TextRuns(QPainter& painter);
    ~TextRuns();
    TextRuns(const TextRuns&) = delete;
    TextRuns& operator=(const TextRuns&) = delete;

    // draws with the painter's current font; false: draw this one with drawText.
    // shaped: the text as layout shaped it for this device's resolution in
    // this font, drawn without shaping it again
    bool add(const QRectF& rect, int flags, const QString& text, const QColor& colour,
             const ShapedText* shaped = nullptr);

    // A text whose lines layout broke: what to draw (those lines, flags not
    // wrapping) and whether the box was measured for them, asked only the
    // first time the text is drawn in a box of this size at this zoom. A box
    // measured for its lines shows all of them, whatever this device's
    // whole pixels add to their height.
    struct Lines {
        QString text;
        bool fitted = false;
        const ShapedText* shaped = nullptr; // those lines as layout shaped them, if it did
    };
    bool addLines(const QRectF& rect, int flags, const QString& text, const QColor& colour, double pxPerMm,
                  const std::function<Lines()>& lines);

    // texts laid out and remembered so far on this thread (for tests)
    static void forgetLayouts();

private:
    bool draw(const QRectF& rect, int flags, const QString& text, const QColor& colour, double pxPerMm,
              const std::function<Lines()>& lines);

    QPainter& m_painter;
};

} // namespace zep3::reports
