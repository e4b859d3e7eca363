#include "app/GuardedApplication.h"

#include "app/ErrorText.h"
#include "app/MessageBoxes.h"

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
