#include "common/CurrentRowInView.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

CurrentRowInView::CurrentRowInView(QAbstractItemView* view) : QObject(view), view_(view), viewport_(view->viewport())
{
    view_->viewport()->installEventFilter(this);
}

void CurrentRowInView::scrollToCurrent(QAbstractItemView* view)
{
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return;
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->scrollTo(current);
    auto* table = qobject_cast<QTableView*>(view);
    QScrollBar* bar = view->verticalScrollBar();
    const int row = table ? table->verticalHeader()->defaultSectionSize() : 0;
    if (row <= 0 || bar->value() % row == 0)
        return;
    // A whole row at the top, a row up or down, as long as the current row
    // stays whole; the last row at the very end keeps the end.
    const int whole = bar->value() / row * row;
    const QRect shown = view->visualRect(current);
    if (shown.bottom() + (bar->value() - whole) < view->viewport()->height())
        bar->setValue(whole);
    else if (whole + row <= bar->maximum())
        bar->setValue(whole + row);
}

bool CurrentRowInView::eventFilter(QObject* watched, QEvent* event)
{
    // After the view has taken its new size and scroll range.
    if (event->type() == QEvent::Resize && watched == viewport_)
        QMetaObject::invokeMethod(this, [this] {
            if (view_->currentIndex().isValid())
                scrollToCurrent(view_);
        }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
