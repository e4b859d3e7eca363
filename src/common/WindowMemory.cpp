/*
 * Keeps window geometry and splitter state in a per-user settings file, opening a short-lived
 * settings object for each read or write.
 */
#include "common/WindowMemory.h"

#include <QSettings>
#include <QSplitter>
#include <QWidget>

namespace {

QSettings userSettings() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZEP3"), QStringLiteral("zep3")); }

// An object named "main" with "geometry" gives "main/geometry"; objects of the same name share one
// entry.
QString keyOf(const QObject* o, const char* what)
{
    return QStringLiteral("%1/%2").arg(o->objectName(), QLatin1String(what));
}

} // namespace

bool WindowMemory::restore(QWidget* window)
{
    const QByteArray geometry = userSettings().value(keyOf(window, "geometry")).toByteArray();
    return !geometry.isEmpty() && window->restoreGeometry(geometry);
}

void WindowMemory::save(const QWidget* window)
{
    userSettings().setValue(keyOf(window, "geometry"), window->saveGeometry());
}

void WindowMemory::follow(QSplitter* splitter)
{
    const QByteArray state = userSettings().value(keyOf(splitter, "state")).toByteArray();
    if (!state.isEmpty())
        splitter->restoreState(state);
    // The splitter is also the connection's context, so the lambda cannot run after the splitter
    // is gone.
    QObject::connect(splitter, &QSplitter::splitterMoved, splitter,
                     [splitter] { userSettings().setValue(keyOf(splitter, "state"), splitter->saveState()); });
}
