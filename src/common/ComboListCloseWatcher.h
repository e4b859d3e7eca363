#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QComboBox;

// Runs a handler each time a combo box's list closes, whether or not another
// entry was chosen in it. The list hides before the combo box takes the
// choice, so the handler runs from the event loop right after, when the
// chosen entry is current.
class ComboListCloseWatcher : public QObject {
    Q_OBJECT
public:
    ComboListCloseWatcher(QComboBox* box, std::function<void()> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QComboBox> box_;
    std::function<void()> handler_;
};
