/*
 * Shows a laid-out report in a modal window, through a presenter that install can replace for the
 * whole process.
 */
#include "reports/PreviewDialog.h"

#include "app/MessageBoxes.h"
#include "reports/engine/ReportEngine.h"
#include "reports/engine/render/ReportPreview.h"

#include <QDialog>
#include <QVBoxLayout>

namespace {

// Borrowed, not owned: an installed presenter must outlive its use. Null selects the built-in
// dialog, so install(nullptr) brings that back.
PreviewPresenter* installed = nullptr;

} // namespace

PreviewPresenter& PreviewPresenter::current()
{
    static PreviewDialog real;
    return installed ? *installed : real;
}

void PreviewPresenter::install(PreviewPresenter* presenter) { installed = presenter; }

void PreviewDialog::show(QWidget* parent, const QString& caption, const zep3::reports::ReportEngine& engine)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* preview = new zep3::reports::ReportPreview(&dialog);
    preview->setPages(engine.pages());
    QObject::connect(preview, &zep3::reports::ReportPreview::actionFailed, &dialog,
                     [&dialog](const QString& message) { MessageBoxes::current().error(&dialog, message); });
    layout->addWidget(preview);
    dialog.resize(1000, 800);
    // Blocks until the window closes, so the dialog on the stack and the caller's engine both last
    // as long as the preview.
    dialog.exec();
}
