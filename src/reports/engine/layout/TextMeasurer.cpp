#include "reports/engine/layout/TextMeasurer.h"

#include "reports/engine/layout/FontFactory.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <memory>

namespace zep3::reports {

namespace {
constexpr double measureDpi = 720.0;

const QPaintDevice* measuringDevice()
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

struct HeightKey {
    QString text;
    FontKey font;
    bool wrap;
    double width;

    bool operator==(const HeightKey&) const = default;
};

size_t qHash(const HeightKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font, k.wrap, k.width);
}

// Reports repeat the same texts in the same columns (zeros, names of
// degrees, faculties): each is laid out once. Bounded, so that a long
// session does not grow without end.
constexpr qsizetype maxRemembered = 100000;

} // namespace

double TextMeasurer::textHeight(const QString& text, const TextStyle& style, double widthMm)
{
    if (text.isEmpty())
        return 0;
    static QHash<FontKey, std::shared_ptr<QFontMetricsF>> metrics;
    static QHash<HeightKey, double> heights;

    const FontKey font{style.fontFamily, style.fontSize,
                       int(style.bold) | int(style.italic) << 1 | int(style.underline) << 2};
    HeightKey key{text, font, style.wordWrap, widthMm};
    const auto known = heights.constFind(key);
    if (known != heights.constEnd())
        return *known;

    std::shared_ptr<QFontMetricsF>& fm = metrics[font];
    if (!fm)
        fm = std::make_shared<QFontMetricsF>(FontFactory::font(style), measuringDevice());
    const double pxPerMm = measureDpi / 25.4;
    const double width = std::max(1.0, (widthMm - 2 * paddingX) * pxPerMm);
    int flags = Qt::AlignLeft | Qt::AlignTop;
    if (style.wordWrap)
        flags |= Qt::TextWordWrap;
    const QRectF r = fm->boundingRect(QRectF(0, 0, width, 1e7), flags, text);
    const double height = r.height() / pxPerMm + 2 * paddingY;
    if (heights.size() >= maxRemembered)
        heights.clear();
    heights.insert(std::move(key), height);
    return height;
}

} // namespace zep3::reports
