/*
 * Checks a window's layout by geometry alone and returns readable findings. One pass compares
 * group box titles with their boxes; a second takes each enabled control, first comparing its size
 * with its minimum hint, then walking up its parents with cutBy() to find one that clips it.
 * Scroll areas are the exception in that walk, since scrolling can bring hidden parts into view.
 */
#include "support/Reachability.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>

namespace {

bool isControl(const QWidget* w)
{
    if (qobject_cast<const QScrollBar*>(w))
        return false; // a scroll area's own bars
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

QString nameOf(const QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty()) {
        // Buttons without an object name are told apart by their text; other unnamed widgets show
        // just their class.
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            name = QStringLiteral("\"%1\"").arg(b->text());
    }
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), name);
}

// The scroll area whose viewport is `parent`, when it scrolls `child`.
const QAbstractScrollArea* scrollingViewport(const QWidget* parent)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent ? parent->parentWidget() : nullptr);
    // An area has other children too, such as its scroll bars; only the viewport moves its
    // content.
    if (!area || area->viewport() != parent)
        return nullptr;
    return area;
}

// Returns the name of the first widget that cuts the control, or an empty string. The rectangle r
// is kept in the coordinates of w and moved into the parent's at each step. A control 80 wide at x
// = 40 covers 40 to 119, so a plain parent 100 wide (0 to 99) cuts it.
QString cutBy(const QWidget* control, const QWidget* window)
{
    QRect r = control->rect();
    const QWidget* w = control;
    while (w != window) {
        const QWidget* parent = w->parentWidget();
        // The chain ended without meeting the window, so there is nothing to measure against.
        if (!parent)
            return {};
        r.translate(w->pos());
        if (const QAbstractScrollArea* area = scrollingViewport(parent)) {
            // Hidden by the viewport is fine while the bars can move to it.
            const bool horizontalOk = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
                                      (r.left() >= 0 && r.right() < parent->width());
            // With the bar switched off, the control must fit in that direction already. QRect's
            // bottom() is the last row inside, hence the strict comparison with the height.
            const bool verticalOk = area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
                                    (r.top() >= 0 && r.bottom() < parent->height());
            if (!horizontalOk || !verticalOk)
                return nameOf(area);
            // Otherwise a control scrolled far down would be reported as cut by the widgets around
            // the scroll area.
            r = parent->rect(); // from here on the viewport itself must be whole
        } else if (!parent->rect().contains(r)) {
            return nameOf(parent);
        }
        w = parent;
    }
    return {};
}

} // namespace

QStringList unreachableControls(const QWidget* window)
{
    QStringList found;
    // A group box's title is drawn in the box's own width: a narrower box cuts it.
    for (const QGroupBox* box : window->findChildren<QGroupBox*>()) {
        // isVisibleTo() ignores whether the window itself is shown, but leaves out boxes on hidden
        // pages.
        if (!box->isVisibleTo(window) || box->title().isEmpty())
            continue;
        // Filled by hand because QGroupBox::initStyleOption is protected.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        // The start matters as well as the width: a title 90 wide starting at 20 ends at 109,
        // outside a box 100 wide.
        if (!box->rect().contains(label))
            found << QStringLiteral("title of %1 cut: %2 wide, the title needs %3 from %4")
                         .arg(nameOf(box))
                         .arg(box->width())
                         .arg(label.width())
                         .arg(label.left());
    }
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!isControl(w) || !w->isVisibleTo(window) || !w->isEnabled())
            continue;
        // Controls inside an item view (its editors, its headers) go with the view.
        bool insideView = false;
        for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            insideView = insideView || qobject_cast<const QAbstractItemView*>(p);
        if (insideView)
            continue;
        const QSize needed = w->minimumSizeHint();
        // Item views are exempt because they scroll their contents. A widget without a hint
        // reports -1 by -1, which no real size falls below.
        if (!qobject_cast<const QAbstractItemView*>(w) &&
            (w->width() < needed.width() || w->height() < needed.height())) {
            found << QStringLiteral("%1 squeezed to %2x%3, needs %4x%5")
                         .arg(nameOf(w))
                         .arg(w->width())
                         .arg(w->height())
                         .arg(needed.width())
                         .arg(needed.height());
            // A squeezed control gets one entry and is not tested for cutting as well.
            continue;
        }
        const QString cutter = cutBy(w, window);
        if (!cutter.isEmpty())
            found << QStringLiteral("%1 cut by %2").arg(nameOf(w), cutter);
    }
    return found;
}
