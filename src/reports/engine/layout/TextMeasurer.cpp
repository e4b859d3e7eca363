#include "reports/engine/layout/TextMeasurer.h"

#include "reports/engine/layout/FontFactory.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QHash>
#include <QImage>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace zep3::reports {

namespace {
constexpr double measureDpi = 720.0;

QPaintDevice* measuringDevice()
{
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(measureDpi / 0.0254));
        img.setDotsPerMeterY(int(measureDpi / 0.0254));
        return img;
    }();
    return &image;
}

// What of a style changes the metrics of its font.
struct FontKey {
    QString family;
    double size;
    int flags; // bold, italic, underline

    bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.family, k.size, k.flags);
}

struct TextKey {
    QString text;
    FontKey font;
    bool wrap;
    double width;

    bool operator==(const TextKey&) const = default;
};

size_t qHash(const TextKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font, k.wrap, k.width);
}

using Measured = TextMeasurer::Lines;

// Reports repeat the same texts in the same columns (zeros, names of
// degrees, faculties): each is laid out once. Bounded, so that a long
// session does not grow without end.
constexpr qsizetype maxRemembered = 100000;

// Words are never broken inside (a word too wide for its box is set in a
// smaller size instead); but a "word" of hundreds of letters is not one a
// reader would misread when cut, and laying it out whole costs the square
// of its length. Not a number (or a date, a code of digits): half of it on
// the next line reads as another number.
bool mayCutLongWords(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// Qt's line breaking measures a word that does not fit again from the
// line's start for every line it fills, so one long word costs the square
// of its length (a 100,000-character word: over a minute). A word longer
// than this many characters gets a break opportunity (a zero-width space)
// every this many characters, between two characters as the user sees
// them; each line is then found in time of its own length.
constexpr int longWord = 64;

struct Pieces {
    QString text;
    std::vector<int> inserted; // ascending: where in text a break was put
};

Pieces breakLongWords(const QString& text)
{
    const auto isBlank = [](QChar c) { return c.isSpace() || c == QChar::LineSeparator; };
    Pieces out;
    out.text.reserve(text.size() + text.size() / longWord);
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && !isBlank(text[end]))
            ++end;
        if (end == i) {
            out.text += text[i++];
            continue;
        }
        if (end - i > longWord) {
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.constData() + i, end - i);
            qsizetype from = 0, count = 0;
            for (qsizetype at = graphemes.toNextBoundary(); at > 0 && i + at < end; at = graphemes.toNextBoundary()) {
                if (++count % longWord != 0)
                    continue;
                out.text += QStringView(text).mid(i + from, at - from);
                out.inserted.push_back(int(out.text.size()));
                out.text += QChar(0x200B);
                from = at;
            }
            out.text += QStringView(text).mid(i + from, end - i - from);
        } else {
            out.text += QStringView(text).mid(i, end - i);
        }
        i = end;
    }
    return out;
}

std::shared_ptr<const ShapedText> shapedForPdf(const QString& drawn, const TextStyle& style);

// A line's height and the leading of a font at the measuring resolution:
// the same for every line of a text in the one font.
struct LineMetrics {
    double height = 0;
    double leading = 0;
    double pixelSize = 0; // the font's, as its glyphs are scaled
};

LineMetrics lineMetrics(const QFont& font, const FontKey& key)
{
    static QHash<FontKey, LineMetrics> known;
    const auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    QTextLayout layout(QStringLiteral("0"), font, measuringDevice());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(qreal(0x01000000));
    LineMetrics m;
    m.height = line.ascent() + line.descent() + (line.leadingIncluded() ? std::max<qreal>(0, line.leading()) : 0);
    layout.endLayout();
    m.leading = QFontMetricsF(font, measuringDevice()).leading();
    m.pixelSize = QRawFont::fromFont(QFont(font, measuringDevice())).pixelSize();
    return *known.insert(key, m);
}

