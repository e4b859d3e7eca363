/*
 * Couples a table view and a dataset in both directions. Signals of the data source lead to
 * showCurrent(), which moves the grid's selection; a row change in the grid leads to followView(),
 * which moves the dataset, runs the after-move handler and ends in showCurrent(). While either one
 * moves the other side, syncing_ is set, so the signals this causes do not start the opposite
 * move.
 */
#include "common/DatasetGridBinding.h"

#include "common/CurrentRowInView.h"
#include "common/ErrorText.h"
#include "common/GridColumnFit.h"
#include "common/GridSpreadsheet.h"
#include "data/CachedDataset.h"
#include "data/DataSource.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTableView>

namespace {

DatasetTableModel* modelOf(DataSource& source, const QList<GridColumn>& columns)
{
    auto* model = new DatasetTableModel(source);
    model->setColumns(columns);
    return model;
}

} // namespace

DatasetGridBinding::DatasetGridBinding(DataSource& source, const QList<GridColumn>& columns, QTableView* view)
    : DatasetGridBinding(source, modelOf(source, columns), view)
{
}

DatasetGridBinding::DatasetGridBinding(DataSource& source, DatasetTableModel* model, QTableView* view)
    : QObject(view), source_(source), view_(view), model_(model)
{
    // The binding is itself a child of the view, so the model goes when the view does.
    model_->setParent(this);
    const QList<GridColumn> columns = model_->columns();
    // Must come before the connection to selectionModel() below, because setModel() gives the view
    // a new selection model.
    view_->setModel(model_);
    view_->horizontalHeader()->setSectionsClickable(true);
    view_->horizontalHeader()->setSortIndicatorShown(false);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].width > 0)
            view_->setColumnWidth(c, columns[c].width);
    }
    new CurrentRowInView(view_);
    GridSpreadsheet::install(view_); // copy to a spreadsheet, export to XLSX
    // The model resets itself first (it connected first), then the grid
    // shows the dataset's current row again.
    connect(&source_, &DataSource::reset, this, &DatasetGridBinding::showCurrent);
    connect(&source_, &DataSource::currentChanged, this, &DatasetGridBinding::showCurrent);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { followView(current.row()); });
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QString field = model_->fieldAt(section);
        // A computed column is no field of the dataset to sort by.
        const bool computed = section < model_->columns().size() && model_->columns()[section].computed;
        if (onTitleClick_ && !field.isEmpty() && !computed)
            runShowingErrors(view_, [&] { onTitleClick_(field); });
    });
    showCurrent();
}

void DatasetGridBinding::fitColumns(const QString& nameField)
{
    // Stays -1 when no column shows nameField; GridColumnFit then gives the spare width to no
    // column.
    int nameColumn = -1;
    for (int c = 0; c < model_->columns().size(); ++c) {
        if (model_->columns()[c].field == nameField)
            nameColumn = c;
    }
    new GridColumnFit(view_, nameColumn);
}

void DatasetGridBinding::showCurrent()
{
    if (!view_ || syncing_)
        return;
    const QScopedValueRollback guard(syncing_, true);
    const CachedDataset& ds = source_.dataset();
    const int row = ds.isActive() ? ds.currentRow() : -1;
    QItemSelectionModel* selection = view_->selectionModel();
    if (row < 0) {
        selection->clear();
        return;
    }
    // Keeps the column the user was in; without a current index column() is -1, which becomes 0.
    const int column = std::max(0, view_->currentIndex().column());
    selection->setCurrentIndex(model_->index(row, column),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    CurrentRowInView::scrollToCurrent(view_);
}

void DatasetGridBinding::followView(int row)
{
    if (syncing_ || row < 0)
        return;
    CachedDataset& ds = source_.dataset();
    // Landing on the dataset's own row is no move, so the after-move handler does not run either.
    if (!ds.isActive() || row == ds.currentRow())
        return;
    {
        // The guard ends with this block: showCurrent() returns at once while syncing_ is set, so
        // the call at the end would do nothing.
        const QScopedValueRollback guard(syncing_, true);
        // Moving posts a pending edit, which the dataset may refuse.
        runShowingErrors(view_, [&] { ds.setCurrentRow(row); });
    }
    if (afterMove_)
        runShowingErrors(view_, [this] { afterMove_(); });
    // After a refused move the dataset is still on its old row, and this takes the grid back to
    // it.
    showCurrent();
}
