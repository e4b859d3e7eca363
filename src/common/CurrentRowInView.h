#pragma once

#include <QObject>

class QAbstractItemView;

// Keeps a grid's current row in view when the grid changes size (a window
// laid out after the row was chosen, a splitter moved, a window resized).
class CurrentRowInView : public QObject {
    Q_OBJECT
public:
    explicit CurrentRowInView(QAbstractItemView* view);

    // Scrolls the current row into view with the top row whole: scrolled to
    // the end by whole rows, a grid shows its last row at the bottom and cuts
    // the top one in half.
    static void scrollToCurrent(QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* view_;
    // compared without asking the view, which may be half destroyed when
    // its viewport sends its last events
    const QObject* viewport_;
};
