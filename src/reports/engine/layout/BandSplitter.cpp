/*
 * Deals a band's boxes out to a head of exactly the cut height and a tail whose coordinates start
 * at 0 again. Boxes wholly on one side move whole; a crossing box becomes two, its text divided by
 * the caller's cutText. The tail may end up taller than what was left of the band, because measure
 * can ask for more height for the remaining text.
 */
#include "reports/engine/layout/BandSplitter.h"

#include <algorithm>

namespace zep3::reports {

namespace {
constexpr double epsilon = 0.001;

bool splittable(const PageItem& item)
{
    return !item.text.isEmpty() && item.style.wordWrap && item.style.rotation == 0;
}
} // namespace

BandSplitter::Parts BandSplitter::split(BuiltBand band, double cut, const CutText& cutText, const Measure& measure)
{
    Parts out;
    out.head.height = cut;
    // Suppressed repeats go with the head alone, as it is the piece placed first.
    out.head.printedTexts = std::move(band.printedTexts);
    double tailHeight = band.height - cut;
    for (PageItem& item : band.items) {
        const QRectF r = item.rect;
        if (r.bottom() <= cut + epsilon) {
            out.head.items.push_back(std::move(item));
            continue;
        }
        if (r.top() >= cut - epsilon) {
            item.rect.translate(0, -cut);
            out.tail.items.push_back(std::move(item));
            continue;
        }
        // With a cut at 10, a box from 4 to 16 gives a part from 4 to 10 and one from 0 to 6, and
        // cutText is asked for the text that fits 10 - 4 = 6 mm.
        PageItem above = item;
        PageItem below = std::move(item);
        above.rect.setBottom(cut);
        below.rect = QRectF(r.left(), 0, r.width(), r.bottom() - cut);
        if (splittable(below)) {
            TextParts parts = cutText(below, cut - r.top());
            above.text = parts.head;
            below.text = parts.tail;
        } else {
            above.text.clear(); // a box that cannot be cut moves down whole
        }
        // a number cut in two is a number no more (spreadsheets)
        above.isNumber = above.isNumber && below.text.isEmpty();
        below.isNumber = below.isNumber && above.text.isEmpty();
        if (!below.text.isEmpty())
            below.rect.setHeight(std::max(below.rect.height(), measure(below)));
        tailHeight = std::max(tailHeight, below.rect.bottom());
        out.head.items.push_back(std::move(above));
        out.tail.items.push_back(std::move(below));
    }
    // boxes that reached the band's bottom reach the continuation's
    for (PageItem& item : out.tail.items)
        if (item.rect.bottom() >= band.height - cut - epsilon)
            item.rect.setBottom(std::max(item.rect.bottom(), tailHeight));
    out.tail.height = tailHeight;
    return out;
}

} // namespace zep3::reports