// The measure of a text from the glyphs shaped for the PDF, without laying
// it out at the measuring resolution, where that gives what laying it out
// would. Widths follow the font's pixel size (no hinting, no kerning; the
// size is a whole pixel at either resolution, so not quite in proportion to
// it), and each glyph's advance is cut to 1/64 pixel at each: the width at
// the measuring resolution is the PDF's scaled by the two sizes, within a
// few thousandths of a millimetre a glyph. Taken only when no decision lies
// that close: no line wraps (each is narrower than the box by more), and the
// widest line is clearly inside or outside the box.
bool measuredFromShape(const QString& text, const QFont& font, const FontKey& fontKey, const TextStyle& style,
                       double widthMm, Measured& out)
{
    if (style.wordWrap) {
        // a very long word is given break points first: laid out the slow way
        int word = 0;
        for (const QChar c : text) {
            word = c.isSpace() || c == QChar::LineSeparator ? 0 : word + 1;
            if (word > longWord)
                return false;
        }
    }
    const std::shared_ptr<const ShapedText> shaped = shapedForPdf(text, style);
    if (!shaped || shaped->lines.empty())
        return false;
    const LineMetrics m = lineMetrics(font, fontKey);
    if (shaped->pixelSize <= 0 || m.pixelSize <= 0)
        return false;
    double natural = 0, extent = 0;
    qsizetype glyphs = 0;
    for (const ShapedText::Line& line : shaped->lines) {
        natural = std::max(natural, line.naturalWidth);
        extent = std::max({extent, line.naturalWidth, line.advance});
        glyphs = std::max(glyphs, line.glyphs.size());
    }
    const double pxPerMm = measureDpi / 25.4;
    const double scale = m.pixelSize / shaped->pixelSize / pxPerMm; // a PDF pixel, in mm here
    natural *= scale;
    extent *= scale;
    const double margin = 0.15 + 0.004 * double(glyphs) + 0.0005 * extent;
    const double lineWidth = std::max(1.0, (widthMm - 2 * TextMeasurer::paddingX) * pxPerMm) / pxPerMm;
    if (style.wordWrap && extent + margin >= lineWidth)
        return false;
    const double width = natural + 2 * TextMeasurer::paddingX;
    if (std::abs(width - widthMm) <= margin)
        return false;
    double height = -m.leading;
    for (const ShapedText::Line& line : shaped->lines) {
        height = std::ceil(height + m.leading);
        height += m.height;
        out.starts.push_back(line.start);
    }
    out.height = height / pxPerMm + 2 * TextMeasurer::paddingY;
    out.width = width;
    return true;
}

// Lines stacked as QPainter::drawText stacks them (each line's top on a
// whole pixel), so that the height is the one drawText needs at this
// resolution.
Measured layOut(const QString& text, const QFont& font, const TextStyle& style, double widthMm)
{
    const double pxPerMm = measureDpi / 25.4;
    const double width = std::max(1.0, (widthMm - 2 * TextMeasurer::paddingX) * pxPerMm);
    Pieces pieces = style.wordWrap && mayCutLongWords(text) ? breakLongWords(text) : Pieces{text, {}};
    QString& lines = pieces.text;
    lines.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(lines, font, measuringDevice());
    QTextOption option;
    // lines break between words only: half a word on the next line misreads
    // ("Spe" / "c"), half a number reads as another number; the break points
    // put into very long words are the only exception
    option.setWrapMode(style.wordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const double leading = QFontMetricsF(font, measuringDevice()).leading();
    Measured out;
    double height = -leading, widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(style.wordWrap ? width : qreal(0x01000000));
        height = std::ceil(height + leading);
        height += line.ascent() + line.descent() + (line.leadingIncluded() ? std::max<qreal>(0, line.leading()) : 0);
        // where the line starts in the text itself, without the breaks put in
        const int start = line.textStart();
        const auto before = std::lower_bound(pieces.inserted.begin(), pieces.inserted.end(), start);
        out.starts.push_back(start - int(before - pieces.inserted.begin()));
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    out.height = height / pxPerMm + 2 * TextMeasurer::paddingY;
    out.width = widest / pxPerMm + 2 * TextMeasurer::paddingX;
    return out;
}

std::atomic<quint64> measures{0};

const Measured& measured(const QString& text, const TextStyle& style, double widthMm)
{
    measures.fetch_add(1, std::memory_order_relaxed);
    static QHash<FontKey, QFont> fonts;
    static QHash<TextKey, Measured> known;
    const FontKey font{style.fontFamily, style.fontSize,
                       int(style.bold) | int(style.italic) << 1 | int(style.underline) << 2};
    TextKey key{text, font, style.wordWrap, widthMm};
    const auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    auto f = fonts.constFind(font);
    if (f == fonts.constEnd())
        f = fonts.insert(font, QFont(FontFactory::font(style), measuringDevice()));
    Measured m;
    if (!measuredFromShape(text, *f, font, style, widthMm, m))
        m = layOut(text, *f, style, widthMm);
    if (known.size() >= maxRemembered)
        known.clear();
    return *known.insert(std::move(key), std::move(m));
}

// the PDF's resolution, where texts are shaped for painting
QPaintDevice* pdfDevice()
{
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(ShapedText::dpi / 0.0254));
        img.setDotsPerMeterY(int(ShapedText::dpi / 0.0254));
        return img;
    }();
    return &image;
}

