#pragma once

#include "data/DatasetTableModel.h"

#include <QObject>
#include <QPointer>

#include <functional>

class DataSource;
class QTableView;

// Shows a dataset in a table view as a grid of the given columns and keeps
// the grid's current row and the dataset's current row together. A click on
// a column title is handed to the window with the column's field.
class DatasetGridBinding : public QObject {
    Q_OBJECT
public:
    DatasetGridBinding(DataSource& source, const QList<GridColumn>& columns, QTableView* view);
    // A grid with a model of its own kind (its columns set, over `source`);
    // the binding takes it over.
    DatasetGridBinding(DataSource& source, DatasetTableModel* model, QTableView* view);

    DatasetTableModel* model() const { return model_; }
    void setTitleClickHandler(std::function<void(const QString& field)> handler) { onTitleClick_ = std::move(handler); }
    // Runs after the user moved to another row in the grid, also when the
    // dataset refused the move, before the grid shows the current row again
    // (e.g. to put the new current row into edit mode).
    void setAfterMoveHandler(std::function<void()> handler) { afterMove_ = std::move(handler); }
    // Columns as wide as their titles and first values need, the column of
    // nameField taking the spare width (GridColumnFit).
    void fitColumns(const QString& nameField);

    // Selects the dataset's current row in the grid and scrolls it into view
    // (runs by itself when the dataset moves or is read again).
    void showCurrent();

private:
    void followView(int row);

    DataSource& source_;
    QPointer<QTableView> view_;
    DatasetTableModel* model_;
    bool syncing_ = false;
    std::function<void(const QString&)> onTitleClick_;
    std::function<void()> afterMove_;
};
