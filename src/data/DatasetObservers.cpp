/*
 * Passes a dataset's events on to its observers or, while updates are suspended, only notes that a
 * reset is owed. Each event goes through tell(), which asks holdBack() first. resume() reports the
 * owed reset once and forgets it, so its caller has to act on a true result.
 */
#include "data/DatasetObservers.h"

#include "data/DatasetObserver.h"

void DatasetObservers::add(DatasetObserver* observer)
{
    if (!observers_.contains(observer))
        observers_ << observer;
}

void DatasetObservers::remove(DatasetObserver* observer) { observers_.removeAll(observer); }

bool DatasetObservers::resume()
{
    if (suspended_ == 0)
        return false;
    // After two suspend() calls the first resume() takes the count from 2 to 1 and returns false;
    // only the second can return true.
    if (--suspended_ == 0 && resetOwed_) {
        resetOwed_ = false;
        return true;
    }
    return false;
}

bool DatasetObservers::holdBack()
{
    if (suspended_ > 0)
        resetOwed_ = true;
    return suspended_ > 0;
}

template <typename F> void DatasetObservers::tell(F f)
{
    if (holdBack())
        return;
    // An observer may add or remove observers while it is told.
    const auto copy = observers_;
    for (DatasetObserver* o : copy)
        f(o);
}

void DatasetObservers::reset()
{
    tell([](DatasetObserver* o) { o->datasetReset(); });
    tell([](DatasetObserver* o) { o->currentChanged(); });
    tell([](DatasetObserver* o) { o->stateChanged(); });
}

void DatasetObservers::rowChanged(int row)
{
    tell([row](DatasetObserver* o) { o->rowChanged(row); });
}

void DatasetObservers::currentChanged()
{
    tell([](DatasetObserver* o) { o->currentChanged(); });
}

void DatasetObservers::stateChanged()
{
    tell([](DatasetObserver* o) { o->stateChanged(); });
}
