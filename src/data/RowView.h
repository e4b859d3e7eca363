#pragma once

#include "data/DatasetFilter.h"
#include "data/DatasetIndex.h"
#include "data/RowStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The rows of a store that are shown, in the order of the current index,
// with the current row: a filter text, a row filter and a range (the
// master's row, given by the caller) decide which rows are shown. It holds
// no rows of its own; after the store changes the caller rebuilds it.
class RowView {
public:
    // A field's column by name; throws for a name the dataset does not have.
    using FieldIndex = std::function<int(const QString& field)>;
    using RowValues = std::function<QVariant(const QString& field)>;
    using InRange = std::function<bool(const StoredRow&)>;

    explicit RowView(FieldIndex fieldIndex);

    // --- the rows shown ---
    const std::vector<StoredRow*>& rows() const { return shown_; }
    int size() const { return int(shown_.size()); }
    bool isEmpty() const { return shown_.empty(); }
    StoredRow* at(int index) const { return shown_[size_t(index)]; }
    bool contains(const StoredRow* row) const;
    int indexOf(const StoredRow* row) const;

    StoredRow* current() const { return current_; }
    void setCurrent(StoredRow* row) { current_ = row; }
    int currentIndex() const { return indexOf(current_); }
    // The row at `index`, kept within the rows shown; none when nothing is shown.
    void setCurrentNear(int index);

    // Shows nothing (before a new read, after close).
    void clear();
    // Drops a row the store is about to delete.
    void forget(const StoredRow* row);

    // Works out the rows shown from all of `rows`: those in range that pass
    // the filters, and `alwaysShown` (the row being edited) whatever they
    // hold. The current row stays current when still shown (or `keep` becomes
    // current), otherwise the row at the old current row's place or the first.
    void rebuild(const RowStore::Rows& rows, const InRange& inRange, StoredRow* keep, const StoredRow* alwaysShown);

    // --- order ---
    void addIndex(const DatasetIndex& index);
    // True when the index removed was the current one (the order changed).
    bool removeIndex(const QString& name);
    void clearIndexes();
    bool hasIndex(const QString& name) const;
    // An empty name is the default order.
    void setIndexName(const QString& name) { indexName_ = name; }
    QString indexName() const { return indexName_; }
    QStringList indexNames() const;
    void setIndexFieldNames(const QStringList& fields) { indexFieldNames_ = fields; }

    // --- filters ---
    void setFilter(const QString& text, DatasetFilter parsed);
    QString filterText() const { return filterText_; }
    void setFiltered(bool on) { filtered_ = on; }
    bool filtered() const { return filtered_; }
    void setRowFilter(std::function<bool(const RowValues&)> matches) { rowFilter_ = std::move(matches); }
    bool hasRowFilter() const { return bool(rowFilter_); }

    // Whether a field decides, through a filter or the order, which rows are
    // shown or where.
    bool shapedBy(const QString& field) const;

private:
    const DatasetIndex* currentIndexDef() const;
    bool passes(const StoredRow& row) const;
    void sort();

    FieldIndex fieldIndex_;
    std::vector<StoredRow*> shown_;
    StoredRow* current_ = nullptr;

    QList<DatasetIndex> indexes_;
    QString indexName_;
    QStringList indexFieldNames_;
    QString filterText_;
    DatasetFilter filter_;
    bool filtered_ = false;
    std::function<bool(const RowValues&)> rowFilter_;
};
