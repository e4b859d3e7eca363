#pragma once

// What a view of a cached dataset (a grid model, a bound control) is told.
class DatasetObserver {
public:
    virtual ~DatasetObserver() = default;
    // Rows, their order or the fields changed: show everything again.
    virtual void datasetReset() {}
    // The values of one shown row changed.
    virtual void rowChanged(int /*row*/) {}
    // Another row became current.
    virtual void currentChanged() {}
    // Browse, edit or insert state changed.
    virtual void stateChanged() {}
};
