#pragma once

// The state of a cached dataset, shared by the files of its front:
// CachedDataset.cpp (opening, reading, moving, values, observers),
// CachedDatasetEditing.cpp (the row being edited, posting, deleting),
// CachedDatasetSave.cpp (saving the change log) and CachedDatasetShape.cpp
// (the rows shown: order, filters, the master). The work itself is done by
// the parts: DatasetFields, DatasetSource, RowStore, RowView,
// MasterDetailLink and DatasetObservers.

#include "data/CachedDataset.h"
#include "data/DatasetFields.h"
#include "data/DatasetObservers.h"
#include "data/DatasetProvider.h"
#include "data/DatasetSource.h"
#include "data/MasterDetailLink.h"
#include "data/RowStore.h"
#include "data/RowView.h"

#include <vector>

class CachedDataset::Private {
public:
    struct RowConstraint {
        std::function<bool(const CachedDataset&)> holds;
        QString message;
    };

    Private(CachedDataset& owner, const QString& n) : q(owner), name(n), fields(n), source(n) {}

    CachedDataset& q;
    QString name;
    DatasetFields fields;
    DatasetSource source;
    QStringList keyNames;
    std::vector<RowConstraint> constraints;

    bool active = false;
    RowStore store;
    RowView view{[this](const QString& field) { return fields.indexOf(field); }};

    DatasetState state = DatasetState::Inactive;
    QVector<QVariant> buffer; // values of the row being edited or inserted

    CachedDataset* master = nullptr;
    MasterDetailLink link;
    QList<CachedDataset*> details;

    DatasetObservers observers;

    std::function<void()> beforeDelete, afterPost;
    std::function<void(int)> afterApplyUpdates;
    std::function<void(const ReconcileError&)> onReconcileError;

    void requireActive() const;
    bool editing() const { return state == DatasetState::Edit || state == DatasetState::Insert; }
    StoredRow* current() const { return view.current(); }
    // A row's values as shown: the edit buffer for the row being edited.
    const QVector<QVariant>& shownValues(const StoredRow* row) const
    {
        return (editing() && row == current()) ? buffer : row->values;
    }
    // Leaves the edit buffer without telling anybody.
    void dropEdit()
    {
        state = DatasetState::Browse;
        buffer.clear();
    }

    // --- telling observers and details (CachedDataset.cpp) ---
    void notifyReset();
    void notifyRow(StoredRow* row);
    void notifyCurrent();

    // --- reading (CachedDataset.cpp) ---
    void readRange(const QVariantMap& extra);
    void forgetRows();
    void readAll();
    // Reads every row again; the current row stays current when its key is
    // read again, otherwise the row at `fallback`'s place is.
    void readAgain(int fallback);
    QVector<QVariant> currentKey() const;
    StoredRow* shownRowWithKey(const QVector<QVariant>& key) const;

    // --- editing (CachedDatasetEditing.cpp) ---
    void checkBrowseMode();
    void startInsert(bool atEnd);
    void checkRequired() const;
    bool editChanged() const;
    void removeRow(StoredRow* row);

    // --- saving (CachedDatasetSave.cpp) ---
    int refused(const DatasetProvider::Refusal& refusal, const std::vector<Change>& changes);
    void dropLogAfterLostCommit(ReconcileError& error);
    void dropVanishedRow(int changeIndex);
    void saved(const std::vector<Change>& changes);

    // --- the rows shown and the master (CachedDatasetShape.cpp) ---
    void postDetails();
    void notifyDetails();
    QVariant masterValue() const;
    MasterDetailLink::Range masterRange() const;
    void fetchRange();
    void followMaster();
    bool shapesView(int field) const;
    void rebuildView(StoredRow* keep);
};
