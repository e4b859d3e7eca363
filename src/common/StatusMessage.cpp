/*
 * Walks from a widget up through its parents and shows the text for five seconds in the first main
 * window met.
 */
#include "common/StatusMessage.h"

#include <QMainWindow>
#include <QStatusBar>

namespace {
constexpr int shownMilliseconds = 5000;
} // namespace

void showStatusMessage(QWidget* from, const QString& text)
{
    for (QWidget* w = from; w; w = w->parentWidget()) {
        if (auto* main = qobject_cast<QMainWindow*>(w)) {
            main->statusBar()->showMessage(text, shownMilliseconds);
            return;
        }
    }
}
