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

    DatasetTableModel* model() const { return model_; }
    void setTitleClickHandler(std::function<void(const QString& field)> handler) { onTitleClick_ = std::move(handler); }
    // Columns as wide as their titles and first values need, the column of
    // nameField taking the spare width (GridColumnFit).
    void fitColumns(const QString& nameField);

private:
    void showCurrent();
    void followView(int row);

    DataSource& source_;
    QPointer<QTableView> view_;
    DatasetTableModel* model_;
    bool syncing_ = false;
    std::function<void(const QString&)> onTitleClick_;
};
