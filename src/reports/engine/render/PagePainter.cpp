#include "reports/engine/render/PagePainter.h"

#include "reports/engine/layout/FontFactory.h"
#include "reports/engine/layout/TextMeasurer.h"

#include <QPaintDevice>
#include <QPainter>

namespace zep3::reports {

namespace {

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

} // namespace

void PagePainter::paintItem(QPainter& p, const PageItem& item, double pxPerMm, bool withFill)
{
    const QRectF r(item.rect.x() * pxPerMm, item.rect.y() * pxPerMm, item.rect.width() * pxPerMm,
                   item.rect.height() * pxPerMm);
    if (withFill && item.style.fill.isValid())
        p.fillRect(r, item.style.fill);

    if (!item.text.isEmpty()) {
        // point sizes are relative to the device's resolution; scale them to the zoom
        const double dpi = p.device() ? p.device()->logicalDpiY() : 96.0;
        const double points = item.style.fontSize * 25.4 * pxPerMm / dpi;
        const QFont& current = p.font();
        if (current.family() != item.style.fontFamily || current.pointSizeF() != points || current.bold() != item.style.bold
            || current.italic() != item.style.italic || current.underline() != item.style.underline) {
            QFont font = FontFactory::font(item.style);
            font.setPointSizeF(points);
            p.setFont(font);
        }
        p.setPen(item.style.color);
        const double px = TextMeasurer::paddingX * pxPerMm;
        const double py = TextMeasurer::paddingY * pxPerMm;
        if (item.style.rotation == 90) {
            p.save();
            p.translate(r.left(), r.bottom());
            p.rotate(-90);
            p.drawText(QRectF(py, px, r.height() - 2 * py, r.width() - 2 * px), alignment(item.style), item.text);
            p.restore();
        } else {
            p.drawText(r.adjusted(px, py, -px, -py), alignment(item.style), item.text);
        }
    }

    if (item.style.frameSides != TextStyle::NoSide) {
        QPen pen(item.style.frameColor);
        pen.setWidthF(std::max(0.5, item.style.frameWidth * 25.4 / 72.0 * pxPerMm));
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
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
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // fills first, so that a neighbour's fill never hides a frame line
    for (const PageItem& item : page.items) {
        if (!item.style.fill.isValid())
            continue;
        const QRectF r(item.rect.x() * pxPerMm, item.rect.y() * pxPerMm, item.rect.width() * pxPerMm,
                       item.rect.height() * pxPerMm);
        p.fillRect(r, item.style.fill);
    }
    for (const PageItem& item : page.items)
        paintItem(p, item, pxPerMm, false);
    p.restore();
}

} // namespace zep3::reports
