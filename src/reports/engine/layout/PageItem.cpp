/*
 * Rebuilds a wrapped text from the line starts it is given, measuring nothing itself.
 */
#include "reports/engine/layout/PageItem.h"

namespace zep3::reports {

QString PageItem::brokenText(const QString& text, const QList<int>& starts)
{
    QString out;
    out.reserve(text.size() + starts.size());
    // Empty starts give an empty string, not the text. "ab  cd" with starts 0 and 4 gives "ab", a
    // separator, "cd".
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
            // No break follows the last line, so its trailing spaces or line feed stay.
            out += line;
        }
    }
    return out;
}

} // namespace zep3::reports
