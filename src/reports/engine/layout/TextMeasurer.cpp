#include "reports/engine/layout/TextMeasurer.h"

#include "reports/engine/layout/FontFactory.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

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
} // namespace

double TextMeasurer::textHeight(const QString& text, const TextStyle& style, double widthMm)
{
    if (text.isEmpty())
        return 0;
    const QFont font = FontFactory::font(style);
    const QFontMetricsF fm(font, measuringDevice());
    const double pxPerMm = measureDpi / 25.4;
    const double width = std::max(1.0, (widthMm - 2 * paddingX) * pxPerMm);
    int flags = Qt::AlignLeft | Qt::AlignTop;
    if (style.wordWrap)
        flags |= Qt::TextWordWrap;
    const QRectF r = fm.boundingRect(QRectF(0, 0, width, 1e7), flags, text);
    return r.height() / pxPerMm + 2 * paddingY;
}

} // namespace zep3::reports
