#include "reports/engine/layout/TextMeasurer.h"

#include "reports/engine/layout/FontFactory.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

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

// Lines stacked as QPainter::drawText stacks them (each line's top on a
// whole pixel), so that the height is the one drawText needs at this
// resolution.
Measured layOut(const QString& text, const QFont& font, const TextStyle& style, double widthMm)
{
    const double pxPerMm = measureDpi / 25.4;
    const double width = std::max(1.0, (widthMm - 2 * TextMeasurer::paddingX) * pxPerMm);
    QString lines = text;
    lines.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(lines, font, measuringDevice());
    QTextOption option;
    // lines break between words only: half a word on the next line misreads
    // ("Spe" / "c"), half a number reads as another number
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
        out.starts.push_back(line.textStart());
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    out.height = height / pxPerMm + 2 * TextMeasurer::paddingY;
    out.width = widest / pxPerMm + 2 * TextMeasurer::paddingX;
    return out;
}

const Measured& measured(const QString& text, const TextStyle& style, double widthMm)
{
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
        f = fonts.insert(font, FontFactory::font(style));
    Measured m = layOut(text, *f, style, widthMm);
    if (known.size() >= maxRemembered)
        known.clear();
    return *known.insert(std::move(key), std::move(m));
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

QString TextMeasurer::brokenText(const QString& text, const QList<int>& starts)
{
    QString out;
    out.reserve(text.size() + starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const int from = starts[i];
        const int to = i + 1 < starts.size() ? starts[i + 1] : int(text.size());
        QStringView line = QStringView(text).mid(from, to - from);
        if (i + 1 < starts.size()) {
            // the break itself: a line feed, or the spaces a wrap swallows
            if (line.endsWith(u'\n'))
                line.chop(1);
            else
                while (line.endsWith(u' '))
                    line.chop(1);
            out += line;
            out += QChar::LineSeparator;
        } else {
            out += line;
        }
    }
    return out;
}

} // namespace zep3::reports
