#pragma once

#include "reports/engine/layout/Page.h"

#include <QString>

class QWidget;

namespace zep3::reports {
class ReportEngine;
}

// Shows prepared report pages to the user: a modal preview window with
// print and export. Tests install a recording presenter instead, so that no
// test ever waits on a modal window.
class PreviewPresenter {
public:
    virtual ~PreviewPresenter() = default;
    virtual void show(QWidget* parent, const QString& caption, const zep3::reports::ReportEngine& engine) = 0;

    static PreviewPresenter& current();
    // Not owned; nullptr puts the real preview back.
    static void install(PreviewPresenter* presenter);
};
