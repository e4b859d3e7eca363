#include "reports/TabSheetRaporty.h"

TabSheetRaporty::TabSheetRaporty(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheetRaporty"));
}

void TabSheetRaporty::runDataCheckReport()
{
}
