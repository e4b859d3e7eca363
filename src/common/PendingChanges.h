#pragma once

#include <QString>

#include <functional>

class QWidget;

// What is pending, for the question: "Niezapisane zmiany na stronie
// „Prowadzący”: w 2 wierszach." (empty when nothing is).
QString pendingChangesLine(const QString& page, int rows);

// Before something drops unsaved changes (a new read of a list, closing the
// main window) the user is asked "Zapisać zmiany?". Tak runs `save` and goes
// on only when it succeeded (a failure is shown); Nie goes on and the
// changes are dropped; Anuluj stays. Nothing pending: goes on unasked.
// Returns true when the caller may go on. `detail` (pendingChangesLine)
// follows the question.
bool mayDropPendingChanges(QWidget* parent, bool pending, const std::function<bool()>& save,
                           const QString& detail = {});
