#pragma once

#include "reports/engine/model/TextStyle.h"

#include <QString>

namespace zep3::reports {

// Cuts a wrapped text between lines so that its first part fits a given
// height (as TextMeasurer measures it); the rest continues elsewhere, e.g. a
// cell of a row that goes on over the next page.
class TextSplitter {
public:
    struct Parts {
        QString head; // empty: not even one line fits
        QString tail;
    };
    static Parts split(const QString& text, const TextStyle& style, double widthMm, double heightMm);
};

} // namespace zep3::reports
