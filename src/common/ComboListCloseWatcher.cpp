/*
 * Turns each hide of the list's popup window into one queued handler call.
 */
#include "common/ComboListCloseWatcher.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>

ComboListCloseWatcher::ComboListCloseWatcher(QComboBox* box, std::function<void()> handler)
    : QObject(box), box_(box), handler_(std::move(handler))
{
    // The list's window is the popup that shows and hides.
    box_->view()->window()->installEventFilter(this);
}

bool ComboListCloseWatcher::eventFilter(QObject* watched, QEvent* event)
{
    // box_ is tested before view() is called on it, since the QPointer turns null once the box is
    // destroyed.
    if (event->type() == QEvent::Hide && box_ && watched == box_->view()->window()) {
        QMetaObject::invokeMethod(
            this, [this] {
                if (box_ && handler_)
                    handler_();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
