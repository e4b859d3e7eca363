/*
 * Counts the pages of a job that blocks the user-interface thread. The clock starts with the
 * object; step() does nothing while the job is still quick, then builds the dialog once, updates
 * it page by page and turns a cancel into an exception.
 */
#include "reports/engine/preview/PageProgressDialog.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace zep3::reports {

namespace {
// One delay for the whole process, shared by all instances.
std::chrono::milliseconds showAfter{500};
}

PageProgressDialog::PageProgressDialog(QWidget* parent, const QString& label) : m_parent(parent), m_label(label)
{
    m_clock.start();
}

PageProgressDialog::~PageProgressDialog() = default;

void PageProgressDialog::setShowAfter(std::chrono::milliseconds delay) { showAfter = delay; }

QProgressDialog* PageProgressDialog::dialog() const { return m_dialog.get(); }

void PageProgressDialog::step(int page, int count)
{
    if (!m_dialog) {
        // With 500 ms, a step at 499 ms returns and one at 500 ms builds the dialog.
        if (m_clock.elapsed() < showAfter.count())
            return;
        m_dialog = std::make_unique<QProgressDialog>(m_parent);
        m_dialog->setWindowTitle(m_label);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setCancelButtonText(QStringLiteral("Anuluj"));
        // Otherwise Qt would reset and hide the dialog when the value reaches the last page.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->setMinimumWidth(360);
        m_dialog->show();
    }
    if (m_dialog->wasCanceled())
        throw Cancelled();
    m_dialog->setLabelText(QStringLiteral("%1: strona %2 z %3").arg(m_label).arg(page).arg(count));
    m_dialog->setRange(0, count);
    m_dialog->setValue(page);
    // the job blocks the user-interface thread: paint the dialog, take a click on Cancel
    QCoreApplication::processEvents();
    // A click handled just now stops the job before its next page.
    if (m_dialog->wasCanceled())
        throw Cancelled();
}

} // namespace zep3::reports
