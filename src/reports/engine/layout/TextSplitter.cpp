#include "reports/engine/layout/TextSplitter.h"

#include "reports/engine/layout/TextMeasurer.h"

namespace zep3::reports {

// The cut falls between the measurer's lines, the ones the painter draws, so
// that the first part shows whole in the height it is given.
TextSplitter::Parts TextSplitter::split(const QString& text, const TextStyle& style, double widthMm, double heightMm)
{
    if (TextMeasurer::textHeight(text, style, widthMm) <= heightMm)
        return {text, QString()};
    const QList<int> starts = TextMeasurer::lineStarts(text, style, widthMm);
    // the most whole lines whose height fits; the measurer has the last word
    for (qsizetype lines = starts.size() - 1; lines > 0; --lines) {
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
