#include "staff/TabSheetProwadzacy.h"

TabSheetProwadzacy::TabSheetProwadzacy(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheetProwadzacy"));
}

void TabSheetProwadzacy::TabSheetProwadzacyShow()
{
}
