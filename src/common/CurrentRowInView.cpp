/*
 * Scrolls a view back to its current item after its viewport is resized.
 */
#include "common/CurrentRowInView.h"

#include <QAbstractItemView>
#include <QEvent>

CurrentRowInView::CurrentRowInView(QAbstractItemView* view) : QObject(view), view_(view)
{
    view_->viewport()->installEventFilter(this);
}

bool CurrentRowInView::eventFilter(QObject* watched, QEvent* event)
{
    // After the view has taken its new size and scroll range.
    if (watched == view_->viewport() && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, [this] {
            if (view_->currentIndex().isValid())
                view_->scrollTo(view_->currentIndex());
        }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
