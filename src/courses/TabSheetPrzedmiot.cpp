#include "courses/TabSheetPrzedmiot.h"

TabSheetPrzedmiot::TabSheetPrzedmiot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheetPrzedmiot"));
}

void TabSheetPrzedmiot::TabSheetPrzedmiotShow()
{
}
