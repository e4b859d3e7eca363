#pragma once

#include "reports/engine/model/TextStyle.h"

#include <QRectF>
#include <QString>

namespace zep3::reports {

// A text box of a prepared page: where it stands (mm from the page's top
// left corner), its final text and look. A box whose text came from a single
// numeric expression keeps the number for spreadsheet export.
struct PageItem {
    QRectF rect;
    QString text;
    TextStyle style;
    bool isNumber = false;
    double number = 0;
    QString numberFormat; // spreadsheet format, e.g. "0.00"
};

} // namespace zep3::reports
