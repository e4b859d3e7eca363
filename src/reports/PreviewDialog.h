#pragma once

#include "reports/PreviewPresenter.h"

// The real preview: a modal window holding the engine's preview widget.
class PreviewDialog : public PreviewPresenter {
public:
    void show(QWidget* parent, const QString& caption, const zep3::reports::ReportEngine& engine) override;
};
