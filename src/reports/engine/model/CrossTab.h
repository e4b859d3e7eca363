#pragma once

#include "reports/engine/model/SourcePosition.h"
#include "reports/engine/model/TextStyle.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace zep3::reports {

// A cross-table over all rows of one alias: one row per distinct value of
// rowField, columns per distinct value of one or two column fields, cells
// summing cellField, and a total row.
struct CrossTab {
    QString alias;
    int aliasSlot = -1;
    QString rowField;
    QStringList columnFields;   // one or two levels
    QString cellField;
    double x = 0, y = 0;        // mm in the band
    double rowHeaderWidth = 30;
    double cellWidth = 20;
    double rowHeight = 5;
    QString cornerText;         // above the row headers
    QString columnCaption;      // above the column headers
    QString totalCaption = QStringLiteral("Razem:");
    QString cellFormat;         // e.g. %2.2f
    TextStyle cellStyle;
    TextStyle headerStyle;
    SourcePosition position;
};

} // namespace zep3::reports
