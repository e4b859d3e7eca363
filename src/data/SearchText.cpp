#include "data/SearchText.h"

QString searchFolded(const QString& text)
{
    // Decomposition splits "ó" into "o" and its accent; "ł" has no
    // decomposition and is mapped by hand.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == u'ł' || c == u'Ł')
            folded += u'l';
        else
            folded += c;
    }
    return folded.toCaseFolded();
}
