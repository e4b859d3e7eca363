#pragma once

#include <QObject>

#include <memory>

class CachedDataset;
class DatasetObserver;

// Binds a cached dataset to the controls of a window: turns the dataset's
// notifications into Qt signals the grids and bound controls listen to.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(CachedDataset& dataset, QObject* parent = nullptr);
    ~DataSource() override;

    CachedDataset& dataset() const { return dataset_; }

    // Puts the dataset into edit mode when it browses, as a control about to
    // change its field does.
    void edit();

Q_SIGNALS:
    void reset();
    void rowChanged(int row);
    void currentChanged();
    void stateChanged();

private:
    CachedDataset& dataset_;
    std::unique_ptr<DatasetObserver> relay_;
};