// The text a painter draws, laid out as the painter lays it out (one line
// per line separator, never wrapped, each line's top on a whole pixel) in
// the font the painter sets at the PDF's resolution. Nothing where a line's
// glyphs come from more than the one font (letters the font lacks).
// A style's font at the PDF's resolution, resolved once: a font made anew
// for every text looks its glyphs' font up again each time.
struct PdfFont {
    QFont font;
    QRawFont single; // where all its glyphs come from, when none falls back
    double leading = 0;
};

const PdfFont& pdfFont(const TextStyle& style)
{
    static QHash<FontKey, PdfFont> known;
    const FontKey key{style.fontFamily, style.fontSize,
                      int(style.bold) | int(style.italic) << 1 | int(style.underline) << 2};
    const auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    QFont font = FontFactory::font(style);
    font.setPointSizeF(ShapedText::pointSize(style.fontSize, ShapedText::pxPerMm, ShapedText::dpi));
    PdfFont f;
    f.font = QFont(font, pdfDevice());
    f.single = QRawFont::fromFont(f.font);
    f.leading = QFontMetricsF(f.font, pdfDevice()).leading();
    return *known.insert(key, f);
}

std::shared_ptr<const ShapedText> shapeForPdf(const QString& drawn, const TextStyle& style)
{
    const PdfFont& pdf = pdfFont(style);
    const QFont& font = pdf.font;
    QString lines = drawn;
    lines.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(lines, font, pdfDevice());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    auto out = std::make_shared<ShapedText>();
    out->leading = pdf.leading;
    qreal height = -out->leading;
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(qreal(0x01000000));
        height = std::ceil(height + out->leading);
        l.setPosition(QPointF(0., height));
        ShapedText::Line line;
        line.start = l.textStart();
        line.height = l.ascent() + l.descent() + (l.leadingIncluded() ? qMax<qreal>(0, l.leading()) : 0);
        line.naturalWidth = l.naturalTextWidth();
        height += line.height;
        out->lines.push_back(std::move(line));
    }
    layout.endLayout();
    const QRawFont& single = pdf.single;
    out->pixelSize = single.pixelSize();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine l = layout.lineAt(i);
        ShapedText::Line& line = out->lines[size_t(i)];
        line.advance = l.horizontalAdvance();
        const QList<QGlyphRun> runs = l.glyphRuns();
        if (runs.size() > 1 || (runs.size() == 1 && (runs[0].rawFont() != single || runs[0].flags() != 0)))
            return nullptr;
        line.hasRun = runs.size() == 1;
        if (line.hasRun) {
            line.glyphs = runs[0].glyphIndexes();
            line.positions = runs[0].positions();
            for (QPointF& at : line.positions)
                at.ry() -= l.y();
        }
    }
    return out;
}

