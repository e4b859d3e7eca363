/*
 * Passes the dataset's notifications on as Qt signals through an observer registered from
 * construction to destruction.
 */
#include "data/DataSource.h"

#include "data/CachedDataset.h"
#include "data/DatasetObserver.h"

namespace {

class Relay : public DatasetObserver {
public:
    explicit Relay(DataSource& source) : source_(source) {}
    void datasetReset() override { Q_EMIT source_.reset(); }
    void rowChanged(int row) override { Q_EMIT source_.rowChanged(row); }
    void currentChanged() override { Q_EMIT source_.currentChanged(); }
    void stateChanged() override { Q_EMIT source_.stateChanged(); }

private:
    DataSource& source_;
};

} // namespace

DataSource::DataSource(CachedDataset& dataset, QObject* parent)
    : QObject(parent), dataset_(dataset), relay_(std::make_unique<Relay>(*this))
{
    dataset_.addObserver(relay_.get());
}

DataSource::~DataSource()
{
    // Must run before relay_ is freed, or the dataset would keep a dangling pointer; the dataset
    // therefore has to outlive this object.
    dataset_.removeObserver(relay_.get());
}

void DataSource::edit()
{
    // A row already in Edit or Insert keeps its state, and an Inactive dataset is left alone.
    if (dataset_.state() == DatasetState::Browse)
        dataset_.edit();
}
