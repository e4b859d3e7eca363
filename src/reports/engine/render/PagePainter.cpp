/*
 * Draws report pages laid out in millimetres onto a QPainter, at pxPerMm device pixels per
 * millimetre. A page goes through three passes: background fills, then texts, then frame lines
 * merged across boxes; a single item can be drawn alone with the same text path but its own
 * unmerged frame. Texts are offered to TextRuns, which draws remembered glyph runs, and go to
 * QPainter::drawText when it declines; justified text on stored lines is placed word by word
 * instead. The helpers leave pen and font changed, so the page pass wraps them in save and
 * restore.
 */
#include "reports/engine/render/PagePainter.h"

#include "reports/engine/layout/FontFactory.h"
#include "reports/engine/render/TextRuns.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace zep3::reports {

namespace {

// Combines one horizontal and one vertical flag with optional wrapping. TextRuns uses the result
// as part of its cache key, and paintText takes the wrap flag out again for text whose line breaks
// are stored.
int alignment(const TextStyle& s)
{
    int flags = 0;
    switch (s.hAlign) {
    case TextStyle::HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case TextStyle::HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case TextStyle::HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    case TextStyle::HAlign::Justify:
        flags |= Qt::AlignJustify;
        break;
    }
    switch (s.vAlign) {
    case TextStyle::VAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case TextStyle::VAlign::Center:
        flags |= Qt::AlignVCenter;
        break;
    case TextStyle::VAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    if (s.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QRectF deviceRect(const PageItem& item, double pxPerMm)
{
    return {item.rect.x() * pxPerMm, item.rect.y() * pxPerMm, item.rect.width() * pxPerMm,
            item.rect.height() * pxPerMm};
}

// The style's width is in points, 72 to the inch, so it goes through millimetres to pixels and
// never falls below half a pixel. At 96 dpi (about 3.78 pixels per millimetre) a 0.25 pt frame
// would be 0.33 pixels and becomes 0.5. paintFrames groups lines by this result, so widths that
// end up equal here share a pen.
double frameWidthPx(const TextStyle& s, double pxPerMm)
{
    return std::max(0.5, s.frameWidth * 25.4 / 72.0 * pxPerMm);
}

QPen framePen(const TextStyle& s, double pxPerMm)
{
    QPen pen(s.frameColor);
    pen.setWidthF(frameWidthPx(s, pxPerMm));
    // Square caps extend each line by half its width, which closes the corner where two sides
    // drawn as separate lines meet.
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// A justified text on the lines layout broke it into, stacked as drawText
// stacks lines: a line a wrap ended spreads its words over the box's width
// (drawText would stretch only lines it wrapped itself), a paragraph's last
// line stays on the left.
void drawJustified(QPainter& p, const QRectF& inner, int flags, const QString& text, const QList<int>& starts, bool fitted)
{
    const QFontMetricsF fm(p.font(), p.device());
    const qsizetype count = starts.size();
    std::vector<qreal> tops(size_t(count), 0);
    // Starting at minus the leading puts the first line's top at 0, as leading belongs only
    // between lines. Tops are rounded up to whole pixels: with a height of 12.5 and a leading of 1
    // they are 0, 14 and 28.
    qreal height = -fm.leading();
    for (qsizetype i = 0; i < count; ++i) {
        height = std::ceil(height + fm.leading());
        tops[size_t(i)] = height;
        height += fm.height();
    }
    // Lines measured to fit may still stack too tall in this device's rounding, so they move
    // closer together instead of losing the last one. With a box of 40, a font height of 12 and
    // four lines the pitch is 28 / 3 = 9.33, so the last line starts at 28 and ends at 40. The
    // count check also keeps the division from being by zero.
    if (fitted && height > inner.height() && count > 1) {
        const qreal pitch = std::max<qreal>(0, (inner.height() - fm.height()) / qreal(count - 1));
        for (qsizetype i = 1; i < count; ++i)
            tops[size_t(i)] = std::min(tops[size_t(i)], qreal(i) * pitch);
        height = inner.height();
    }
    // For an unfitted text taller than the box the offset turns negative: bottom alignment then
    // lets the first lines run out at the top, centring lets both ends run out, and the clip below
    // cuts them.
    qreal yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = inner.height() - height;
    else if (flags & Qt::AlignVCenter)
        yoff = (inner.height() - height) / 2;
    p.save();
    // Intersecting keeps a clip the caller has set; the restore at the end takes this one away
    // again.
    if (!fitted)
        p.setClipRect(inner, Qt::IntersectClip);
    for (qsizetype i = 0; i < count; ++i) {
        const int from = starts[i];
        const int to = i + 1 < count ? starts[i + 1] : int(text.size());
        // A line followed by another was wrapped unless its last character is a line break. For
        // "ab cd ef" with starts 0 and 6, the first line is "ab cd " and counts as wrapped, the
        // second ends the text and does not. The starts must be ascending, or to - 1 could fall
        // before the text.
        const bool wrapped = i + 1 < count && text[to - 1] != u'\n';
        QString line = text.mid(from, to - from);
        // The blanks and the line break at the end belong to the line's range but must not be
        // drawn.
        while (line.endsWith(u' ') || line.endsWith(u'\n'))
            line.chop(1);
        // Drawing at a point takes the baseline, not the top, hence the ascent.
        const qreal baseline = inner.top() + yoff + tops[size_t(i)] + fm.ascent();
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        // A line of one word has no gap to widen and would divide by zero below.
        if (!wrapped || words.size() < 2) {
            p.drawText(QPointF(inner.left(), baseline), line);
            continue;
        }
        qreal natural = 0;
        for (const QString& w : words)
            natural += fm.horizontalAdvance(w);
        // Only the width left over by the words is shared out: in a box of 200 pixels, four words
        // of 140 together get gaps of 60 / 3 = 20. The original blanks are not drawn, so a double
        // space in a wrapped line counts as one gap.
        const qreal gap = (inner.width() - natural) / qreal(words.size() - 1);
        qreal x = inner.left();
        for (const QString& w : words) {
            p.drawText(QPointF(x, baseline), w);
            x += fm.horizontalAdvance(w) + gap;
        }
    }
    p.restore();
}

void paintText(QPainter& p, const PageItem& item, const QRectF& r, double pxPerMm, TextRuns* runs = nullptr)
{
    // point sizes are relative to the device's resolution; scale them to the zoom
    const double dpi = p.device() ? p.device()->logicalDpiY() : 96.0;
    const double points = ShapedText::pointSize(item.style.fontSize, pxPerMm, dpi);
    const QFont& current = p.font();
    // The painter's font is replaced only where it differs, so a run of items in the same style
    // sets it once.
    if (current.family() != item.style.fontFamily || current.pointSizeF() != points || current.bold() != item.style.bold
        || current.italic() != item.style.italic || current.underline() != item.style.underline) {
        QFont font = FontFactory::font(item.style);
        font.setPointSizeF(points);
        p.setFont(font);
    }
    // the text as layout shaped it, where this is the resolution it shaped it for
    const ShapedText* shaped = item.shaped && dpi == ShapedText::dpi && pxPerMm == ShapedText::pxPerMm
        ? item.shaped.get()
        : nullptr;
    const double px = PageItem::paddingX * pxPerMm;
    const double py = PageItem::paddingY * pxPerMm;
    int flags = alignment(item.style);
    if (item.style.rotation == 0 && item.style.wordWrap && !item.lineStarts.isEmpty()) {
        // the lines the layout measured the box for, not a wrap of this
        // device's own: at another resolution a line may break one word
        // earlier and the last one fall out of the box
        flags &= ~Qt::TextWordWrap;
        const QRectF inner = r.adjusted(px, py, -px, -py);
        // a box as big as measured shows every line; a smaller one (or a
        // number wider than its column) is clipped
        const bool fitted = item.linesSize.height() <= item.rect.height() + 1e-9
            && item.linesSize.width() <= item.rect.width() + 1e-9;
        // TextRuns refuses justified text, so it is not asked here.
        if (item.style.hAlign == TextStyle::HAlign::Justify) {
            p.setPen(item.style.color);
            drawJustified(p, inner, flags, item.text, item.lineStarts, fitted);
            return;
        }
        // Called by TextRuns only when the layout is not in its cache, which spares building the
        // broken text for each repaint. The cache key holds the unbroken text and pxPerMm instead.
        const auto lines = [&] {
            return TextRuns::Lines{
                item.lineStarts.size() > 1 ? PageItem::brokenText(item.text, item.lineStarts) : item.text, fitted,
                shaped};
        };
        if (runs && runs->addLines(inner, flags, item.text, item.style.color, pxPerMm, lines))
            return;
        // TextRuns declined, for instance because the text leaves its box; drawText gets the same
        // stored breaks, and clips.
        const QString text = lines().text;
        p.setPen(item.style.color);
        p.drawText(inner, flags, text);
        return;
    }
    if (runs && item.style.rotation == 0 && runs->add(r.adjusted(px, py, -px, -py), flags, item.text, item.style.color, shaped))
        return;
    p.setPen(item.style.color);
    if (item.style.rotation == 90) {
        p.save();
        // After moving to the bottom left corner and turning by -90 degrees, x runs up the page
        // and y to the right. The box's height therefore becomes the line width, and the paddings
        // swap places so that each stays on its own side of the page.
        p.translate(r.left(), r.bottom());
        p.rotate(-90);
        p.drawText(QRectF(py, px, r.height() - 2 * py, r.width() - 2 * px), flags, item.text);
        p.restore();
    } else {
        p.drawText(r.adjusted(px, py, -px, -py), flags, item.text);
    }
}

// Fills in the page's order, but one brush and one path per colour where no
// two fills of different colours overlap (then the order cannot show).
void paintFills(QPainter& p, const Page& page, double pxPerMm)
{
    std::vector<const PageItem*> fills;
    for (const PageItem& item : page.items)
        if (item.style.fill.isValid())
            fills.push_back(&item);
    if (fills.empty())
        return;

    std::vector<const PageItem*> byTop = fills;
    // Sorted by top edge, the inner loop can stop at the first box that starts at or below the
    // bottom of the current one. Boxes that merely touch, such as 0 to 10 and 10 to 20, are never
    // compared; the tolerance does the same for edges that differ by rounding.
    std::sort(byTop.begin(), byTop.end(), [](const PageItem* a, const PageItem* b) { return a->rect.top() < b->rect.top(); });
    bool overlapping = false;
    for (size_t i = 0; i < byTop.size() && !overlapping; ++i)
        for (size_t j = i + 1; j < byTop.size() && byTop[j]->rect.top() < byTop[i]->rect.bottom(); ++j) {
            const QRectF common = byTop[i]->rect.intersected(byTop[j]->rect);
            if (common.width() > 1e-9 && common.height() > 1e-9 && byTop[i]->style.fill != byTop[j]->style.fill) {
                overlapping = true;
                break;
            }
        }
    if (overlapping) {
        // Here the order shows: the original list is used, not the sorted one, so that a later
        // item covers an earlier one.
        for (const PageItem* item : fills)
            p.fillRect(deviceRect(*item, pxPerMm), item->style.fill);
        return;
    }
    std::vector<std::pair<QRgb, std::vector<QRectF>>> groups;
    // Maps a colour to its index in groups; an index stays valid when the vector grows, a pointer
    // to the element would not.
    QHash<QRgb, size_t> groupOf;
    for (const PageItem* item : fills) {
        const QRgb colour = item->style.fill.rgba();
        auto it = groupOf.find(colour);
        if (it == groupOf.end()) {
            it = groupOf.insert(colour, groups.size());
            groups.push_back({colour, {}});
        }
        groups[it.value()].second.push_back(deviceRect(*item, pxPerMm));
    }
    p.save();
    p.setPen(Qt::NoPen);
    for (const auto& [colour, rects] : groups) {
        p.setBrush(QColor::fromRgba(colour));
        p.drawRects(rects.data(), int(rects.size()));
    }
    p.restore();
}

// Frame sides of every box, merged where neighbouring boxes share an edge or
// continue one another on the same line, and drawn once per pen.
void paintFrames(QPainter& p, const Page& page, double pxPerMm)
{
    // pen (colour, width) -> orientation -> line coordinate -> spans along it
    struct Span {
        double from, to;
    };
    using Lines = std::map<double, std::vector<Span>>;
    std::map<std::pair<QRgb, double>, std::pair<Lines, Lines>> pens; // horizontal, vertical
    for (const PageItem& item : page.items) {
        const int s = item.style.frameSides;
        if (s == TextStyle::NoSide)
            continue;
        const QRectF r = deviceRect(item, pxPerMm);
        // Opaque and translucent frames of the same colour get separate pens, since the key
        // includes alpha.
        auto& [horizontal, vertical] = pens[{item.style.frameColor.rgba(), frameWidthPx(item.style, pxPerMm)}];
        if (s & TextStyle::Left)
            vertical[r.left()].push_back({r.top(), r.bottom()});
        if (s & TextStyle::Right)
            vertical[r.right()].push_back({r.top(), r.bottom()});
        if (s & TextStyle::Top)
            horizontal[r.top()].push_back({r.left(), r.right()});
        if (s & TextStyle::Bottom)
            horizontal[r.bottom()].push_back({r.left(), r.right()});
    }
    // coordinates closer than this (device pixels) are one line: the same
    // edge computed from two boxes differs only by rounding
    constexpr double same = 1e-6;
    const auto merge = [&](const Lines& lines, bool isHorizontal, std::vector<QLineF>& out) {
        double lineAt = 0;
        std::vector<Span> spans;
        // Turns the spans collected for one line into as few strokes as possible. Sorted by start,
        // 0 to 50, 50 to 80 and 100 to 120 become 0 to 80 and 100 to 120; the max keeps a short
        // span inside a long one from shortening it.
        const auto flush = [&] {
            std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
            for (size_t i = 0; i < spans.size();) {
                Span run = spans[i++];
                while (i < spans.size() && spans[i].from <= run.to + same)
                    run.to = std::max(run.to, spans[i++].to);
                out.push_back(isHorizontal ? QLineF(run.from, lineAt, run.to, lineAt) : QLineF(lineAt, run.from, lineAt, run.to));
            }
            spans.clear();
        };
        // The map yields coordinates in ascending order, so nearly equal ones follow each other.
        // They are compared with the first of their group, which also becomes the drawn
        // coordinate, so a chain of tiny steps cannot drift.
        for (const auto& [at, list] : lines) {
            if (!spans.empty() && at - lineAt > same)
                flush();
            if (spans.empty())
                lineAt = at;
            spans.insert(spans.end(), list.begin(), list.end());
        }
        // The last group has no following coordinate to trigger its flush.
        if (!spans.empty())
            flush();
    };
    std::vector<QLineF> lines;
    for (const auto& [pen, sides] : pens) {
        lines.clear();
        merge(sides.first, true, lines);
        merge(sides.second, false, lines);
        QPen q(QColor::fromRgba(pen.first));
        q.setWidthF(pen.second);
        q.setCapStyle(Qt::SquareCap);
        p.setPen(q);
        p.drawLines(lines.data(), int(lines.size()));
    }
}

} // namespace

// Paints fill, text and frame in that order, so the frame lies on top. The painter's pen and font
// are not restored, so a caller that needs them has to save them first.
void PagePainter::paintItem(QPainter& p, const PageItem& item, double pxPerMm, bool withFill)
{
    const QRectF r = deviceRect(item, pxPerMm);
    if (withFill && item.style.fill.isValid())
        p.fillRect(r, item.style.fill);
    if (!item.text.isEmpty()) {
        TextRuns runs(p);
        paintText(p, item, r, pxPerMm, &runs);
    }
    if (item.style.frameSides != TextStyle::NoSide) {
        p.setPen(framePen(item.style, pxPerMm));
        const int s = item.style.frameSides;
        if (s & TextStyle::Left)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (s & TextStyle::Right)
            p.drawLine(r.topRight(), r.bottomRight());
        if (s & TextStyle::Top)
            p.drawLine(r.topLeft(), r.topRight());
        if (s & TextStyle::Bottom)
            p.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

void PagePainter::paint(QPainter& p, const Page& page, double pxPerMm)
{
    p.save();
    // Without antialiasing the edges of fills and frames stay sharp; text keeps its smoothing.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // fills first, so that a neighbour's fill never hides a frame line; the
    // frames last, each line once
    paintFills(p, page, pxPerMm);
    TextRuns runs(p);
    for (const PageItem& item : page.items)
        if (!item.text.isEmpty())
            paintText(p, item, deviceRect(item, pxPerMm), pxPerMm, &runs);
    paintFrames(p, page, pxPerMm);
    p.restore();
}

} // namespace zep3::reports
