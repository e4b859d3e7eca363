#include "reports/page/RunProgressDialog.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {

std::chrono::milliseconds delay{500};

} // namespace

RunProgressDialog::RunProgressDialog(QWidget* parent, const QString& caption) : parent_(parent), caption_(caption)
{
    clock_.start();
}

RunProgressDialog::~RunProgressDialog() = default;

void RunProgressDialog::setShowAfter(std::chrono::milliseconds d) { delay = d; }

std::chrono::milliseconds RunProgressDialog::showAfter() { return delay; }

QProgressDialog* RunProgressDialog::dialog() const { return dialog_.get(); }

void RunProgressDialog::queryStarting(int index, int count)
{
    step(QStringLiteral("Pobieranie danych: zapytanie %1 z %2").arg(index + 1).arg(count), index, count);
}

void RunProgressDialog::pageLaidOut(int page, int total)
{
    if (total > 0)
        step(QStringLiteral("Przygotowanie stron: strona %1 z %2").arg(page).arg(total), page, total);
    else
        step(QStringLiteral("Przygotowanie stron: strona %1").arg(page), 0, 0); // a busy bar
}

void RunProgressDialog::step(const QString& label, int value, int maximum)
{
    if (!dialog_) {
        if (clock_.elapsed() < delay.count())
            return;
        // made only now, so that it never shows itself earlier on its own
        dialog_ = std::make_unique<QProgressDialog>(parent_);
        dialog_->setWindowTitle(caption_);
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setCancelButtonText(QStringLiteral("Anuluj"));
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setMinimumDuration(0);
        dialog_->setMinimumWidth(360);
        dialog_->show();
    }
    if (dialog_->wasCanceled())
        throw RunCancelled();
    dialog_->setLabelText(label);
    dialog_->setRange(0, maximum);
    dialog_->setValue(value);
    // paints the dialog and takes a click on Cancel; the dialog is modal, so
    // no other window takes input meanwhile
    QCoreApplication::processEvents();
    if (dialog_->wasCanceled())
        throw RunCancelled();
}
