#pragma once

#include <QStringList>

class QWidget;

// The enabled controls of a window that the user cannot fully see or reach:
// a control counts as reachable when its whole rectangle lies inside every
// widget that holds it, up to the window, except that a scroll area's
// viewport may hide it (a scroll bar reaches it). Also listed: controls
// squeezed below the size their contents need, and group boxes too narrow
// for their titles. Each entry names the control and what cuts it.
QStringList unreachableControls(const QWidget* window);
