#include "reports/engine/render/TextRuns.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

namespace zep3::reports {

namespace {

// A text laid out in a box of a given size: its lines' glyphs relative to
// the point where drawText would start drawing each line.
struct Layout {
    bool usable = false;
    // the block as drawText measures it, from the box's corner: drawText
    // clips a text whose block leaves the box
    double xoff = 0, yoff = 0, width = 0, height = 0;
    struct Line {
        double xoff = 0, yoff = 0;
        QList<QGlyphRun> runs;
    };
    std::vector<Line> lines;
};

// What of the painter's font the layout depends on: the report's fonts
// differ only in these (QFont::key() would do, but costs a text per call).
struct LayoutKey {
    QString text;
    QString family;
    double points;
    int style; // weight, italic, kerning, hinting
    int dpi;
    double width, height;
    int flags;
    double pxPerMm; // of a text whose lines layout broke: they depend on the box in mm

    bool operator==(const LayoutKey&) const = default;
};

size_t qHash(const LayoutKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.family, k.points, k.style, k.dpi, k.width, k.height, k.flags, k.pxPerMm);
}

// one per thread: glyph runs belong to the fonts of the thread that made
// them, and a PDF is painted on a thread of its own beside the preview
QHash<LayoutKey, std::shared_ptr<const Layout>>& layouts()
{
    thread_local QHash<LayoutKey, std::shared_ptr<const Layout>> cache;
    return cache;
}

constexpr qsizetype maxRemembered = 20000;

// whole 1/64 pixels, cut towards zero, as the text engine takes a line's start
double toFixed(double v)
{
    return std::trunc(v * 64.0) / 64.0;
}

bool plain(const QString& text)
{
    if (text.front().isSpace() || text.back().isSpace())
        return false;
    for (const QChar c : text)
        if (c == u'\t' || c == u'\r' || c.unicode() == 0x9c || (c.unicode() < 0x20 && c != u'\n'))
            return false;
    return true;
}

// what drawText draws its own way: justified, unclipped, tabs, mnemonics, lines
bool refused(const QString& text, const QFont& font, int flags)
{
    return (flags & (Qt::AlignJustify | Qt::TextDontClip | Qt::TextWrapAnywhere | Qt::TextJustificationForced
                     | Qt::TextSingleLine | Qt::TextExpandTabs | Qt::TextShowMnemonic))
        || !plain(text) || font.underline() || font.strikeOut() || font.overline();
}

// where a block of lines of the given size sits in its box
void placeBlock(Layout& out, const QSizeF& box, int flags, qreal width, qreal height)
{
    out.yoff = 0;
    out.xoff = 0;
    if (flags & Qt::AlignBottom)
        out.yoff = box.height() - height;
    else if (flags & Qt::AlignVCenter)
        out.yoff = (box.height() - height) / 2;
    if (flags & Qt::AlignRight)
        out.xoff = box.width() - width;
    else if (flags & Qt::AlignHCenter)
        out.xoff = (box.width() - width) / 2;
    out.width = width;
    out.height = height;
}

// where one line of the given advance starts across its box
qreal lineOffset(const QSizeF& box, int flags, qreal advance)
{
    if (flags & Qt::AlignRight)
        return box.width() - advance;
    if (flags & Qt::AlignHCenter)
        return (box.width() - advance) / 2;
    return 0;
}

// The lines of drawText(rect, flags, text) for a text it neither clips nor
// justifies, else an unusable layout; fitted: lines broken by layout for a
// box measured for them, all kept inside it.
std::shared_ptr<const Layout> layOut(const QString& text, const QFont& font, QPaintDevice* device, const QSizeF& box,
                                     int flags, bool fitted)
{
    auto out = std::make_shared<Layout>();
    if (refused(text, font, flags))
        return out;
    QString lines = text;
    lines.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(lines, font, device);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    const bool wrap = flags & Qt::TextWordWrap;
    const qreal lineWidth = wrap ? qMax<qreal>(0, box.width()) : qreal(0x01000000);
    const QFontMetricsF fm(font, device);
    const qreal leading = fm.leading();
    qreal height = -leading, width = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine l = layout.createLine();
        if (!l.isValid())
            break;
        l.setLineWidth(lineWidth);
        height += leading;
        height = std::ceil(height);
        l.setPosition(QPointF(0., height));
        height += l.ascent() + l.descent() + (l.leadingIncluded() ? qMax<qreal>(0, l.leading()) : 0);
        width = qMax(width, l.naturalTextWidth());
        if (height >= box.height() && !fitted)
            break;
    }
    layout.endLayout();
    if (fitted) {
        // The box was measured for exactly these lines at another
        // resolution: this device's whole pixels may stack them a little
        // taller, or make a line a fraction of a pixel wider (at a small
        // zoom, where glyphs are a few pixels tall, a few per cent). All of
        // them are drawn, moved up closer where they would leave the box.
        const int count = layout.lineCount();
        if (height > box.height() && count > 1) {
            const qreal lastHeight = height - layout.lineAt(count - 1).y();
            const qreal pitch = std::max<qreal>(0, (box.height() - lastHeight) / (count - 1));
            for (int i = 1; i < count; ++i)
                layout.lineAt(i).setPosition(QPointF(0., std::min(layout.lineAt(i).y(), i * pitch)));
        }
        // a block overhanging the box by the rounding counts as inside it
        width = std::min<qreal>(width, box.width());
        height = std::min<qreal>(height, box.height());
    }

    placeBlock(*out, box, flags, width, height);
    const qreal yoff = out->yoff;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        Layout::Line drawn;
        drawn.xoff = lineOffset(box, flags, line.horizontalAdvance());
        drawn.yoff = yoff;
        drawn.runs = line.glyphRuns();
        out->lines.push_back(std::move(drawn));
    }
    out->usable = true;
    return out;
}

