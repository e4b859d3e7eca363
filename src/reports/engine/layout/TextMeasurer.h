#pragma once

#include "reports/engine/model/TextStyle.h"

#include <QList>
#include <QString>

namespace zep3::reports {

// Lays a text out in a box of a given width at a fixed high resolution, so
// that layout does not depend on the screen: the height it needs, in mm, and
// where its lines break. The painter draws exactly these lines at any
// resolution, so a box as tall as measured holds the whole text.
class TextMeasurer {
public:
    // inner padding of every text box, mm
    static constexpr double paddingX = 0.5;
    static constexpr double paddingY = 0.3;

    static double textHeight(const QString& text, const TextStyle& style, double widthMm);

    struct Lines {
        double height = 0; // as textHeight
        double width = 0;  // of the widest line, mm, padding included: more than the box's where a number does not fit
        QList<int> starts; // as lineStarts
    };
    static Lines lines(const QString& text, const TextStyle& style, double widthMm);

    // the index in text of the first character of every line (the first is
    // 0); a wrapped line ends before the next one's start; a word longer
    // than the line is broken inside, unless the text has no letters (a
    // number, a date)
    static QList<int> lineStarts(const QString& text, const TextStyle& style, double widthMm);

    // the text cut into its lines: the spaces at a wrap dropped, the lines
    // joined by line separators (what the painter draws without wrapping)
    static QString brokenText(const QString& text, const QList<int>& starts);
};

} // namespace zep3::reports
