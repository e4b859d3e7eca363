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
    PreviewWindow(QWidget* parent, const QString& caption, const zep3::reports::ReportEngine& engine);

    zep3::reports::ReportPreview* preview() const { return preview_; }

private:
    zep3::reports::ReportPreview* preview_;
};

// The real presenter: shows the preview window modally.
class PreviewDialog : public PreviewPresenter {
public:
    void show(QWidget* parent, const QString& caption, const zep3::reports::ReportEngine& engine) override;
};
