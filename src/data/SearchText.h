#pragma once

#include <QString>

// Text as searching compares it: without regard to letter case or to
// diacritics, so that "lodz" finds "Łódź" and "ZOLC" finds "żółć".
QString searchFolded(const QString& text);
