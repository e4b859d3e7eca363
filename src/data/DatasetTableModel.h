#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QVariant>

#include <functional>

class DataSource;

// One column of a grid over a dataset. A computed column shows what
// `computed` gives for a row and a role (display text, colour, alignment)
// instead of a field; it is never edited and `field` only names it.
struct GridColumn {
    QString field;
    QString title;
    int width = 0;
    std::function<QVariant(int row, int role)> computed = {};
};

// A grid's view of a cached dataset: rows are the dataset's shown rows, an
// edit in a cell goes into the dataset's current row.
class DatasetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetTableModel(DataSource& source, QObject* parent = nullptr);

    // Without columns every shown field of the dataset is a column.
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return columns_; }
    QString fieldAt(int column) const;
    // Where errors of cell edits go (a refused value); the window shows them.
    void setErrorHandler(std::function<void(const QString&)> handler) { onError_ = std::move(handler); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    DataSource& source_;
    QList<GridColumn> columns_;
    std::function<void(const QString&)> onError_;
};
