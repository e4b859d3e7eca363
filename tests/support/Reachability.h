#pragma once

#include <QStringList>

class QWidget;

// The enabled controls of a window that the user cannot fully see or reach:
// a control counts as reachable when its whole rectangle lies inside every
// widget that holds it, up to the window, except that a scroll area's
// viewport may hide it (a scroll bar reaches it). Also listed: controls
// squeezed below the size their contents need. Each entry names the
// control and the widget that cuts it.
QStringList unreachableControls(const QWidget* window);
