#include "courses/FlowLayout.h"

#include "courses/FlowArrangement.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), spacing_(spacing) {}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_ << item; }
int FlowLayout::count() const { return int(items_.size()); }
QLayoutItem* FlowLayout::itemAt(int index) const { return index >= 0 && index < items_.size() ? items_[index] : nullptr; }

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QList<QRect> FlowLayout::arrange(const QRect& rect) const
{
    const QMargins m = contentsMargins();
    QList<QSize> sizes;
    for (const QLayoutItem* item : items_)
        sizes << item->sizeHint();
    return arrangeInFlow(sizes, rect.marginsRemoved(m), spacing_);
}

int FlowLayout::heightForWidth(int width) const
{
    const QList<QRect> placed = arrange(QRect(0, 0, width, 0));
    int bottom = 0;
    for (const QRect& r : placed)
        bottom = std::max(bottom, r.bottom() + 1);
    return bottom + contentsMargins().bottom() + contentsMargins().top();
}

QSize FlowLayout::minimumSize() const
{
    // Items are placed at their size hints, so the widest of them must fit.
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->sizeHint());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One line of everything; the height follows the width given.
    int width = 0, height = 0;
    for (const QLayoutItem* item : items_) {
        width += item->sizeHint().width() + spacing_;
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QList<QRect> placed = arrange(rect);
    for (qsizetype i = 0; i < items_.size(); ++i)
        items_[i]->setGeometry(placed[i]);
    // Splitters, tab pages and scroll areas size their contents by minimum
    // sizes, not by height-for-width: the widget holding the flow asks for
    // the height its width needs, so the boxes are never cut and a window
    // too small for them scrolls.
    if (QWidget* holder = parentWidget()) {
        const int needed = heightForWidth(rect.width());
        if (holder->minimumHeight() != needed)
            holder->setMinimumHeight(needed);
    }
}
