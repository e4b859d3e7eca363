#pragma once

#include <QObject>
#include <QPointer>

class QTableView;

// Sizes a grid's columns so that neither titles nor values are cut: each
// column starts as wide as its title and the widest value among the first
// screen of rows, once the grid first has rows; the name column then takes
// whatever width the grid has to spare, also when it is resized, until the
// user sizes that column by hand. Later reloads keep the user's widths.
class GridColumnFit : public QObject {
    Q_OBJECT
public:
    GridColumnFit(QTableView* view, int nameColumn);

    // Sizes the columns now (runs by itself when the grid's data first arrives).
    void fit();
    // The width a column needs for its title and its first screen of values.
    static int neededWidth(const QTableView* view, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void giveSpareWidthToName();

    QPointer<QTableView> view_;
    int nameColumn_;
    int nameNeeded_ = 0;
    bool fittedWithRows_ = false;
    bool adjusting_ = false;
    bool nameSizedByUser_ = false;
};
