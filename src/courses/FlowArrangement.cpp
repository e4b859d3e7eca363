/*
 * Places the sizes in one pass and returns one rectangle per size, in the same order.
 */
#include "courses/FlowArrangement.h"

#include <algorithm>

QList<QRect> arrangeInFlow(const QList<QSize>& sizes, const QRect& area, int spacing)
{
    QList<QRect> placed;
    placed.reserve(sizes.size());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (const QSize& size : sizes) {
        // With width 100 and spacing 6, a second 50-wide item would end at 106 and wraps; a line's
        // first item stays where it is.
        if (x > area.x() && x + size.width() > area.x() + area.width()) {
            x = area.x();
            y += lineHeight + spacing;
            lineHeight = 0;
        }
        placed << QRect(QPoint(x, y), size);
        x += size.width() + spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    return placed;
}
