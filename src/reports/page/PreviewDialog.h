#pragma once

#include "reports/page/PreviewPresenter.h"

#include <QDialog>

namespace zep3::reports {
class ReportPreview;
}

// The preview window: the engine's preview widget over a run's pages, its
// failures (a file that cannot be written, a printer that fails) shown in
// error boxes.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // pages: outlives the window
    PreviewWindow(QWidget* parent, const QString& caption, zep3::reports::PageSource& pages);

    zep3::reports::ReportPreview* preview() const { return preview_; }

private:
    zep3::reports::ReportPreview* preview_;
};

// The real presenter: shows the preview window modally.
class PreviewDialog : public PreviewPresenter {
public:
    void show(QWidget* parent, const QString& caption, zep3::reports::PageSource& pages) override;
};
