/*
 * Shows report pages in a modal window, and lets another presenter take that job over. A caller
 * asks current() for the presenter and calls show(); the real one builds a PreviewWindow on the
 * stack and stays in its event loop until the window closes. The pages are borrowed for that time.
 */
#include "reports/page/PreviewDialog.h"

#include "common/MessageBoxes.h"
#include "reports/engine/PageSource.h"
#include "reports/engine/preview/ReportPreview.h"

#include <QDir>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Plain pointer without ownership: the installer keeps its presenter alive until install() gets
// another one or nullptr.
PreviewPresenter* installed = nullptr;

} // namespace

PreviewPresenter& PreviewPresenter::current()
{
    // Built on the first call, even when another presenter is installed.
    static PreviewDialog real;
    return installed ? *installed : real;
}

void PreviewPresenter::install(PreviewPresenter* presenter) { installed = presenter; }

PreviewWindow::PreviewWindow(QWidget* parent, const QString& caption, zep3::reports::PageSource& pages)
    : QDialog(parent), preview_(new zep3::reports::ReportPreview(this))
{
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    preview_->setDocumentName(caption);
    preview_->setSource(pages);
    connect(preview_, &zep3::reports::ReportPreview::actionFailed, this,
            [this](const QString& message) { MessageBoxes::current().error(this, message); });
    layout->addWidget(preview_);
    // Where an export went, without a box to click away.
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("statusBar"));
    status->setSizeGripEnabled(false);
    layout->addWidget(status);
    connect(preview_, &zep3::reports::ReportPreview::exported, status, [status](const QString& file) {
        status->showMessage(QStringLiteral("Zapisano plik %1").arg(QDir::toNativeSeparators(file)));
    });
    resize(1000, 800);
}

void PreviewDialog::show(QWidget* parent, const QString& caption, zep3::reports::PageSource& pages)
{
    PreviewWindow window(parent, caption, pages);
    window.exec();
}
