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
    const auto headOf = [&](qsizetype lines) {
        QString head = text.left(starts[lines]);
        while (!head.isEmpty() && (head.back() == u'\n' || head.back() == u' '))
            head.chop(1);
        return head;
    };
    // The most whole lines whose height fits; the measurer has the last
    // word. More lines are never less tall, so a binary search finds them
    // with a few layouts rather than one per line (a long text over many
    // pages would cost the square of its length).
    qsizetype fits = 0, tooMany = starts.size();
    while (tooMany - fits > 1) {
        const qsizetype lines = fits + (tooMany - fits) / 2;
        if (TextMeasurer::textHeight(headOf(lines), style, widthMm) <= heightMm)
            fits = lines;
        else
            tooMany = lines;
    }
    if (fits == 0)
        return {QString(), text};
    return {headOf(fits), text.mid(starts[fits])};
}

} // namespace zep3::reports
