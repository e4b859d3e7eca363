#pragma once

#include <QString>

class QWidget;

namespace zep3::reports {
class PageSource;
}

// Shows a report's pages to the user: a modal preview window with
// print and export. Tests install a recording presenter instead, so that no
// test ever waits on a modal window.
class PreviewPresenter {
public:
    virtual ~PreviewPresenter() = default;
    virtual void show(QWidget* parent, const QString& caption, zep3::reports::PageSource& pages) = 0;

    static PreviewPresenter& current();
    // Not owned; nullptr puts the real preview back.
    static void install(PreviewPresenter* presenter);
};
