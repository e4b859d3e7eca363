#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Places items left to right, wrapping to a new line when the next item
// would pass the right edge; a line is as high as its highest item. An item
// wider than the width gets a line of its own.
QList<QRect> arrangeInFlow(const QList<QSize>& sizes, const QRect& area, int spacing);
