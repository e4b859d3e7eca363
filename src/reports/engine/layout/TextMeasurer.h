#pragma once

#include "reports/engine/layout/PageItem.h"
#include "reports/engine/model/TextStyle.h"

#include <QList>
#include <QString>

namespace zep3::reports {

// Lays a text out in a box of a given width at a fixed high resolution, so
// that layout does not depend on the screen: the height it needs, in mm, and
// where its lines break. Layout stores the lines in the page's items
// (breakLines) and painters draw exactly these lines at any resolution, so a
// box as tall as measured holds the whole text.
class TextMeasurer {
public:
    static constexpr double paddingX = PageItem::paddingX;
    static constexpr double paddingY = PageItem::paddingY;

    static double textHeight(const QString& text, const TextStyle& style, double widthMm);

    struct Lines {
        double height = 0; // as textHeight
        double width = 0;  // of the widest line, mm, padding included: more than the box's where a number does not fit
        QList<int> starts; // as lineStarts
    };
    static Lines lines(const QString& text, const TextStyle& style, double widthMm);

    // the index in text of the first character of every line (the first is
    // 0); a wrapped line ends before the next one's start; a word is never
    // broken inside: one longer than the line sticks out of it (and is
    // clipped when drawn), so a box's text is set in the size fittingFontSize
    // gives first
    static QList<int> lineStarts(const QString& text, const TextStyle& style, double widthMm);

    // the smallest size a text is set in to keep its words whole, points
    static constexpr double minimumFontSize = 5;

    // The point size at which no word of the text (no line, where it does not
    // wrap) is wider than a box of this width: the style's own when they fit,
    // else a smaller one in quarter points (from the size in proportion down
    // to one that fits), at least minimumFontSize: a word still too wide
    // there is clipped. Styles already smaller keep their size.
    static double fittingFontSize(const QString& text, const TextStyle& style, double widthMm);

    // Stores in a finished item the lines its text wraps into in its box
    // (nothing for a text that does not wrap): what painters draw; and with
    // ForPdf the text shaped for the PDF's resolution. Pages kept whole (the
    // preview's) go without: their glyphs would hold memory for every page.
    enum class Glyphs { None, ForPdf };
    static void breakLines(PageItem& item, Glyphs glyphs = Glyphs::ForPdf);

    // texts measured so far in this process, remembered ones included (for
    // tests: painting a page measures nothing)
    static quint64 measureCount();
};

} // namespace zep3::reports
