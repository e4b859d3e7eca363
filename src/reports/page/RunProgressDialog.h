#pragma once

#include "reports/run/RunProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>

class QProgressDialog;
class QWidget;

// A run's progress in a modal progress dialog that appears only once the run
// has taken longer than a moment, so a quick run shows nothing. The dialog is
// repainted at every step (the queries and the layout themselves block the
// user-interface thread); its Cancel stops the run at the next step.
class RunProgressDialog : public RunProgress {
public:
    RunProgressDialog(QWidget* parent, const QString& caption);
    ~RunProgressDialog() override;

    void queryStarting(int index, int count) override;
    void pageLaidOut(int page, int total) override;

    // The dialog once it is shown, else nullptr.
    QProgressDialog* dialog() const;

    // How long a run goes before its dialog appears (500 ms); tests set 0.
    static void setShowAfter(std::chrono::milliseconds delay);
    static std::chrono::milliseconds showAfter();

private:
    void step(const QString& label, int value, int maximum);

    QPointer<QWidget> parent_;
    QString caption_;
    QElapsedTimer clock_;
    std::unique_ptr<QProgressDialog> dialog_;
};
