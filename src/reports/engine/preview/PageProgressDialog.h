#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>

class QProgressDialog;
class QWidget;

namespace zep3::reports {

// Pages of an export or a print going out, shown like a run's layout: a
// modal progress dialog that appears only once the job has taken longer
// than a moment. Its "Anuluj" stops the job at the next page: step() throws
// Cancelled, and the job leaves nothing behind.
class PageProgressDialog {
public:
    struct Cancelled : std::exception {
        const char* what() const noexcept override { return "cancelled"; }
    };

    // label: what is being done, e.g. "Eksport do PDF"
    PageProgressDialog(QWidget* parent, const QString& label);
    ~PageProgressDialog();

    void step(int page, int count);
    QProgressDialog* dialog() const;

    // how long a job goes before its dialog appears (500 ms); tests set 0
    static void setShowAfter(std::chrono::milliseconds delay);

private:
    QPointer<QWidget> m_parent;
    QString m_label;
    QElapsedTimer m_clock;
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace zep3::reports
