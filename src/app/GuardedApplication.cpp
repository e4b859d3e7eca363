/*
 * Passes each event to Qt and turns an exception into an error box over the active window,
 * reporting that event as unhandled.
 */
#include "app/GuardedApplication.h"

#include "common/ErrorText.h"
#include "common/MessageBoxes.h"

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        MessageBoxes::current().error(activeWindow(), errorText(e));
    } catch (...) {
        MessageBoxes::current().error(activeWindow(), QString());
    }
    return false;
}
