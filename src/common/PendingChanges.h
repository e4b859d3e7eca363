#pragma once

#include <functional>

class QWidget;

// Before something drops unsaved changes (a new read of a list, closing the
// main window) the user is asked "Zapisać zmiany?". Tak runs `save` and goes
// on only when it succeeded (a failure is shown); Nie goes on and the
// changes are dropped; Anuluj stays. Nothing pending: goes on unasked.
// Returns true when the caller may go on.
bool mayDropPendingChanges(QWidget* parent, bool pending, const std::function<bool()>& save);