// the shaped texts remembered: repeated texts (zeros, names of degrees) are
// shaped once a run
std::shared_ptr<const ShapedText> shapedForPdf(const QString& drawn, const TextStyle& style)
{
    // the texts of the latest pages: those shaped since the last turn, and
    // those of the turn before, so that a page's texts measured while it was
    // built are still there when it is finished
    using Known = QHash<TextKey, std::shared_ptr<const ShapedText>>;
    static Known recent, older;
    constexpr qsizetype turn = 8192;
    // a text and its lines joined by separators are drawn alike
    QString lines = drawn;
    lines.replace(u'\n', QChar::LineSeparator);
    TextKey key{lines, FontKey{style.fontFamily, style.fontSize, int(style.bold) | int(style.italic) << 1}, false, 0};
    if (const auto it = recent.constFind(key); it != recent.constEnd())
        return *it;
    std::shared_ptr<const ShapedText> shaped;
    if (const auto it = older.constFind(key); it != older.constEnd())
        shaped = *it;
    else
        shaped = shapeForPdf(drawn, style);
    if (recent.size() >= turn) {
        older = std::move(recent);
        recent = Known();
    }
    recent.insert(std::move(key), shaped);
    return shaped;
}

} // namespace

double TextMeasurer::textHeight(const QString& text, const TextStyle& style, double widthMm)
{
    if (text.isEmpty())
        return 0;
    return measured(text, style, widthMm).height;
}

QList<int> TextMeasurer::lineStarts(const QString& text, const TextStyle& style, double widthMm)
{
    if (text.isEmpty())
        return {0};
    return measured(text, style, widthMm).starts;
}

TextMeasurer::Lines TextMeasurer::lines(const QString& text, const TextStyle& style, double widthMm)
{
    if (text.isEmpty())
        return {0, 0, {0}};
    return measured(text, style, widthMm);
}

double TextMeasurer::fittingFontSize(const QString& text, const TextStyle& style, double widthMm)
{
    if (text.isEmpty() || style.fontSize <= minimumFontSize)
        return style.fontSize;
    const double limit = widthMm + 1e-9;
    const double widest = measured(text, style, widthMm).width;
    if (widest <= limit)
        return style.fontSize;
    // widths follow the size (no hinting, no kerning): start from the size in
    // proportion, in quarter points, and step down to the one that fits
    const double inner = widthMm - 2 * paddingX;
    const double proportional = style.fontSize * inner / std::max(1e-9, widest - 2 * paddingX);
    double size = std::clamp(std::floor(proportional * 4) / 4, minimumFontSize,
                             std::max(minimumFontSize, style.fontSize - 0.25));
    TextStyle smaller = style;
    for (;;) {
        smaller.fontSize = size;
        if (size <= minimumFontSize || measured(text, smaller, widthMm).width <= limit)
            return size;
        size = std::max(minimumFontSize, size - 0.25);
    }
}

void TextMeasurer::breakLines(PageItem& item, Glyphs glyphs)
{
    item.lineStarts.clear();
    item.linesSize = {};
    item.shaped.reset();
    if (item.text.isEmpty() || item.style.rotation != 0)
        return;
    const bool shape = glyphs == Glyphs::ForPdf && !item.style.underline;
    if (!item.style.wordWrap) {
        if (shape)
            item.shaped = shapedForPdf(item.text, item.style);
        return;
    }
    const Lines& m = measured(item.text, item.style, item.rect.width());
    item.lineStarts = m.starts;
    item.linesSize = QSizeF(m.width, m.height);
    if (shape && item.style.hAlign != TextStyle::HAlign::Justify)
        item.shaped = shapedForPdf(m.starts.size() > 1 ? PageItem::brokenText(item.text, m.starts) : item.text, item.style);
}

quint64 TextMeasurer::measureCount()
{
    return measures.load(std::memory_order_relaxed);
}

} // namespace zep3::reports
