#pragma once

#include <QList>

class DatasetObserver;

// The views following a dataset and what they are told. While updates are
// suspended nobody is told anything; one full reset is owed instead, which
// the dataset gives when the last suspension ends.
class DatasetObservers {
public:
    // An observer is told once however often it is added.
    void add(DatasetObserver* observer);
    void remove(DatasetObserver* observer);

    // Suspensions nest.
    void suspend() { ++suspended_; }
    // Ends one suspension; true when it was the last and a reset is owed.
    bool resume();
    bool suspended() const { return suspended_ > 0; }
    // While suspended: notes that a reset is owed and returns true. For
    // followers that are not observers (a master's details).
    bool holdBack();

    // Everything changed: a reset, then the current row and the state.
    void reset();
    void rowChanged(int row);
    void currentChanged();
    void stateChanged();

private:
    template <typename F> void tell(F f);

    QList<DatasetObserver*> observers_;
    int suspended_ = 0;
    bool resetOwed_ = false;
};