// The same lines from a text layout shaped already: the same stacking in
// the box, the same glyphs, drawn in this thread's instance of its font.
std::shared_ptr<const Layout> place(const ShapedText& shaped, const QRawFont& font, const QSizeF& box, int flags,
                                    bool fitted)
{
    auto out = std::make_shared<Layout>();
    const qreal leading = shaped.leading;
    qreal height = -leading, width = 0;
    std::vector<qreal> tops;
    for (const ShapedText::Line& line : shaped.lines) {
        height += leading;
        height = std::ceil(height);
        tops.push_back(height);
        height += line.height;
        width = qMax(width, line.naturalWidth);
        if (height >= box.height() && !fitted)
            break;
    }
    if (fitted) {
        const size_t count = tops.size();
        if (height > box.height() && count > 1) {
            const qreal lastHeight = height - tops[count - 1];
            const qreal pitch = std::max<qreal>(0, (box.height() - lastHeight) / qreal(count - 1));
            for (size_t i = 1; i < count; ++i)
                tops[i] = toFixed(std::min(tops[i], qreal(i) * pitch));
        }
        width = std::min<qreal>(width, box.width());
        height = std::min<qreal>(height, box.height());
    }
    placeBlock(*out, box, flags, width, height);
    const qreal yoff = out->yoff;
    for (size_t i = 0; i < tops.size(); ++i) {
        const ShapedText::Line& line = shaped.lines[i];
        Layout::Line drawn;
        drawn.xoff = lineOffset(box, flags, line.advance);
        drawn.yoff = yoff;
        if (line.hasRun) {
            QGlyphRun run;
            run.setRawFont(font);
            run.setGlyphIndexes(line.glyphs);
            QList<QPointF> positions = line.positions;
            for (QPointF& at : positions)
                at.ry() += tops[i];
            run.setPositions(positions);
            drawn.runs.push_back(std::move(run));
        }
        out->lines.push_back(std::move(drawn));
    }
    out->usable = true;
    return out;
}

// this thread's instance of a painter's font at a device's resolution
QRawFont rawFont(const QFont& font, QPaintDevice* device, const LayoutKey& key)
{
    thread_local QHash<LayoutKey, QRawFont> fonts;
    LayoutKey fontOnly = key;
    fontOnly.text.clear();
    fontOnly.width = fontOnly.height = fontOnly.pxPerMm = 0;
    fontOnly.flags = 0;
    const auto it = fonts.constFind(fontOnly);
    if (it != fonts.constEnd())
        return *it;
    return *fonts.insert(fontOnly, QRawFont::fromFont(QFont(font, device)));
}

} // namespace

TextRuns::TextRuns(QPainter& painter) : m_painter(painter) {}

TextRuns::~TextRuns() = default;

void TextRuns::forgetLayouts()
{
    layouts().clear();
}

bool TextRuns::add(const QRectF& rect, int flags, const QString& text, const QColor& colour, const ShapedText* shaped)
{
    if (text.isEmpty())
        return true;
    return draw(rect, flags, text, colour, 0, [&] { return Lines{text, false, shaped}; });
}

bool TextRuns::addLines(const QRectF& rect, int flags, const QString& text, const QColor& colour, double pxPerMm,
                        const std::function<Lines()>& lines)
{
    if (text.isEmpty())
        return true;
    return draw(rect, flags, text, colour, pxPerMm, lines);
}

bool TextRuns::draw(const QRectF& rect, int flags, const QString& text, const QColor& colour, double pxPerMm,
                    const std::function<Lines()>& lines)
{
    const QFont& font = m_painter.font();
    QPaintDevice* device = m_painter.device();
    const int style = font.weight() | int(font.italic()) << 16 | int(font.kerning()) << 17
        | int(font.hintingPreference()) << 18 | int(font.pixelSize() > 0) << 22 | int(font.underline()) << 23
        | int(font.strikeOut()) << 24 | int(font.overline()) << 25;
    LayoutKey key{text, font.family(), font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF(), style,
                  device ? device->logicalDpiY() : 0, rect.width(), rect.height(), flags, pxPerMm};
    auto& cache = layouts();
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        if (cache.size() >= maxRemembered)
            cache.clear();
        const Lines l = lines();
        // a text layout shaped is placed as it is, unless wrapping here
        it = cache.insert(key, l.shaped && !(flags & Qt::TextWordWrap) && !refused(l.text, font, flags)
                                   ? place(*l.shaped, rawFont(font, device, key), rect.size(), flags, l.fitted)
                                   : layOut(l.text, font, device, rect.size(), flags, l.fitted));
    }
    const Layout& layout = **it;
    if (!layout.usable)
        return false;
    // drawText clips a text that leaves its box: not ours to draw (the same
    // test on the same numbers as drawText's, so that both agree to the last bit)
    if (!rect.contains(QRectF(rect.x() + layout.xoff, rect.y() + layout.yoff, layout.width, layout.height)))
        return false;
    m_painter.setPen(colour);
    for (const Layout::Line& line : layout.lines) {
        // where drawText starts the line, in whole 1/64 pixels: the glyphs
        // then land on exactly its positions. One run per line, as drawText
        // sends them: the file writes each glyph's place relative to the
        // previous one, so longer runs would add up its rounding.
        const QPointF origin(toFixed(rect.x() + line.xoff), toFixed(rect.y() + line.yoff));
        for (const QGlyphRun& run : line.runs)
            m_painter.drawGlyphRun(origin, run);
    }
    return true;
}

} // namespace zep3::reports
