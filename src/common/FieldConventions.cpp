/*
 * Runs a window's handlers when the user moves the focus into or out of a field, and supplies the
 * usual ones: red marking, clearing and filling a zero. Registration stores the handlers per
 * widget and installs this object as the widget's event filter, which later runs them. The static
 * helpers keep no state of their own: whether a field is marked is read back from its palette.
 */
#include "common/FieldConventions.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

const QColor missingColour(255, 0, 0);

void setFieldColours(QWidget* w, const QColor& base, const QColor& button)
{
    // Starts from the widget's own palette, so its other colour roles stay as they are.
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Button, button);
    w->setPalette(palette);
}

// Focus that leaves for another window or a popup and comes back is no
// entering or leaving of the field. The menu bar takes the keyboard only
// while a menu is worked, so it counts the same way. An open popup moves the
// focus into itself with no particular reason (a combo box's list does).
bool isUserMove(const QFocusEvent* event)
{
    if (QApplication::activePopupWidget())
        return false;
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        return true;
    }
}

} // namespace

FieldConventions::FieldConventions(QObject* parent) : QObject(parent) {}

// The first call for a widget creates its entry, so the filter is installed once however many
// handlers follow. The entry goes when the widget is destroyed, or a new widget at the same
// address would inherit it. Use the reference at once: a later insertion may move the entry.
FieldConventions::Handlers& FieldConventions::handlersOf(QWidget* w)
{
    auto it = handlers_.find(w);
    if (it == handlers_.end()) {
        it = handlers_.insert(w, Handlers{});
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, this, [this](QObject* gone) { handlers_.remove(gone); });
    }
    return *it;
}

void FieldConventions::onEnter(QWidget* w, std::function<void()> handler)
{
    if (w && handler)
        handlersOf(w).enter.push_back(std::move(handler));
}

void FieldConventions::onLeave(QWidget* w, std::function<void()> handler)
{
    if (w && handler)
        handlersOf(w).leave.push_back(std::move(handler));
}

void FieldConventions::restoreColourOnLeave(QWidget* w)
{
    onLeave(w, [w] { markNormal(w); });
}

void FieldConventions::clearZeroOnEnter(QLineEdit* e, std::function<void()> beforeClear)
{
    onEnter(e, [e, beforeClear = std::move(beforeClear)] {
        if (beforeClear)
            beforeClear();
        CzyscEdit(e);
    });
}

void FieldConventions::fillZeroOnLeave(QLineEdit* e, std::function<void()> beforeFill)
{
    onLeave(e, [e, beforeFill = std::move(beforeFill)] {
        if (beforeFill)
            AutoWypelnijDBEditInt(e, beforeFill);
        else
            AutoWypelnijEditInt(e);
    });
}

// Always returns false, so the widget still gets its focus event; the handlers have run by then.
bool FieldConventions::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::FocusIn && type != QEvent::FocusOut) || running_)
        return false;
    if (!isUserMove(static_cast<QFocusEvent*>(event)))
        return false;
    const auto it = handlers_.constFind(watched);
    if (it == handlers_.constEnd())
        return false;

    // A handler may add handlers or show a box that moves the focus; it runs
    // on a copy and nothing runs inside it.
    const std::vector<std::function<void()>> toRun = type == QEvent::FocusIn ? it->enter : it->leave;
    // One flag for all widgets, reset even when a handler throws.
    const QScopedValueRollback guard(running_, true);
    for (const auto& handler : toRun)
        handler();
    return false;
}

void FieldConventions::markMissing(QWidget* w)
{
    if (w)
        setFieldColours(w, missingColour, missingColour);
}

void FieldConventions::markNormal(QWidget* w)
{
    if (!w)
        return;
    // The application's palette for this kind of widget, not the widget's own, which may be red at
    // this point.
    const QPalette normal = QApplication::palette(w);
    setFieldColours(w, normal.color(QPalette::Base), normal.color(QPalette::Button));
}

bool FieldConventions::isMarkedMissing(const QWidget* w)
{
    return w && w->palette().color(QPalette::Base) == missingColour;
}

void FieldConventions::przywrocKolorPolaEdit(QWidget* w)
{
    markNormal(w);
}

void FieldConventions::przywrocKolorPolaDBCombo(QWidget* w)
{
    markNormal(w);
}

void FieldConventions::CzyscEdit(QLineEdit* e)
{
    if (e && e->text() == QLatin1String("0"))
        e->clear();
}

void FieldConventions::AutoWypelnijEditInt(QLineEdit* e)
{
    if (e && e->text().isEmpty())
        e->setText(QStringLiteral("0"));
}

void FieldConventions::AutoWypelnijDBEditInt(QLineEdit* e, const std::function<void()>& putDatasetIntoEditMode)
{
    if (!e)
        return;
    // Must come before the fill: setText() clears the edit's modified flag, and EditBinding stores
    // nothing from an unmodified edit while the dataset is in the Browse state.
    if (putDatasetIntoEditMode)
        putDatasetIntoEditMode();
    AutoWypelnijEditInt(e);
}

FieldConventions::Check& FieldConventions::Check::text(QLineEdit* e)
{
    return require(e, e && !e->text().isEmpty());
}

FieldConventions::Check& FieldConventions::Check::choice(QComboBox* c, const std::function<bool()>& hasChoice)
{
    // When given, hasChoice alone decides and the index is ignored: an item may be current and the
    // check still fail.
    const bool chosen = c && (hasChoice ? hasChoice() : c->currentIndex() >= 0);
    return require(c, chosen);
}

// A null control with ok false cannot be marked but still fails the check. Nothing sets passed_
// back to true, so one failure decides the result whatever follows.
FieldConventions::Check& FieldConventions::Check::require(QWidget* w, bool ok)
{
    if (!ok) {
        markMissing(w);
        passed_ = false;
    }
    return *this;
}
