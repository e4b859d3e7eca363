#include "reports/engine/layout/TextSplitter.h"

#include "reports/engine/layout/FontFactory.h"
#include "reports/engine/layout/TextMeasurer.h"

#include <QImage>
#include <QTextLayout>

#include <vector>

namespace zep3::reports {

namespace {

// the measurer's resolution, so that lines break where it breaks them
constexpr double dpi = 720.0;

QPaintDevice* device()
{
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(dpi / 0.0254));
        img.setDotsPerMeterY(int(dpi / 0.0254));
        return img;
    }();
    return &image;
}

// where each line of the wrapped text starts
std::vector<int> lineStarts(const QString& text, const TextStyle& style, double widthMm)
{
    QString laidOut = text;
    laidOut.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laidOut, FontFactory::font(style), device());
    QTextOption option;
    option.setWrapMode(style.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    const double width = std::max(1.0, (widthMm - 2 * TextMeasurer::paddingX) * dpi / 25.4);
    std::vector<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts.push_back(line.textStart());
    }
    layout.endLayout();
    return starts;
}

} // namespace

TextSplitter::Parts TextSplitter::split(const QString& text, const TextStyle& style, double boxWidthMm, double heightMm)
{
    // Lines are counted a little narrower than the box: printers lay text out
    // at their own resolution and may break a line that only just fits one
    // word earlier, and the first part has no room for an extra line.
    const double widthMm = boxWidthMm - std::max(0.3, boxWidthMm * 0.01);
    if (TextMeasurer::textHeight(text, style, widthMm) <= heightMm)
        return {text, QString()};
    const std::vector<int> starts = lineStarts(text, style, widthMm);
    // the most whole lines whose height fits; the measurer has the last word
    for (size_t lines = starts.size() - 1; lines > 0; --lines) {
        const int cut = starts[lines];
        QString head = text.left(cut);
        while (!head.isEmpty() && (head.back() == u'\n' || head.back() == u' '))
            head.chop(1);
        if (TextMeasurer::textHeight(head, style, widthMm) <= heightMm)
            return {head, text.mid(cut)};
    }
    return {QString(), text};
}

} // namespace zep3::reports
