#pragma once

#include "reports/engine/layout/ShapedText.h"
#include "reports/engine/model/TextStyle.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

namespace zep3::reports {

// A text box of a prepared page: where it stands (mm from the page's top
// left corner), its final text and look. A box whose text came from a single
// numeric expression keeps the number for spreadsheet export.
struct PageItem {
    // inner padding of every text box, mm
    static constexpr double paddingX = 0.5;
    static constexpr double paddingY = 0.3;

    QRectF rect;
    QString text;
    TextStyle style;
    bool isNumber = false;
    double number = 0;
    QString numberFormat; // spreadsheet format, e.g. "0.00"

    // A wrapping text's lines as layout broke them for this box's width: the
    // index in text of each line's first character (the first is 0), and the
    // size the lines need, mm, padding included (wider than the box where a
    // word does not fit). Painters draw these lines and never break the text
    // themselves; empty for a text that does not wrap.
    QList<int> lineStarts;
    QSizeF linesSize;
    // what a painter at the PDF's resolution draws: the text (those lines)
    // shaped once by layout; none where layout could not shape it alone
    // (a font falling back to another for some letters, a rotated box)
    std::shared_ptr<const ShapedText> shaped;

    // the text cut into those lines: the spaces at a wrap dropped, the lines
    // joined by line separators (what a painter draws without wrapping)
    static QString brokenText(const QString& text, const QList<int>& starts);
};

} // namespace zep3::reports
