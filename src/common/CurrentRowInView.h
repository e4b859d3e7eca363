#pragma once

#include <QObject>

class QAbstractItemView;

// Keeps a grid's current row in view when the grid changes size (a window
// laid out after the row was chosen, a splitter moved, a window resized).
class CurrentRowInView : public QObject {
    Q_OBJECT
public:
    explicit CurrentRowInView(QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* view_;
};
